/*
 * Exposes a light's settings to reflection and combines them with the object's current position
 * and forward into a LightData. Data() builds a new value on each call, so a later move or edit
 * shows only in the next one.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
    t.Field("cullingMask", &Light::cullingMask);
}

LightData Light::Data() const {
    LightData d;
    d.type = type;
    d.position = Transform().Position();
    d.direction = Transform().Forward();
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    d.cullingMask = cullingMask.value;
    return d;
}

}  // namespace engine
