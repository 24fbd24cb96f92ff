// A TCP server on 127.0.0.1 (an ephemeral port) that answers each connection
// with a scripted behaviour written byte for byte: what a hostile or broken
// configuration server does (endless headers, a byte a second, a body that
// never ends), which no well-behaved HTTP server library would send.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace sdk::test {

class RawServer {
public:
    // Sends `bytes`; false once the client has gone or the server stops.
    using Send = std::function<bool(const std::string& bytes)>;
    using Behaviour = std::function<void(const Send& send, const std::atomic<bool>& stopping)>;

    explicit RawServer(Behaviour behaviour) : _behaviour(std::move(behaviour)) {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (_listen < 0 || ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listen, 4) != 0 || ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        _stopping = true;
        if (_thread.joinable()) _thread.join();
        if (_listen >= 0) ::close(_listen);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool Running() const { return _port > 0; }
    std::string Url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + "/config";
    }
    // Bytes the behaviour managed to send (the client took them).
    size_t Sent() const { return _sent.load(); }

    // Sends `bytes` one at a time, `gap` apart, until done or refused.
    static bool Trickle(const Send& send, const std::string& bytes, std::chrono::milliseconds gap,
                        const std::atomic<bool>& stopping) {
        for (char c : bytes) {
            if (stopping || !send(std::string(1, c))) return false;
            std::this_thread::sleep_for(gap);
        }
        return true;
    }

private:
    void Serve() {
        while (!_stopping) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ReadRequest(client);
            const Send send = [&](const std::string& bytes) {
                size_t done = 0;
                while (done < bytes.size()) {
                    if (_stopping) return false;
                    pollfd w{client, POLLOUT, 0};
                    if (::poll(&w, 1, 20) <= 0) continue;  // the client is not reading: wait, or stop
                    const ssize_t n = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                    if (n <= 0) return false;
                    done += static_cast<size_t>(n);
                    _sent += static_cast<size_t>(n);
                }
                return true;
            };
            _behaviour(send, _stopping);
            ::close(client);
        }
    }

    // Reads the request's head (or what comes within 200 ms), as a server
    // does before it answers: closing on an unread request would reset the
    // connection under the answer.
    void ReadRequest(int client) {
        std::string request;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd r{client, POLLIN, 0};
            if (::poll(&r, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
    }

    Behaviour _behaviour;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<size_t> _sent{0};
    std::thread _thread;
};

}  // namespace sdk::test
