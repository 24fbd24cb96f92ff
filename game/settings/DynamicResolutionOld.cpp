/*
 * Steers the pipeline's render scale by a smoothed frame rate. Start caches the current pipeline
 * and applies the configured scale; Update counts down and calls Evaluate, which steps the scale.
 * Without a renderer the pipeline pointer stays null, and Update does nothing.
 */
#include "game/settings/DynamicResolutionOld.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"

void DynamicResolutionOld::Reflect(engine::TypeBuilder<DynamicResolutionOld>& t) {
    t.Field("maxDPI", &DynamicResolutionOld::maxDPI);
    t.Field("minDPI", &DynamicResolutionOld::minDPI);
    t.Field("dampen", &DynamicResolutionOld::dampen);
    t.Field("maxFps", &DynamicResolutionOld::maxFps);
    t.Field("minFps", &DynamicResolutionOld::minFps);
    t.Field("renderScale", &DynamicResolutionOld::renderScale);
    t.Field("refreshResolutionTime", &DynamicResolutionOld::refreshResolutionTime);
}

void DynamicResolutionOld::Start() {
    auto* renderer = GetRuntime().GetModule<engine::Renderer>();
    if (!renderer) {
        engine::Log::Error("DynamicResolutionOld on " + Owner().Name() +
                           ": no render pipeline with a render scale; the render scale is not adapted");
        return;
    }
    _pipeline = &renderer->CurrentPipeline();
    _pipeline->SetRenderScale(renderScale);
}

void DynamicResolutionOld::Update() {
    if (!_pipeline) return;
    timer -= Time().DeltaTime();
    // The timer starts at 0, so the first frame with a positive delta time evaluates at once.
    if (timer < 0.0f) {
        Evaluate();
        timer = refreshResolutionTime;
    }
}

// One smoothing sample per evaluation, not per frame.
void DynamicResolutionOld::Evaluate() {
    // Each sample closes a tenth of the gap: from 0, a frame of 0.02 s gives 0.002 s, a rate of
    // 500.
    deltaTime += (Time().DeltaTime() - deltaTime) * 0.1f;
    const float rate = 1.0f / deltaTime;
    if (rate > maxFps && renderScale < maxDPI) _pipeline->SetRenderScale(_pipeline->RenderScale() + dampen);
    if (rate < minFps && renderScale > minDPI) _pipeline->SetRenderScale(_pipeline->RenderScale() - dampen);
    // Read back rather than computed, so the next bounds test uses what the pipeline reports.
    renderScale = _pipeline->RenderScale();
}
