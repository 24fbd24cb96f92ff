// FrameTime: the clock every component reads (Runtime::Time()).
//
//  DeltaTime()            scaled time of this frame: min(real delta, MaximumDeltaTime) * TimeScale.
//                         Inside FixedUpdate and physics callbacks it is FixedDeltaTime()
//                         (0 steps run while the time scale is 0).
//  UnscaledDeltaTime()    real time of this frame, unclamped, ignoring the time scale.
//  TimeSinceStart()       sum of scaled deltas (seconds).
//  UnscaledTimeSinceStart() sum of real deltas.
//  TimeScale()            1 by default; 0 stops physics steps, scaled routines and scaled tweens.
//  FixedDeltaTime()       the physics step, 0.02 s by default.
//  MaximumDeltaTime()     the clamp of a frame's scaled time, 1/3 s.
//  FrameCount()           frames begun since start (the first frame is 1).
//  TargetFrameRate(), VSyncCount()  requests recorded for the platform's frame driver
//                         (-1 = platform default; vsync 0 = off).
#pragma once

#include <cstdint>

namespace engine {

class FrameTime {
public:
    float DeltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    double TimeSinceStart() const { return _inFixedStep ? _fixedTime : _time; }
    double UnscaledTimeSinceStart() const { return _unscaledTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float dt) { _fixedDeltaTime = dt > 0.0001f ? dt : 0.0001f; }
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(float dt) { _maximumDeltaTime = dt; }
    int64_t FrameCount() const { return _frameCount; }
    bool InFixedStep() const { return _inFixedStep; }

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    int VSyncCount() const { return _vSyncCount; }
    void SetVSyncCount(int count) { _vSyncCount = count < 0 ? 0 : count; }

private:
    friend class Runtime;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _fixedTime = 0.0;
    float _timeScale = 1.0f;
    float _fixedDeltaTime = 0.02f;
    float _maximumDeltaTime = 1.0f / 3.0f;
    int64_t _frameCount = 0;
    bool _inFixedStep = false;
    int _targetFrameRate = -1;
    int _vSyncCount = 1;
};

}  // namespace engine
