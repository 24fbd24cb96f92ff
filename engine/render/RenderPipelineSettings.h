// RenderPipelineSettings: the settings object of one quality level's render
// pipeline. The game's dynamic resolution reads and writes its render scale
// directly: the 3D view is drawn into an offscreen target of
// round(window size x renderScale) pixels (at least 1 x 1) and stretched to
// the window; the 2D overlay is always drawn at full resolution.
#pragma once

namespace engine {

// Which opaque draws lay down their depth in a pass of their own before the
// opaque surfaces are shaded, so that a pixel hidden by a later draw is not
// shaded first. Opaque draws go near to far, so the depth test already
// rejects most hidden pixels; the pass pays only for what is drawn before a
// surface that hides it.
enum class DepthPrepass {
    None,
    Occluders,  // the draws whose bounding sphere spans much of the view
    All,        // every opaque draw
};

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

    // The shortcuts below leave the picture as it is, within a small
    // per-pixel tolerance (the render comparison test holds them to it).
    // A copy with every one of them off draws the plain way: the reference
    // that test and the benchmark's levers measure against.
    RenderPipelineSettings WithoutShortcuts() const;

    // Default None: measured on the house, no class of draw paid for it.
    DepthPrepass Prepass() const { return _prepass; }
    void SetPrepass(DepthPrepass prepass) { _prepass = prepass; }

    // On: each draw's lights are chosen by what they can add to its world
    // box (LightSelection::SelectForBox); off: the nearest whose range
    // reaches its bounding sphere (LightSelection::Select).
    bool LightsByContribution() const { return _lightsByContribution; }
    void SetLightsByContribution(bool on) { _lightsByContribution = on; }

    // On: static instances of one material and occlusion cell are drawn as
    // one merged mesh (StaticBatches); off: each on its own. Default off:
    // measured on the house under software GL, the merges drew fewer draws
    // but no faster (docs/benchmarks.md); a driver with a dearer draw call
    // may gain from it.
    bool MergesStatic() const { return _mergeStatic; }
    void SetMergeStatic(bool on) { _mergeStatic = on; }


private:
    float _renderScale = 1.0f;
    bool _lightsByContribution = true;
    bool _mergeStatic = false;
    int _maxLights = 4;
    DepthPrepass _prepass = DepthPrepass::None;
};

}  // namespace engine
