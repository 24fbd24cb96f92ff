// Frame drivers: what calls Runtime::Frame and with which delta.
//
//  FixedStepDriver   headless runs: every frame advances by the same step
//                    (default 1/60 s), so runs are reproducible.
//  WallClockDriver   the window build: measures real time between frames and
//                    sleeps to honour the target frame rate when vsync is off
//                    (with vsync on, the swap paces the loop; in the browser
//                    the page's animation frames do, see RunLoop). In the
//                    background it slows down: unfocused (FocusLost) at most
//                    10 frames a second (the window is still seen, so it is
//                    redrawn); minimised or hidden at most 4 a second, woken
//                    early by a window event (nothing is drawn then, see
//                    Renderer.h), so such a game costs next to nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Runtime;

// Calls `frame` until it returns false, then returns `end()`. In the browser
// the page calls `frame` once per animation frame instead (a main-loop
// callback: control goes back to the page in between, so what was drawn is
// shown and the page's events are handled), and this never returns there:
// after `end` the program exits with end()'s value. The C stack does not
// survive that hand-over, so whatever the two use must live on the heap.
// A hidden page gets no animation frames: its game runs none.
int RunLoop(std::function<bool()> frame, std::function<int()> end);

class FixedStepDriver {
public:
    explicit FixedStepDriver(Runtime& runtime, float step = 1.0f / 60.0f) : _runtime(runtime), _step(step) {}
    // Runs `frames` frames (stops early when a quit is requested); returns frames run.
    int64_t Run(int64_t frames);
    // Runs frames until `seconds` of unscaled time passed or `until` returns true.
    int64_t RunFor(double seconds, const std::function<bool()>& until = {});
    float Step() const { return _step; }

private:
    Runtime& _runtime;
    float _step;
};

class WallClockDriver {
public:
    explicit WallClockDriver(Runtime& runtime);
    // Runs one frame with the real time since the previous one, then sleeps
    // as the target frame rate asks (unless vsync paces the loop) or as the
    // background asks. Returns whether a frame ran: in the browser it never
    // sleeps, and runs none when called sooner than the target frame rate
    // allows (a display faster than the game's rate).
    bool Tick();
    // How to wait for a window event for at most `seconds`; returns true when
    // one arrived. Without it the driver sleeps the whole time.
    void SetEventWait(std::function<bool(double seconds)> wait) { _eventWait = std::move(wait); }

    static constexpr double UnfocusedFrameSeconds = 0.1;
    static constexpr double HiddenFrameSeconds = 0.25;
    // The least time between frames of a minimised game woken by events.
    static constexpr double HiddenMinimumFrameSeconds = 0.02;

private:
    using Clock = std::chrono::steady_clock;
    Runtime& _runtime;
    Clock::time_point _last;
    Clock::time_point _frameStart;
    std::function<bool(double)> _eventWait;
};

}  // namespace engine
