/*
 * Keeps the SDK's shared services, clock and tickers in one function-local static. Frame advances
 * the clock, runs the tickers, then pumps the queue, so tickers see the new time and work they
 * post to that queue runs in the same frame. Nothing here locks this state.
 */
#include "sdk/core/SdkRuntime.h"

#include <algorithm>
#include <vector>

namespace sdk {
namespace {

struct TickerSlot {
    uint64_t id;
    SdkRuntime::Ticker ticker;
};

struct RuntimeState {
    engine::Application* application = nullptr;
    engine::PreferenceStore* preferences = nullptr;
    double unscaledTime = 0.0;
    std::vector<TickerSlot> tickers;
    uint64_t nextId = 0;
};

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

}  // namespace

void SdkRuntime::Install(engine::Application* application, engine::PreferenceStore* preferences) {
    State().application = application;
    State().preferences = preferences;
}

engine::Application* SdkRuntime::Application() { return State().application; }
engine::PreferenceStore* SdkRuntime::Preferences() { return State().preferences; }

void SdkRuntime::Frame(double unscaledDeltaSeconds) {
    RuntimeState& s = State();
    // NaN also fails this comparison and becomes 0, so it cannot spoil the accumulated clock.
    const double dt = unscaledDeltaSeconds > 0.0 ? unscaledDeltaSeconds : 0.0;
    s.unscaledTime += dt;
    // A ticker may remove itself (or another) while ticking: walk ids, not slots.
    std::vector<uint64_t> ids;
    ids.reserve(s.tickers.size());
    for (const auto& t : s.tickers) ids.push_back(t.id);
    for (uint64_t id : ids) {
        auto it = std::find_if(s.tickers.begin(), s.tickers.end(), [id](const TickerSlot& t) { return t.id == id; });
        // An earlier ticker removed this one during the current frame.
        if (it == s.tickers.end()) continue;
        // Called through a copy because the ticker may add or remove slots, which can move or
        // destroy the stored function while it runs.
        Ticker ticker = it->ticker;
        ticker(dt);
    }
    MainThread().Pump();
}

double SdkRuntime::UnscaledTime() { return State().unscaledTime; }

uint64_t SdkRuntime::AddTicker(Ticker ticker) {
    RuntimeState& s = State();
    // Incrementing first makes the first id 1.
    const uint64_t id = ++s.nextId;
    s.tickers.push_back({id, std::move(ticker)});
    return id;
}

void SdkRuntime::RemoveTicker(uint64_t id) {
    auto& t = State().tickers;
    t.erase(std::remove_if(t.begin(), t.end(), [id](const TickerSlot& s) { return s.id == id; }), t.end());
}

}  // namespace sdk
