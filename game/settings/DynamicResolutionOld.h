// DynamicResolutionOld: the older, self-contained render-scale adapter, for
// scenes that place it. Once every refreshResolutionTime seconds it smooths
// the frame time by one sample and steps the render scale by dampen: up above
// maxFps, down below minFps, within minDPI..maxDPI. The smoothed frame time
// starts at 0, so the first evaluation sees a very high rate.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class RenderPipelineSettings;
template <typename T> class TypeBuilder;
}  // namespace engine

class DynamicResolutionOld : public engine::Component {
public:
    const char* TypeName() const override { return "DynamicResolutionOld"; }
    static void Reflect(engine::TypeBuilder<DynamicResolutionOld>& t);

    float maxDPI = 1.0f;
    float minDPI = 0.55f;
    float dampen = 0.02f;
    float maxFps = 75.0f;
    float minFps = 50.0f;
    // The start value, then the last scale read back.
    float renderScale = 1.0f;
    // Seconds between evaluations.
    float refreshResolutionTime = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    void Evaluate();

    engine::RenderPipelineSettings* _pipeline = nullptr;  // the renderer's (an engine module)
    float timer = 0.0f;
    float deltaTime = 0.0f;
};
