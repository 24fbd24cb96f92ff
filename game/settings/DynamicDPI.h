// DynamicDPI: keeps the frame rate on weak phones by adapting the render
// scale (the fraction of the screen resolution the 3D view is drawn at). Every
// half second it takes the mean frame rate of the interval: below _minFps it
// lowers the scale by _dampen, above _maxFps it raises it, between _minDPI
// and _maxDPI. The bounds are tested against the scale recorded at the
// previous evaluation, while the step is applied to the pipeline's actual one.
//
// A plain object owned by the settings screen, whose component hosts the
// measuring routine; the screen resets and reactivates it on every quality
// change. It acts on the render pipeline that is current when it activates.
#pragma once

#include "engine/core/Routine.h"

namespace engine {
class Component;
class RenderPipelineSettings;
}  // namespace engine

class DynamicDPI {
public:
    // `context`: the component that runs the measuring routine.
    explicit DynamicDPI(engine::Component& context);

    // Takes the current pipeline and its render scale, and starts measuring.
    // Fails (logged, nothing started) when the runtime has no renderer.
    void Activate();
    // Stops measuring and restores the render scale found at the last activation.
    void Reset();

    float CurrentFPS() const { return _currentFPS; }
    bool IsAdapting() const { return bool(_countdown); }

private:
    engine::Routine Measuring();
    void MeasuringStep();
    void Evaluate();

    engine::Component* _context;  // the component that owns this object
    float _minFps = 48.0f;
    float _maxFps = 55.0f;
    float _minDPI = 0.45f;
    float _maxDPI = 1.0f;
    float _dampen = 0.02f;
    float _defaultRenderScale = 1.0f;
    float _currentRenderScale = 1.0f;
    float _updateInterval = 0.5f;
    float _framesAccumulated = 0.0f;
    float _framesDrawnInTheInterval = 0.0f;
    float _timeLeft = 0.0f;
    float _currentFPS = 0.0f;
    engine::RoutineHandle _countdown;
    engine::RenderPipelineSettings* _pipeline = nullptr;  // the renderer's (an engine module)
};
