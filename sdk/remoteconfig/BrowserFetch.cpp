#include "sdk/remoteconfig/BrowserFetch.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <cstring>

namespace sdk::remoteconfig {

struct BrowserFetch::State {
    emscripten_fetch_t* fetch = nullptr;
    Done done;
    size_t maxBodyBytes = 0;
    std::string where;
    bool cancelled = false;
    bool finished = false;  // the result is taken; later calls for this fetch are ignored
    // The fetch's user data: keeps the state alive until the browser is done with it.
    std::shared_ptr<State> self;
};

namespace {

// Closing a running fetch frees it but leaves the browser's request going
// (its handlers would still write into the freed fetch when it ends), so a
// fetch given up early is first stopped here: its handlers are dropped, the
// request is aborted, and the hold it keeps on the runtime is released (its
// own handlers would have released it).
EM_JS(void, ShutInAbortFetch, (unsigned id), {
    const xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
    runtimeKeepalivePop();
});

// Takes the result once: later calls (the error the close below reports for
// a fetch still running) find it finished.
void Finish(emscripten_fetch_t* fetch, FetchClient::Result result, bool running) {
    auto* raw = static_cast<BrowserFetch::State*>(fetch->userData);
    if (raw->finished) return;
    raw->finished = true;
    std::shared_ptr<BrowserFetch::State> state = std::move(raw->self);
    state->fetch = nullptr;
    if (running) ShutInAbortFetch(fetch->id);
    emscripten_fetch_close(fetch);
    if (!state->cancelled && state->done) state->done(std::move(result));
}

std::string TooLarge(const BrowserFetch::State& state) {
    return state.where + " sent more than " + std::to_string(state.maxBodyBytes) + " bytes";
}

void OnSuccess(emscripten_fetch_t* fetch) {
    const auto& state = *static_cast<BrowserFetch::State*>(fetch->userData);
    FetchClient::Result result;
    if (fetch->status != 200) {
        result.error = state.where + " answered HTTP " + std::to_string(fetch->status);
    } else if (fetch->numBytes > state.maxBodyBytes) {
        result.error = TooLarge(state);
    } else {
        result.ok = true;
        result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    Finish(fetch, std::move(result), false);
}

void OnError(emscripten_fetch_t* fetch) {
    const auto& state = *static_cast<BrowserFetch::State*>(fetch->userData);
    FetchClient::Result result;
    result.error = fetch->status ? state.where + " answered HTTP " + std::to_string(fetch->status)
                                 : state.where + ": the request failed or timed out";
    Finish(fetch, std::move(result), false);
}

// A body announced (Content-Length) or arriving larger than the bound fails
// before the rest of it is read, as on the desktop.
void OnProgress(emscripten_fetch_t* fetch) {
    const auto& state = *static_cast<BrowserFetch::State*>(fetch->userData);
    if (fetch->totalBytes <= state.maxBodyBytes && fetch->dataOffset + fetch->numBytes <= state.maxBodyBytes) return;
    FetchClient::Result result;
    result.error = TooLarge(state);
    Finish(fetch, std::move(result), true);
}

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
    attr.onprogress = OnProgress;
    attr.userData = state.get();
    state->fetch = emscripten_fetch(&attr, source.c_str());
    return std::unique_ptr<BrowserFetch>(new BrowserFetch(std::move(state)));
}

// Calls the request off: it is aborted, and `done` is never called.
BrowserFetch::~BrowserFetch() {
    if (!_state) return;
    _state->cancelled = true;
    if (emscripten_fetch_t* fetch = _state->fetch) Finish(fetch, {}, true);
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
