/*
 * Bounds the render scale and light count, and derives a comparison copy with its shortcut fields
 * overridden.
 */
#include "engine/render/RenderPipelineSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderPipelineSettings::SetRenderScale(float scale) {
    // NaN compares false with both bounds, so clamp would let it through; the previous scale
    // stays.
    if (std::isnan(scale)) return;
    _renderScale = std::clamp(scale, MinRenderScale, MaxRenderScale);
}

void RenderPipelineSettings::SetMaxLightsPerObject(int count) { _maxLights = std::clamp(count, 0, 8); }

RenderPipelineSettings RenderPipelineSettings::WithoutShortcuts() const {
    // Render scale and light cap carry over unchanged.
    RenderPipelineSettings plain = *this;
    plain._prepass = DepthPrepass::All;
    plain._lightsByContribution = false;
    plain._mergeStatic = false;
    return plain;
}

}  // namespace engine
