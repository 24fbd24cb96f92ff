// BrowserFetch: the configuration fetch of the browser build, through the
// page's own fetch (the browser enforces the page's origin rules; there are
// no threads and no sockets there).
//
// Start() begins a GET of an http(s) `source` and returns at once; `done`
// is called later on the main thread, between frames, with the result:
// only status 200 is a success; a body larger than `maxBodyBytes` fails as
// soon as the server announces more (Content-Length, as sent) or more has
// arrived (counted as unpacked, while it is read: a small compressed answer
// that inflates past the bound is aborted there, never held whole); the
// whole request is bounded by `timeout`. Destroying the handle before then
// aborts the request, and `done` is never called.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "sdk/remoteconfig/FetchClient.h"

namespace sdk::remoteconfig {

class BrowserFetch {
public:
    using Done = std::function<void(FetchClient::Result)>;
    static std::unique_ptr<BrowserFetch> Start(const std::string& source, std::chrono::milliseconds timeout,
                                               size_t maxBodyBytes, Done done);
    ~BrowserFetch();
    BrowserFetch(const BrowserFetch&) = delete;
    BrowserFetch& operator=(const BrowserFetch&) = delete;

    struct State;

private:
    explicit BrowserFetch(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

}  // namespace sdk::remoteconfig
