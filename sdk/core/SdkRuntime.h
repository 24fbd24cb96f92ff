// SdkRuntime: what the SDK stand-ins share with the game's process — the
// main-thread queue, an unscaled clock, per-frame tickers, and the two engine
// services the SDK uses (the application, for opening links, and the
// preference store, for the ads consent answer).
//
// Once per frame, on the main thread, the app (or SdkModule) calls Frame():
// it advances the SDK clock by the real frame time, ticks every registered
// ticker (ad loading and the full-screen ad countdown), then pumps
// MainThreadQueue::Default(), so SDK callbacks reach the game only there.
//
// Install() is optional: without an application no link is opened, without a
// preference store the consent answer lives in memory for this run only.
// Main thread only (except MainThread().Post, which is thread-safe).
#pragma once

#include <cstdint>
#include <functional>

#include "sdk/core/MainThreadQueue.h"

namespace engine {
class Application;
class PreferenceStore;
}  // namespace engine

namespace sdk {

class SdkRuntime {
public:
    using Ticker = std::function<void(double unscaledDeltaSeconds)>;

    // Hands the SDK the app's services (either may be null). They must outlive
    // every SDK object that uses them; Install(nullptr, nullptr) detaches.
    static void Install(engine::Application* application, engine::PreferenceStore* preferences);
    static engine::Application* Application();
    static engine::PreferenceStore* Preferences();

    static MainThreadQueue& MainThread() { return MainThreadQueue::Default(); }

    // Advances the clock by `unscaledDeltaSeconds` (real time, ignores the time
    // scale; negative values count as 0), ticks, then pumps the main queue.
    static void Frame(double unscaledDeltaSeconds);
    // Real seconds accumulated by Frame() since start.
    static double UnscaledTime();

    // Registers a ticker called by Frame() before the pump; returns its id
    // (never 0). Tickers added during a tick run from the next frame on.
    static uint64_t AddTicker(Ticker ticker);
    static void RemoveTicker(uint64_t id);
};

}  // namespace sdk
