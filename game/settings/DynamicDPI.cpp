#include "game/settings/DynamicDPI.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"

DynamicDPI::DynamicDPI(engine::Component& context) : _context(&context) {}

// The accumulators and the recorded scale carry over from an earlier activation.
void DynamicDPI::Activate() {
    auto* renderer = _context->GetRuntime().GetModule<engine::Renderer>();
    if (!renderer) {
        engine::Log::Error("DynamicDPI: no render pipeline with a render scale; the render scale is not adapted");
        return;
    }
    _pipeline = &renderer->CurrentPipeline();
    _defaultRenderScale = _pipeline->RenderScale();
    _timeLeft = _updateInterval;
    _countdown = _context->StartRoutine(Measuring());
}

void DynamicDPI::Reset() {
    if (_countdown) {
        _context->StopRoutine(_countdown);
        _countdown = {};
    }
    if (_pipeline) _pipeline->SetRenderScale(_defaultRenderScale);
}

engine::Routine DynamicDPI::Measuring() {
    for (;;) {
        co_await engine::WaitFrame{};
        MeasuringStep();
    }
}

// Frames at time scale 0 have a frame time of 0: they do not advance the
// interval, and their rate (0 / 0) leaves the interval's mean undefined, so
// that interval changes nothing.
void DynamicDPI::MeasuringStep() {
    const engine::FrameTime& time = _context->GetRuntime().Time();
    const float dt = time.DeltaTime();
    _framesDrawnInTheInterval += 1.0f;
    _framesAccumulated += time.TimeScale() / dt;
    _timeLeft -= dt;
    if (_timeLeft > 0.0f) return;
    _currentFPS = _framesAccumulated / _framesDrawnInTheInterval;
    _framesAccumulated = 0.0f;
    _framesDrawnInTheInterval = 0.0f;
    _timeLeft = _updateInterval;
    Evaluate();
}

void DynamicDPI::Evaluate() {
    if (_currentFPS > _maxFps) {
        if (_currentRenderScale + _dampen <= _maxDPI) _pipeline->SetRenderScale(_pipeline->RenderScale() + _dampen);
    } else if (_currentFPS < _minFps) {
        if (_currentRenderScale - _dampen >= _minDPI) _pipeline->SetRenderScale(_pipeline->RenderScale() - _dampen);
    }
    _currentRenderScale = _pipeline->RenderScale();
}
