// Light: a light at its object's position shining along its object's
// forward. Lights while live. A flashlight is a Spot light on an object
// parented to the camera.
//
// Directional lights light everything in their culling mask from one
// direction; point and spot lights fade to nothing at `range` metres. A spot
// light's cone is `spotAngle` degrees wide (full angle), soft over its outer
// fifth. Each draw takes the nearest lights up to the quality level's count.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/LayerMask.h"

namespace engine {

template <typename T> class TypeBuilder;

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LayerMask cullingMask = LayerMask::Everything();

    const char* TypeName() const override { return "Light"; }
    static void Reflect(TypeBuilder<Light>& t);

    // The light as the renderer takes it, posed by the object's transform.
    LightData Data() const;
};

}  // namespace engine
