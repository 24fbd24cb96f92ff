// RenderSettings: the scene-wide look of the 3D view: the ambient light as
// three colours (sky from above, equator from the side, ground from below,
// blended by the surface normal), fog, and the skybox gradient a camera that
// clears to the skybox shows.
//
// Fog is distance fog from the camera: fogged = lerp(fogColor, lit, f) with
//   Exponential         f = exp(-density * d)
//   ExponentialSquared  f = exp(-(density * d)^2)
// where d is the distance in metres. The skybox is fogged too when fog is on
// (its horizon fades to the fog colour), so fogged scenes have no seam.
#pragma once

#include "engine/math/Math.h"

namespace engine {

enum class FogMode { Exponential, ExponentialSquared };

struct RenderSettings {
    Color ambientSkyColor{0.9f, 0.9f, 0.9f, 1.0f};
    Color ambientEquatorColor{0.2f, 0.2f, 0.2f, 1.0f};
    Color ambientGroundColor{0.6f, 0.6f, 0.6f, 1.0f};
    // Multiplies the three ambient colours.
    float ambientIntensity = 1.0f;

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;  // per metre
    FogMode fogMode = FogMode::Exponential;

    Color skyTopColor{0.22f, 0.30f, 0.45f, 1.0f};
    Color skyHorizonColor{0.55f, 0.58f, 0.62f, 1.0f};
    Color skyBottomColor{0.18f, 0.17f, 0.16f, 1.0f};
};

}  // namespace engine
