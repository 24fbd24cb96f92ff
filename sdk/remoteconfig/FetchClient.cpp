/*
 * Reads a configuration body from a local file or over HTTP(S) and returns either the whole body,
 * bounded in size, or an error text. Fetch() picks the reader by the source's prefix. The HTTP
 * path blocks its caller and keeps a fixed order: split the address, resolve, connect, shake hands
 * for https, send, read the headers, read the body. One deadline and one optional Cancel govern
 * the lookup and the socket waits, so Raise() from another thread can end a fetch early. The
 * Cancel must outlive the call, since only its pointer is kept.
 */
#include "sdk/remoteconfig/FetchClient.h"

#include <fcntl.h>
#include <unistd.h>

// Sockets and TLS: the desktop build speaks HTTP itself (the browser build asks the page).
#ifndef __EMSCRIPTEN__
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <filesystem>

namespace sdk::remoteconfig {
namespace {

using Clock = std::chrono::steady_clock;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    // The size test has to come first: std::equal reads prefix.size() characters from s and would
    // run past the end of a shorter source.
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

[[maybe_unused]] std::string Lower(std::string_view s) {  // the desktop's header reading
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

FetchClient::Result Fail(std::string error) {
    // Success is marked only where a reader sets ok itself; here ok keeps its default and the body
    // stays empty.
    FetchClient::Result r;
    r.error = std::move(error);
    return r;
}

FetchClient::Result FetchFile(const std::filesystem::path& path, size_t maxBodyBytes) {
    std::error_code ec;
    // With the error_code overload a missing file, a directory or a failed lookup gives false
    // instead of an exception, so all of them end in this one error.
    if (!std::filesystem::is_regular_file(path, ec)) return Fail("no configuration file at " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path.string());
    FetchClient::Result r;
    char piece[16384];
    // The last read usually comes up short and sets the stream's fail state, so gcount() is what
    // lets its bytes through. A file of 20000 bytes gives 16384, then 3616, then 0, which ends the
    // loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        r.body.append(piece, static_cast<size_t>(in.gcount()));
        // Tested after each piece, so a file past the bound is dropped with at most one piece held
        // above it.
        if (r.body.size() > maxBodyBytes)
            return Fail(path.string() + " is larger than " + std::to_string(maxBodyBytes) + " bytes");
    }
    // Reaching the end sets eof and fail but not bad, so this singles out a read error that would
    // otherwise pass as a shorter file.
    if (in.bad()) return Fail("cannot read " + path.string());
    r.ok = true;
    return r;
}

#ifndef __EMSCRIPTEN__

// Why the wait for the socket ended without it being ready.
enum class Wait { Ready, Deadline, Cancelled, Failed };

// The socket side of one request: a descriptor, optionally TLS over it, one
// deadline and the cancel pipe for every wait.
class Connection {
public:
    Connection(Clock::time_point deadline, const FetchClient::Cancel* cancel) : _deadline(deadline), _cancel(cancel) {}
    ~Connection() {
        // The TLS object goes before the descriptor it works on. SSL_set_fd() does not hand over
        // ownership, so the descriptor still has to be closed here.
        if (_ssl) SSL_free(_ssl);
        if (_fd >= 0) ::close(_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The flag is tested before each poll and the pipe before the socket, so a cancel wins over
    // data that is ready at the same moment.
    Wait WaitFor(short events) {
        for (;;) {
            if (_cancel && _cancel->Raised()) return Wait::Cancelled;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now());
            if (left.count() <= 0) return Wait::Deadline;
            // poll() skips a negative descriptor, so without a Cancel the second entry never
            // reports anything.
            pollfd fds[2] = {{_fd, events, 0}, {_cancel ? _cancel->Fd() : -1, POLLIN, 0}};
            // The cast above drops the fraction of a millisecond and the +1 makes up for it: with
            // 2.7 ms left poll gets 3, not 2, and does not wake early. The cap of 60000 keeps the
            // value within an int; a longer wait simply goes round the loop again.
            const int n = ::poll(fds, 2, static_cast<int>(std::min<int64_t>(left.count() + 1, 60000)));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Wait::Failed;
            if (fds[1].revents) return Wait::Cancelled;
            // poll also reports errors and hang-ups that were not asked for, so Ready only means
            // the socket call is worth trying again; that call then tells what happened.
            if (fds[0].revents) return Wait::Ready;
        }
    }

    // Connects to one of the addresses; an empty string on success, else why not.
    std::string Connect(const addrinfo* addresses) {
        std::string why = "no address";
        for (const addrinfo* a = addresses; a; a = a->ai_next) {
            // Closes the attempt that failed before this one. The last descriptor stays in _fd,
            // whether it connected or not, and the destructor closes it.
            if (_fd >= 0) ::close(_fd);
            _fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (_fd < 0) {
                why = std::strerror(errno);
                continue;
            }
            if (::connect(_fd, a->ai_addr, a->ai_addrlen) == 0) return {};
            if (errno != EINPROGRESS) {
                why = std::strerror(errno);
                continue;
            }
            const Wait w = WaitFor(POLLOUT);
            // A deadline or a cancel ends the whole list, not just this address, because the
            // addresses share one deadline. Only a failure of the address itself moves on to the
            // next.
            if (w != Wait::Ready) return Describe(w);
            int error = 0;
            socklen_t size = sizeof error;
            // A writable socket only says that the attempt is over; a refused connection wakes the
            // poll as well. SO_ERROR holds the outcome, with 0 for connected.
            if (::getsockopt(_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return {};
            why = std::strerror(error ? error : errno);
        }
        return "cannot connect (" + why + ")";
    }

    std::string StartTls(SSL_CTX* context, const std::string& host) {
        _ssl = SSL_new(context);
        if (!_ssl || SSL_set_fd(_ssl, _fd) != 1) return "cannot start TLS";
        // Names the host inside the handshake, so a server with several hosts behind one address
        // can pick the matching certificate.
        SSL_set_tlsext_host_name(_ssl, host.c_str());
        // The certificate must name the host (or its address).
        X509_VERIFY_PARAM* param = SSL_get0_param(_ssl);
        // A wildcard must stand for a whole label: with this flag a certificate name like
        // "w*.host" matches nothing.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) != 1 &&
            X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1)
            return "cannot check the certificate for " + host;
        for (;;) {
            // SSL_get_error() also looks at the thread's error queue, so an entry left by an
            // earlier call could turn a plain "want read" into a failure. The write and read loops
            // clear it for the same reason.
            ERR_clear_error();
            const int r = SSL_connect(_ssl);
            if (r == 1) return {};
            const int e = SSL_get_error(_ssl, r);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                // The socket does not block, so the handshake stops whenever it needs the peer. It
                // may want either direction, and waiting for the wrong one could last until the
                // deadline.
                const Wait w = WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT);
                if (w != Wait::Ready) return Describe(w);
                continue;
            }
            // TlsContext() makes an unverified chain fail the handshake; asking for the verify
            // result separates that case from other handshake errors.
            const long verify = SSL_get_verify_result(_ssl);
            if (verify != X509_V_OK) return std::string("certificate refused: ") + X509_verify_cert_error_string(verify);
            return "TLS handshake failed";
        }
    }

    std::string WriteAll(std::string_view bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = 0;
            short want = POLLOUT;
            if (_ssl) {
                ERR_clear_error();
                // OpenSSL wants an interrupted write repeated with the same arguments. That holds
                // because `done` moves only by bytes that were accepted, so a retry passes the
                // same pointer and length.
                n = SSL_write(_ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
                if (n <= 0) {
                    const int e = SSL_get_error(_ssl, static_cast<int>(n));
                    if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return "the connection failed";
                    want = e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
                    // Zero means nothing went out this time: the code after the branches then
                    // waits for `want` and tries again. The plain socket path sets it for the same
                    // purpose.
                    n = 0;
                }
            } else {
                // Without MSG_NOSIGNAL, sending to a connection the server has closed would raise
                // SIGPIPE, which by default ends the process; with it the call just fails with an
                // error.
                n = ::send(_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EINTR) return std::string("cannot send (") + std::strerror(errno) + ")";
                if (n < 0) n = 0;
            }
            done += static_cast<size_t>(n);
            if (done < bytes.size() && n == 0) {
                const Wait w = WaitFor(want);
                if (w != Wait::Ready) return Describe(w);
            }
        }
        return {};
    }

    // Reads what is there (at least one byte, waiting for it); 0 at the end
    // of the stream; -1 with `why` set on failure.
    ssize_t ReadSome(char* buffer, size_t size, std::string& why) {
        for (;;) {
            short want = POLLIN;
            if (_ssl) {
                ERR_clear_error();
                const int n = SSL_read(_ssl, buffer, static_cast<int>(size));
                if (n > 0) return n;
                const int e = SSL_get_error(_ssl, n);
                // The peer's TLS goodbye is the orderly end of the stream, the counterpart of
                // recv() returning 0 below.
                if (e == SSL_ERROR_ZERO_RETURN) return 0;
                // A server that closes without a TLS goodbye ends the stream too.
                if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                    why = "the connection failed";
                    return -1;
                }
                // A TLS read can need to write first, so the wait follows what OpenSSL asked for.
                want = e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            } else {
                const ssize_t n = ::recv(_fd, buffer, size, 0);
                if (n >= 0) return n;
                if (errno != EAGAIN && errno != EINTR) {
                    why = std::string("cannot read (") + std::strerror(errno) + ")";
                    return -1;
                }
            }
            const Wait w = WaitFor(want);
            if (w != Wait::Ready) {
                why = Describe(w);
                return -1;
            }
        }
    }

    std::string Describe(Wait w) const {
        switch (w) {
            case Wait::Deadline: return "no complete answer within the time-out";
            case Wait::Cancelled: return "cancelled (the game is quitting)";
            default: return std::string("the connection failed (") + std::strerror(errno) + ")";
        }
    }

private:
    Clock::time_point _deadline;
    const FetchClient::Cancel* _cancel;
    int _fd = -1;
    SSL* _ssl = nullptr;
};

SSL_CTX* TlsContext() {
    // Built on the first https fetch and kept for the life of the process; the language makes
    // concurrent first callers wait for it. A null from a failed SSL_CTX_new() is kept too, so
    // later https fetches fail the same way.
    static SSL_CTX* context = [] {
        SSL_CTX* c = SSL_CTX_new(TLS_client_method());
        if (c) {
            SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
            SSL_CTX_set_default_verify_paths(c);
            // An OpenSSL client goes on with an unverified certificate unless told otherwise; this
            // makes the handshake fail instead.
            SSL_CTX_set_verify(c, SSL_VERIFY_PEER, nullptr);
        }
        return c;
    }();
    return context;
}

// Resolves `host` within the deadline (the lookup runs in the C library's own
// thread; on a time-out or a cancel it is left to finish there).
std::unique_ptr<addrinfo, void (*)(addrinfo*)> Resolve(const std::string& host, const std::string& port,
                                                       Clock::time_point deadline, const FetchClient::Cancel* cancel,
                                                       std::string& why) {
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> none(nullptr, [](addrinfo*) {});
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // A numeric address is answered right here. AI_NUMERICHOST rules out asking a name server, so
    // this blocking call cannot outlast the deadline.
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) return {found, freeaddrinfo};

    // A name: asked without blocking, so the deadline and a quit still hold.
    struct Request {
        std::string host, port;
        addrinfo hints {};
        gaicb cb {};
    };
    // On the heap because the resolver keeps using the control block, the hints and both strings
    // after this function may have returned. The pointers set below therefore go to the request's
    // own copies, not to the caller's strings.
    auto* request = new Request{host, port};
    request->hints.ai_family = AF_UNSPEC;
    request->hints.ai_socktype = SOCK_STREAM;
    request->hints.ai_flags = AI_NUMERICSERV;
    request->cb.ar_name = request->host.c_str();
    request->cb.ar_service = request->port.c_str();
    request->cb.ar_request = &request->hints;
    gaicb* list[1] = {&request->cb};
    if (::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
        delete request;
        why = "cannot look up " + host;
        return none;
    }
    for (;;) {
        const int state = ::gai_error(&request->cb);
        if (state != EAI_INPROGRESS) {
            if (state == 0) {
                addrinfo* result = request->cb.ar_result;
                delete request;
                return {result, freeaddrinfo};
            }
            delete request;
            why = "cannot look up " + host + " (" + gai_strerror(state) + ")";
            return none;
        }
        const bool cancelled = cancel && cancel->Raised();
        if (cancelled || Clock::now() >= deadline) {
            why = cancelled ? "cancelled (the game is quitting)" : "no complete answer within the time-out";
            // A lookup that cannot be stopped keeps its request: it is left
            // behind (a few bytes) rather than freed under the resolver's feet.
            if (::gai_cancel(&request->cb) == EAI_CANCELED) delete request;
            return none;
        }
        // Sleeps at most 20 ms at a time, so a cancel or the deadline is noticed about that soon
        // even while the lookup stays silent.
        timespec step {0, 20 * 1000 * 1000};
        const gaicb* wait[1] = {&request->cb};
        ::gai_suspend(wait, 1, &step);
    }
}

// The header block's fields the client acts on.
struct Head {
    int status = 0;
    // Absent is not the same as 0: without a length the body runs to the end of the stream, while
    // a length of 0 ends it at once.
    std::optional<uint64_t> contentLength;
    bool chunked = false;
};

// Parses "HTTP/1.x NNN ..." and the header lines; empty string on success.
std::string ParseHead(std::string_view block, Head& head) {
    size_t lineEnd = block.find("\r\n");
    const std::string_view statusLine = block.substr(0, lineEnd);
    // "HTTP/1.1 200" is exactly 12 characters: the version at 0 to 7, the space at 8, the code at
    // 9 to 11.
    if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ')
        return "not an HTTP answer";
    const auto code = statusLine.substr(9, 3);
    // from_chars stops at the first non-digit without failing, so "2x0" reads as 2; the test
    // against 100 is what refuses it.
    if (std::from_chars(code.data(), code.data() + 3, head.status).ec != std::errc() || head.status < 100)
        return "not an HTTP answer";
    size_t at = lineEnd + 2;
    while (at < block.size()) {
        lineEnd = block.find("\r\n", at);
        if (lineEnd == std::string_view::npos) lineEnd = block.size();
        const std::string_view line = block.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (line.empty()) break;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = Lower(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (name == "content-length") {
            uint64_t n = 0;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
            // The digits must fill the value: "12, 12" stops at the comma and is refused, as is an
            // empty value. The same number sent in two headers is accepted.
            if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return "a malformed Content-Length";
            if (head.contentLength && *head.contentLength != n) return "two different Content-Length headers";
            head.contentLength = n;
        } else if (name == "transfer-encoding") {
            const std::string v = Lower(value);
            // Chunks are the only coding undone here, so a list such as "gzip, chunked" is refused
            // rather than returned still packed.
            if (v != "chunked") return "an unsupported Transfer-Encoding '" + std::string(value) + "'";
            head.chunked = true;
        }
    }
    return {};
}

// Decodes a whole chunked body; empty string on success.
std::string Dechunk(std::string_view raw, size_t maxBodyBytes, std::string& body, bool& complete) {
    // No state is kept between calls: each starts again at the first byte, so the caller passes
    // everything received so far and an empty `body`. For "4\r\nabcd\r\n0\r\n" the first size is
    // 4, the data starts at 3, the next chunk is read from 9, and its size 0 completes the body.
    complete = false;
    size_t at = 0;
    for (;;) {
        const size_t lineEnd = raw.find("\r\n", at);
        if (lineEnd == std::string_view::npos) return {};  // more to come
        std::string_view sizeText = raw.substr(at, lineEnd - at);
        // Drops a chunk extension: "1a;x=1" leaves "1a", which is 26 bytes.
        sizeText = sizeText.substr(0, sizeText.find(';'));
        uint64_t size = 0;
        const auto r = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (r.ec != std::errc() || sizeText.empty()) return "a malformed chunk size";
        // The size alone is tested first so that the sum after it cannot wrap round for a huge
        // announced size.
        if (size > maxBodyBytes || body.size() + size > maxBodyBytes)
            return "more than " + std::to_string(maxBodyBytes) + " bytes";
        const size_t dataStart = lineEnd + 2;
        if (size == 0) {
            // The zero chunk is enough to finish; trailer lines after it are not looked at.
            complete = true;
            return {};
        }
        if (raw.size() < dataStart + size + 2) return {};  // more to come
        body.append(raw.substr(dataStart, size));
        at = dataStart + size + 2;
    }
}

FetchClient::Result FetchHttp(const std::string& source, std::chrono::milliseconds timeout, size_t maxBodyBytes,
                              const FetchClient::Cancel* cancel) {
    // Fixed once and shared by the lookup and the connection, so time spent in one step is gone
    // for the next.
    const auto deadline = Clock::now() + timeout;
    const std::string where = FetchClient::Describe(source);
    const bool tls = StartsWithNoCase(source, "https://");
    const size_t schemeEnd = source.find("://") + 3;
    const size_t pathStart = source.find_first_of("/?#", schemeEnd);
    std::string authority = source.substr(schemeEnd, pathStart == std::string::npos ? std::string::npos
                                                                                      : pathStart - schemeEnd);
    std::string path = pathStart == std::string::npos ? "/" : source.substr(pathStart);
    path = path.substr(0, path.find('#'));
    if (path.front() != '/') path.insert(path.begin(), '/');
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host = authority, port = tls ? "443" : "80";
    // An IPv6 address has colons of its own, so its brackets decide where the port begins:
    // "[::1]:8080" gives host "::1" and port "8080".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return Fail("a malformed address in " + where);
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
    } else if (const size_t colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return Fail("no host in " + where);
    // Both strings go into the request text as they are, where a space or a line break would end
    // the request line or a header early.
    for (char c : path + host)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return Fail("a malformed address in " + where);
    unsigned portNumber = 0;
    if (std::from_chars(port.data(), port.data() + port.size(), portNumber).ec != std::errc() || portNumber == 0 ||
        portNumber > 65535)
        return Fail("a malformed port in " + where);

    std::string why;
    auto addresses = Resolve(host, port, deadline, cancel, why);
    if (!addresses) return Fail(where + ": " + why);
    Connection connection(deadline, cancel);
    if (why = connection.Connect(addresses.get()); !why.empty()) return Fail(where + ": " + why);
    if (tls) {
        SSL_CTX* context = TlsContext();
        if (!context) return Fail(where + ": TLS is not available");
        if (why = connection.StartTls(context, host); !why.empty()) return Fail(where + ": " + why);
    }
    const bool defaultPort = port == (tls ? "443" : "80");
    // Puts back the brackets that were taken off an IPv6 host, and names the port only when it is
    // not the scheme's usual one.
    const std::string hostHeader =
        (host.find(':') != std::string::npos ? "[" + host + "]" : host) + (defaultPort ? "" : ":" + port);
    // "identity" is asked for because nothing here unpacks a compressed body, and "close" because
    // a body with neither a length nor chunks ends only when the server closes.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + hostHeader +
                                "\r\nAccept: application/json\r\nAccept-Encoding: identity\r\n"
                                "Connection: close\r\nUser-Agent: shut-in\r\n\r\n";
    if (why = connection.WriteAll(request); !why.empty()) return Fail(where + ": " + why);

    // The header block, bounded in bytes and lines.
    std::string data;
    size_t headEnd = std::string::npos;
    char buffer[16384];
    while (headEnd == std::string::npos) {
        // Going into a read, `data` is never above the byte limit, so there is room for at least 4
        // bytes. The buffer size is thus never 0, and a read of 0 can only mean the end of the
        // stream.
        const size_t room = FetchClient::Limits::kMaxHeaderBytes + 4 - data.size();
        const ssize_t n = connection.ReadSome(buffer, std::min(sizeof buffer, room), why);
        if (n < 0) return Fail(where + ": " + why);
        if (n == 0) return Fail(where + ": the connection closed before the headers ended");
        // The blank line may be split between two reads, so the search steps back 3 bytes:
        // "\r\n\r" from the last read and "\n" from this one are still found.
        const size_t scanFrom = data.size() >= 3 ? data.size() - 3 : 0;
        data.append(buffer, static_cast<size_t>(n));
        headEnd = data.find("\r\n\r\n", scanFrom);
        // Whichever bound the header block meets first: too many lines within
        // the byte limit, or the byte limit.
        const size_t headBytes = headEnd == std::string::npos ? data.size() : headEnd + 4;
        // Line breaks are counted only inside the header block and the byte limit, so body bytes
        // that came in the same read do not count as header lines.
        const size_t scanned = std::min(headBytes, FetchClient::Limits::kMaxHeaderBytes);
        const size_t lines = static_cast<size_t>(std::count(data.begin(), data.begin() + scanned, '\n'));
        if (lines > FetchClient::Limits::kMaxHeaderLines + 2)  // the status line and the blank line
            return Fail(where + " sent more than " + std::to_string(FetchClient::Limits::kMaxHeaderLines) +
                        " header lines");
        if (headBytes > FetchClient::Limits::kMaxHeaderBytes)
            return Fail(where + " sent more than " + std::to_string(FetchClient::Limits::kMaxHeaderBytes) +
                        " bytes of headers");
    }
    Head head;
    if (why = ParseHead(std::string_view(data).substr(0, headEnd + 4), head); !why.empty())
        return Fail(where + " sent " + why);
    // Redirects are not followed: a 301 ends here as an error like any other status that is not
    // 200.
    if (head.status != 200) return Fail(where + " answered HTTP " + std::to_string(head.status));
    if (head.contentLength && *head.contentLength > maxBodyBytes)
        return Fail(where + " sent more than " + std::to_string(maxBodyBytes) + " bytes");

    // The body: by its length, in chunks, or to the end of the stream.
    std::string raw = data.substr(headEnd + 4);
    // Chunk sizes and line breaks take room beside the data, so the raw bytes may exceed the body
    // bound: 262144 allows 262144 + 131072 + 4096 = 397312. Very small chunks can still pass this,
    // since a one-byte chunk takes 6 bytes, and are then refused.
    const size_t rawLimit = head.chunked ? maxBodyBytes + maxBodyBytes / 2 + 4096 : maxBodyBytes;
    std::string body;
    for (;;) {
        if (head.chunked) {
            bool complete = false;
            // Dechunk() appends from the first chunk again on each pass, so what the last pass
            // decoded has to go first.
            body.clear();
            if (why = Dechunk(raw, maxBodyBytes, body, complete); !why.empty()) return Fail(where + " sent " + why);
            if (complete) break;
        } else if (head.contentLength && raw.size() >= *head.contentLength) {
            // Bytes past the announced length are not part of the body and are cut off.
            raw.resize(*head.contentLength);
            break;
        }
        if (raw.size() > rawLimit) return Fail(where + " sent more than " + std::to_string(maxBodyBytes) + " bytes");
        const ssize_t n = connection.ReadSome(buffer, sizeof buffer, why);
        if (n < 0) return Fail(where + ": " + why);
        if (n == 0) {
            // A body with a length or chunks tells where it ends, so an earlier close means it was
            // cut short. Without either, the close is the end of the body.
            if (head.chunked || head.contentLength)
                return Fail(where + ": the connection closed before the body ended");
            break;
        }
        raw.append(buffer, static_cast<size_t>(n));
    }
    if (!head.chunked && raw.size() > maxBodyBytes)
        return Fail(where + " sent more than " + std::to_string(maxBodyBytes) + " bytes");
    FetchClient::Result r;
    r.ok = true;
    r.body = head.chunked ? std::move(body) : std::move(raw);
    return r;
}

#endif  // __EMSCRIPTEN__

}  // namespace

FetchClient::Cancel::Cancel() {
    // If no pipe can be made both ends become -1, which Raise() and the destructor test for; the
    // flag then works alone.
    if (::pipe2(_pipe, O_CLOEXEC | O_NONBLOCK) != 0) _pipe[0] = _pipe[1] = -1;
}

FetchClient::Cancel::~Cancel() {
    for (int fd : _pipe)
        if (fd >= 0) ::close(fd);
}

void FetchClient::Cancel::Raise() {
    // Only the first call writes. The waits here poll the pipe without reading it, so that one
    // byte keeps it readable for later waits too.
    if (_raised.exchange(true)) return;
    const char byte = 1;
    if (_pipe[1] >= 0 && ::write(_pipe[1], &byte, 1) < 0) {
        // The flag alone still ends the fetch at its next wake-up.
    }
}

std::string FetchClient::Describe(const std::string& source) {
    if (!StartsWithNoCase(source, "http://") && !StartsWithNoCase(source, "https://")) return source;
    std::string out = source.substr(0, source.find_first_of("?#"));
    const size_t hostStart = out.find("://") + 3;
    const size_t hostEnd = out.find('/', hostStart);
    // Searching backwards from the first slash after the host keeps an '@' in the path from being
    // taken for the end of the user part.
    const size_t at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.replace(hostStart, at - hostStart, "***");
    return out;
}

FetchClient::Result FetchClient::Fetch(const std::string& source, std::chrono::milliseconds timeout,
                                       size_t maxBodyBytes, const Cancel* cancel) {
    // An empty source is the offline setting and fails before any file or network is touched.
    if (source.empty()) return Fail("no configuration source (offline)");
    if (StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://")) {
#ifdef __EMSCRIPTEN__
        // The browser build has no sockets: RemoteConfig fetches addresses through the page (BrowserFetch).
        (void)timeout;
        (void)cancel;
        return Fail("in the browser an address is fetched by the page, not here: " + Describe(source));
#else
        return FetchHttp(source, timeout, maxBodyBytes, cancel);
#endif
    }
    if (StartsWithNoCase(source, "file://")) return FetchFile(source.substr(7), maxBodyBytes);
    const size_t scheme = source.find("://");
    // Refused here, since otherwise an address with another scheme would be tried as a file name
    // and reported as a missing file.
    if (scheme != std::string::npos) return Fail("unsupported configuration source scheme in " + Describe(source));
    return FetchFile(source, maxBodyBytes);
}

}  // namespace sdk::remoteconfig
