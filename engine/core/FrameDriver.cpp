/*
 * Advances the runtime frame by frame, either by a fixed step until a count, a time limit or a
 * quit ends the run, or by the real time measured since the previous frame. The measured driver
 * runs its frame first and then chooses a wait, with the background waits taking precedence over
 * the frame-rate budget. Waits are counted from the start of the tick, so the time the frame
 * itself took is part of them. In a browser build nothing here sleeps: the page calls the loop,
 * and ticks that come too early are skipped.
 */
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
    // Time that lands less than a nanosecond short of the target counts as reached, so rounding
    // doesn't cost an extra frame.
    const double end = _runtime.Time().UnscaledTimeSinceStart() + seconds - 1e-9;
    int64_t n = 0;
    while (_runtime.Time().UnscaledTimeSinceStart() < end && !_runtime.QuitRequested()) {
        // Asked before each frame, so a condition that already holds runs no frame.
        if (until && until()) break;
        _runtime.Frame(_step);
        ++n;
    }
    return n;
}

WallClockDriver::WallClockDriver(Runtime& runtime) : _runtime(runtime), _last(Clock::now()), _frameStart(_last) {}

#ifdef __EMSCRIPTEN__
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> end;
};

void LoopFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    const int code = loop->end();
    // Freed only after `end` has run, since that function lives inside the Loop.
    delete loop;
    emscripten_force_exit(code);
}

}  // namespace

int RunLoop(std::function<bool()> frame, std::function<int()> end) {
    // Never returns: the page calls LoopFrame from now on.
    emscripten_set_main_loop_arg(LoopFrame, new Loop{std::move(frame), std::move(end)}, 0, true);
    return 0;
}
#else
int RunLoop(std::function<bool()> frame, std::function<int()> end) {
    while (frame()) {
    }
    return end();
}
#endif

bool WallClockDriver::Tick() {
    const auto now = Clock::now();
#ifdef __EMSCRIPTEN__
    // The page's animation frames pace the loop (its display's rate); on a
    // display faster than the target frame rate some of them pass.
    const int targetFps = _runtime.Time().TargetFrameRate();
    // The 0.9 leaves room for jitter: at a target of 60 the threshold is 15 ms, so a 60 Hz display
    // (16.7 ms) runs each time, while at 120 Hz the call at 8.3 ms passes. `_last` stays untouched
    // then, so the next delta covers the skipped time.
    if (targetFps > 0 && now - _last < std::chrono::duration<double>(0.9 / targetFps)) return false;
#endif
    const float dt = std::chrono::duration<float>(now - _last).count();
    // Set before the frame runs, so the frame's own duration counts towards the next delta.
    _last = now;
    _runtime.Frame(dt);
#ifdef __EMSCRIPTEN__
    return true;
#endif
    using Reason = Runtime::BackgroundReason;
    const bool hidden = _runtime.HasBackgroundReason(Reason::Minimised) || _runtime.HasBackgroundReason(Reason::PageHidden);
    const bool unfocused = _runtime.HasBackgroundReason(Reason::FocusLost);
    if ((hidden || unfocused) && !_runtime.QuitRequested()) {
        auto after = [&](double s) { return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
        if (!hidden) {
            // Seen but not played: a steady, slow redraw; events wait for it.
            std::this_thread::sleep_until(after(UnfocusedFrameSeconds));
            return true;
        }
        const auto earliest = after(HiddenMinimumFrameSeconds);
        const auto end = after(HiddenFrameSeconds);
        bool woken = false;
        // The wait may return early without an event, so the time left is worked out again until
        // one arrives or 0.25 s are over.
        while (!woken && Clock::now() < end) {
            const double left = std::chrono::duration<double>(end - Clock::now()).count();
            if (_eventWait) {
                woken = _eventWait(left);
            } else {
                std::this_thread::sleep_until(end);
            }
        }
        // Holds a stream of events to at most 50 frames a second (0.02 s apart).
        if (Clock::now() < earliest) std::this_thread::sleep_until(earliest);
        return true;
    }
    const int fps = _runtime.Time().TargetFrameRate();
    if (_runtime.Time().VSyncCount() == 0 && fps > 0) {
        // At 60 fps the budget is 16.7 ms: a frame that took 10 ms sleeps 6.7 ms, and one that
        // overran doesn't sleep.
        const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto end = now + budget;
        if (Clock::now() < end) std::this_thread::sleep_until(end);
    }
    return true;
}

}  // namespace engine
