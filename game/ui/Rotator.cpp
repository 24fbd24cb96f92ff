/*
 * Turns its object a little each frame at a constant rate, and does nothing while the rate is
 * about zero.
 */
#include "game/ui/Rotator.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"

void Rotator::Reflect(engine::TypeBuilder<Rotator>& t) { t.Field("_rotation", &Rotator::_rotation); }

void Rotator::Update() {
    if (engine::math::Approximately(_rotation, engine::Vec3(0.0f))) return;
    // At 90 degrees per second a frame of 0.02 s turns it by 1.8 degrees.
    Transform().Rotate(_rotation * GetRuntime().Time().DeltaTime());
}
