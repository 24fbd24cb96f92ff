// SceneLighting: a scene's lighting set-up (ambient trilight, fog, sky), as a
// component so scene files can carry it. When it becomes live it writes its
// values into the Renderer's RenderSettings; the last one enabled wins. Code
// that changes lighting at run time (the game's settings for dark mode)
// writes RenderSettings directly afterwards.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

template <typename T> class TypeBuilder;

class SceneLighting : public Component {
public:
    // The same members as RenderSettings, flat so scenes set them by name.
    Color ambientSkyColor{0.9f, 0.9f, 0.9f, 1.0f};
    Color ambientEquatorColor{0.2f, 0.2f, 0.2f, 1.0f};
    Color ambientGroundColor{0.6f, 0.6f, 0.6f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    Color skyTopColor{0.22f, 0.30f, 0.45f, 1.0f};
    Color skyHorizonColor{0.55f, 0.58f, 0.62f, 1.0f};
    Color skyBottomColor{0.18f, 0.17f, 0.16f, 1.0f};

    static void Reflect(TypeBuilder<SceneLighting>& t);
    // Writes these values into the renderer's settings (if the runtime has a renderer).
    void Apply();

protected:
    void OnEnable() override { Apply(); }
};

}  // namespace engine
