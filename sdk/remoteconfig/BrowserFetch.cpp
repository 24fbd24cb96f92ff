#include "sdk/remoteconfig/BrowserFetch.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <cstring>

namespace sdk::remoteconfig {

struct BrowserFetch::State {
    emscripten_fetch_t* fetch = nullptr;
    Done done;
    size_t maxBodyBytes = 0;
    std::string where;
    bool cancelled = false;
    // The fetch's user data: keeps the state alive until the browser is done with it.
    std::shared_ptr<State> self;
};

namespace {

void Finish(emscripten_fetch_t* fetch, bool success) {
    auto* raw = static_cast<BrowserFetch::State*>(fetch->userData);
    std::shared_ptr<BrowserFetch::State> state = std::move(raw->self);
    FetchClient::Result result;
    if (!success) {
        result.error = fetch->status ? state->where + " answered HTTP " + std::to_string(fetch->status)
                                     : state->where + ": the request failed or timed out";
    } else if (fetch->status != 200) {
        result.error = state->where + " answered HTTP " + std::to_string(fetch->status);
    } else if (fetch->numBytes > state->maxBodyBytes) {
        result.error = state->where + " sent more than " + std::to_string(state->maxBodyBytes) + " bytes";
    } else {
        result.ok = true;
        result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    state->fetch = nullptr;
    emscripten_fetch_close(fetch);
    if (!state->cancelled && state->done) state->done(std::move(result));
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

}  // namespace

std::unique_ptr<BrowserFetch> BrowserFetch::Start(const std::string& source, std::chrono::milliseconds timeout,
                                                  size_t maxBodyBytes, Done done) {
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    state->maxBodyBytes = maxBodyBytes;
    state->where = FetchClient::Describe(source);
    state->self = state;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout.count() > 0 ? timeout.count() : 1);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = state.get();
    state->fetch = emscripten_fetch(&attr, source.c_str());
    return std::unique_ptr<BrowserFetch>(new BrowserFetch(std::move(state)));
}

BrowserFetch::~BrowserFetch() {
    if (!_state) return;
    _state->cancelled = true;
    // Closing a running fetch aborts it; its callbacks do not come then.
    if (emscripten_fetch_t* fetch = _state->fetch) {
        _state->fetch = nullptr;
        _state->self.reset();
        emscripten_fetch_close(fetch);
    }
}

}  // namespace sdk::remoteconfig

#else

namespace sdk::remoteconfig {

// The desktop build fetches with FetchClient on a worker thread instead.
struct BrowserFetch::State {};

std::unique_ptr<BrowserFetch> BrowserFetch::Start(const std::string&, std::chrono::milliseconds, size_t, Done) {
    return nullptr;
}

BrowserFetch::~BrowserFetch() = default;

}  // namespace sdk::remoteconfig

#endif
