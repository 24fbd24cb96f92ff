// Frame drivers: what calls Runtime::Frame and with which delta.
//
//  FixedStepDriver   headless runs: every frame advances by the same step
//                    (default 1/60 s), so runs are reproducible.
//  WallClockDriver   the window build: measures real time between frames and
//                    sleeps to honour the target frame rate when vsync is off
//                    (with vsync on, the swap paces the loop).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Runtime;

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
    // as the target frame rate asks (unless vsync paces the loop).
    void Tick();

private:
    using Clock = std::chrono::steady_clock;
    Runtime& _runtime;
    Clock::time_point _last;
    Clock::time_point _frameStart;
};

}  // namespace engine
