// An HTTP server on 127.0.0.1 (an ephemeral port) for the fetch tests, with a
// gate a handler can wait on so a test can hold a fetch pending.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sdk::test {

class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes) {
        routes(_server, *this);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!_server.is_running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        Open();
        _server.stop();
        _thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Running() const { return _port > 0 && _server.is_running(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Handlers call Wait(); it returns once Open() was called, or after 5 s.
    void Wait() {
        std::unique_lock lock(_mutex);
        _cv.wait_for(lock, std::chrono::seconds(5), [this] { return _open; });
    }
    void Open() {
        {
            std::lock_guard lock(_mutex);
            _open = true;
        }
        _cv.notify_all();
    }
    std::atomic<int> requests{0};

private:
    httplib::Server _server;
    int _port = -1;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _open = false;
};

}  // namespace sdk::test
