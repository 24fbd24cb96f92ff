// FetchClient: fetches a configuration body from its source, blocking; the
// caller runs it on a worker thread.
//
// Sources: "http://host[:port]/path" and "https://…" (the certificate is
// checked against the system's authorities and the host name), or a local
// file given as "file:///path" or a plain path. Any other scheme is refused.
//
// An HTTP fetch is bounded in everything a server controls, so that no
// server can hold the game or fill its memory:
//  - one wall-clock deadline (`timeout`) for the whole request: name
//    lookup, connection, TLS handshake, request, headers and body together;
//    a server that sends a byte a second fails at the deadline like a silent
//    one;
//  - the status line and headers: at most Limits::kMaxHeaderBytes in all and
//    Limits::kMaxHeaderLines lines;
//  - the body: at most `maxBodyBytes` (a larger Content-Length fails before
//    a byte of the body is read; a chunked body counts its decoded bytes);
//  - a Cancel raised by another thread ends the fetch within milliseconds
//    (the game quits without waiting for the server).
// No redirect is followed, only status 200 is a success, and the request
// asks for no compression, so the bytes read are the bytes kept.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace sdk::remoteconfig {

class FetchClient {
public:
    struct Limits {
        static constexpr size_t kMaxHeaderBytes = 16 * 1024;
        static constexpr size_t kMaxHeaderLines = 64;
    };

    struct Result {
        bool ok = false;
        std::string body;
        std::string error;  // why it failed, safe to log (no query string)
    };

    // Lets another thread end a running fetch at once. Cancel() is sticky.
    class Cancel {
    public:
        Cancel();
        ~Cancel();
        Cancel(const Cancel&) = delete;
        Cancel& operator=(const Cancel&) = delete;
        void Raise();
        bool Raised() const { return _raised.load(); }
        // Readable once raised: a fetch waits on it beside its socket.
        int Fd() const { return _pipe[0]; }

    private:
        std::atomic<bool> _raised{false};
        int _pipe[2] = {-1, -1};
    };

    static Result Fetch(const std::string& source, std::chrono::milliseconds timeout, size_t maxBodyBytes,
                        const Cancel* cancel = nullptr);
    // The source as it may be written to the log: the query, the fragment and
    // any user:password of an address are cut off (they may carry a key).
    static std::string Describe(const std::string& source);
};

}  // namespace sdk::remoteconfig
