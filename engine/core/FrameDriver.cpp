#include "engine/core/FrameDriver.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <thread>

#include "engine/core/Runtime.h"

namespace engine {

int64_t FixedStepDriver::Run(int64_t frames) {
    int64_t n = 0;
    for (; n < frames && !_runtime.QuitRequested(); ++n) _runtime.Frame(_step);
    return n;
}

int64_t FixedStepDriver::RunFor(double seconds, const std::function<bool()>& until) {
    const double end = _runtime.Time().UnscaledTimeSinceStart() + seconds - 1e-9;
    int64_t n = 0;
    while (_runtime.Time().UnscaledTimeSinceStart() < end && !_runtime.QuitRequested()) {
        if (until && until()) break;
        _runtime.Frame(_step);
        ++n;
    }
    return n;
}

WallClockDriver::WallClockDriver(Runtime& runtime) : _runtime(runtime), _last(Clock::now()), _frameStart(_last) {}

#ifdef __EMSCRIPTEN__
// Hands control back to the page until its next animation frame: the page
// then shows what was drawn and handles its events. A hidden page gets no
// animation frames, so a game in a background tab runs none either.
EM_ASYNC_JS(void, ShutInWaitForAnimationFrame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});
#endif

void WallClockDriver::Tick() {
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - _last).count();
    _last = now;
    _runtime.Frame(dt);
#ifdef __EMSCRIPTEN__
    // In the browser the page paces the loop (its display's rate); a lower
    // target frame rate waits out further animation frames.
    const int targetFps = _runtime.Time().TargetFrameRate();
    const auto budgetEnd = now + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(targetFps > 0 ? 0.9 / targetFps : 0.0));
    do {
        ShutInWaitForAnimationFrame();
    } while (!_runtime.QuitRequested() && Clock::now() < budgetEnd);
    return;
#endif
    using Reason = Runtime::BackgroundReason;
    const bool hidden = _runtime.HasBackgroundReason(Reason::Minimised) || _runtime.HasBackgroundReason(Reason::PageHidden);
    const bool unfocused = _runtime.HasBackgroundReason(Reason::FocusLost);
    if ((hidden || unfocused) && !_runtime.QuitRequested()) {
        auto after = [&](double s) { return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
        if (!hidden) {
            // Seen but not played: a steady, slow redraw; events wait for it.
            std::this_thread::sleep_until(after(UnfocusedFrameSeconds));
            return;
        }
        const auto earliest = after(HiddenMinimumFrameSeconds);
        const auto end = after(HiddenFrameSeconds);
        bool woken = false;
        while (!woken && Clock::now() < end) {
            const double left = std::chrono::duration<double>(end - Clock::now()).count();
            if (_eventWait) {
                woken = _eventWait(left);
            } else {
                std::this_thread::sleep_until(end);
            }
        }
        if (Clock::now() < earliest) std::this_thread::sleep_until(earliest);
        return;
    }
    const int fps = _runtime.Time().TargetFrameRate();
    if (_runtime.Time().VSyncCount() == 0 && fps > 0) {
        const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto end = now + budget;
        if (Clock::now() < end) std::this_thread::sleep_until(end);
    }
}

}  // namespace engine
