/*
 * Moves its object part of the way towards a target's position and rotation in each LateUpdate.
 */
#include "game/player/CameraFollower.h"

#include "engine/core/SceneTransform.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"

void CameraFollower::Reflect(engine::TypeBuilder<CameraFollower>& t) {
    t.Field("_target", &CameraFollower::_target);
    t.Field("_lerpRate", &CameraFollower::_lerpRate);
}

void CameraFollower::LateUpdate() {
    if (!_target) return;
    // At rate 10 a 0.02 s frame closes a fifth of the gap; from 0.1 s the clamp lands exactly on
    // target.
    const float t = engine::math::Clamp01(Time().DeltaTime() * _lerpRate);
    engine::SceneTransform& self = Transform();
    self.SetPositionAndRotation(engine::math::Lerp(self.Position(), _target->Position(), t),
                                engine::math::Lerp(self.Rotation(), _target->Rotation(), t));
}
