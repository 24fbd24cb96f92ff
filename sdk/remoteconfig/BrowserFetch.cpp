#include "sdk/remoteconfig/BrowserFetch.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <map>

namespace sdk::remoteconfig {

struct BrowserFetch::State {
    int id = 0;
    Done done;
    size_t maxBodyBytes = 0;
    std::string where;
    std::string body;  // the answer, written by the page once it is whole
};

namespace {

// What the page reports at the end of a fetch (ShutInFetchDone's `kind`).
enum Outcome { kBody = 0, kStatus = 1, kTooLarge = 2, kFailed = 3 };

// The fetches the page runs now, by id; a fetch leaves at its end or when
// it is called off, so a late report from the page finds nothing. The
// states are their handles' (BrowserFetch); the browser build has one thread.
// Never destroyed: the process's RemoteConfig, made before it, calls its
// fetch off in its own destructor at the program's end, after this list's
// would have run.
std::map<int, BrowserFetch::State*>& Running() {
    static auto* running = new std::map<int, BrowserFetch::State*>;
    return *running;
}

BrowserFetch::State* Find(int id) {
    const auto it = Running().find(id);
    return it == Running().end() ? nullptr : it->second;
}

// The page's own fetch, read as a stream: the body is counted as it
// arrives, after the browser has unpacked it (Content-Encoding), and the
// request is aborted as soon as the count passes the bound, so a small
// compressed answer that inflates to far more than the bound costs no more
// memory than the bound (and what the browser unpacks ahead of the reader).
// A larger Content-Length (the size as sent) fails before the body is read.
// A whole body is copied into the game's memory (ShutInFetchBody) and
// reported (ShutInFetchDone); so is every other end, once. Called off
// (ShutInFetchCancel), a fetch reports nothing.
EM_JS(void, ShutInFetchStart, (int id, const char* url, double timeoutMs, double maxBytes), {
    const fetches = Module.shutInFetches || (Module.shutInFetches = {});
    const state = { controller: new AbortController(), ended: false, timer: 0 };
    fetches[id] = state;
    const end = (kind, status, body) => {
        if (state.ended) return;
        state.ended = true;
        clearTimeout(state.timer);
        delete fetches[id];
        if (kind !== 0) state.controller.abort();
        if (typeof ABORT !== "undefined" && ABORT) return;
        if (body) {
            const at = _ShutInFetchBody(id, body.length);
            if (!at && body.length) return;
            HEAPU8.set(body, at);
        }
        _ShutInFetchDone(id, kind, status);
    };
    state.timer = setTimeout(() => end(3, 0, null), timeoutMs);
    fetch(UTF8ToString(url), { signal: state.controller.signal }).then(async (response) => {
        if (state.ended) return;
        if (response.status !== 200) return end(1, response.status, null);
        if (!response.body) return end(0, 200, new Uint8Array(0));
        const announced = Number(response.headers.get("Content-Length"));
        if (announced > maxBytes) return end(2, 200, null);
        const reader = response.body.getReader();
        const chunks = [];
        let total = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (state.ended) return;
            if (done) break;
            total += value.length;
            if (total > maxBytes) return end(2, 200, null);
            chunks.push(value);
        }
        const body = new Uint8Array(total);
        let at = 0;
        for (const chunk of chunks) {
            body.set(chunk, at);
            at += chunk.length;
        }
        end(0, 200, body);
    }).catch(() => end(3, 0, null));
});

EM_JS(void, ShutInFetchCancel, (int id), {
    const state = Module.shutInFetches && Module.shutInFetches[id];
    if (!state) return;
    state.ended = true;
    clearTimeout(state.timer);
    delete Module.shutInFetches[id];
    state.controller.abort();
});

}  // namespace

extern "C" {

// Room for a whole body of `size` bytes in the fetch's state, or null for a
// fetch that is gone (or a body past its bound, which the page never sends).
EMSCRIPTEN_KEEPALIVE char* ShutInFetchBody(int id, int size) {
    BrowserFetch::State* state = Find(id);
    if (!state || size < 0 || static_cast<size_t>(size) > state->maxBodyBytes) return nullptr;
    state->body.resize(static_cast<size_t>(size));
    return state->body.data();
}

// The fetch's end: its result goes to `done`, which may destroy the handle
// (and so the state): nothing of the state is used after the call.
EMSCRIPTEN_KEEPALIVE void ShutInFetchDone(int id, int kind, int status) {
    BrowserFetch::State* state = Find(id);
    if (!state) return;
    Running().erase(id);
    FetchClient::Result result;
    switch (kind) {
        case kBody:
            result.ok = true;
            result.body = std::move(state->body);
            break;
        case kStatus:
            result.error = state->where + " answered HTTP " + std::to_string(status);
            break;
        case kTooLarge:
            result.error = state->where + " sent more than " + std::to_string(state->maxBodyBytes) + " bytes";
            break;
        default:
            result.error = state->where + ": the request failed or timed out";
            break;
    }
    const BrowserFetch::Done done = std::move(state->done);
    if (done) done(std::move(result));
}

}  // extern "C"

std::unique_ptr<BrowserFetch> BrowserFetch::Start(const std::string& source, std::chrono::milliseconds timeout,
                                                  size_t maxBodyBytes, Done done) {
    static int lastId = 0;
    auto state = std::make_shared<State>();
    state->id = ++lastId;
    state->done = std::move(done);
    state->maxBodyBytes = maxBodyBytes;
    state->where = FetchClient::Describe(source);
    Running()[state->id] = state.get();
    ShutInFetchStart(state->id, source.c_str(), static_cast<double>(timeout.count() > 0 ? timeout.count() : 1),
                     static_cast<double>(maxBodyBytes));
    return std::unique_ptr<BrowserFetch>(new BrowserFetch(std::move(state)));
}

// Calls the request off: it is aborted, and `done` is never called.
BrowserFetch::~BrowserFetch() {
    if (!_state || !Running().erase(_state->id)) return;
    ShutInFetchCancel(_state->id);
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
