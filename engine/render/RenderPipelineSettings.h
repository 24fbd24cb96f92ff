// RenderPipelineSettings: the settings object of one quality level's render
// pipeline. The game's dynamic resolution reads and writes its render scale
// directly: the 3D view is drawn into an offscreen target of
// round(window size x renderScale) pixels (at least 1 x 1) and stretched to
// the window; the 2D overlay is always drawn at full resolution.
#pragma once

namespace engine {

class RenderPipelineSettings {
public:
    static constexpr float MinRenderScale = 0.1f;
    static constexpr float MaxRenderScale = 2.0f;

    float RenderScale() const { return _renderScale; }
    // Clamped to [0.1, 2]. Takes effect at the next frame drawn.
    void SetRenderScale(float scale);

    // Most lights that shade one draw (directional first, then the nearest
    // point and spot lights). Clamped to [0, 8].
    int MaxLightsPerObject() const { return _maxLights; }
    void SetMaxLightsPerObject(int count);

private:
    float _renderScale = 1.0f;
    int _maxLights = 4;
};

}  // namespace engine
