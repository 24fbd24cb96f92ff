/*
 * Sends a displaced object back to its parent's origin with two tweens, keeping it kinematic and
 * _inProcess set meanwhile.
 */
#include "game/world/FallingObject.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"

void FallingObject::Reflect(engine::TypeBuilder<FallingObject>& t) {
    t.Field("_inProcess", &FallingObject::_inProcess);
    t.Method("GetBack", &FallingObject::GetBack);
}

void FallingObject::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (!_rigidbody) engine::Log::Error("FallingObject on '" + Owner().Path() + "' has no Rigidbody");
}

void FallingObject::GetBack() {
    if (_inProcess) return;
    const engine::Vec3 local = Transform().LocalPosition();
    // Compares the squared distance, so 1e-10 means 0.00001 units from home. Rotation is not
    // looked at.
    if (glm::dot(local, local) < 1e-10f) return;
    _inProcess = true;
    // Physics must let go first, or gravity and contacts would work against the tweens.
    if (_rigidbody) _rigidbody->isKinematic = true;
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    _rotateBack = tweens.LocalRotate(Transform(), engine::Vec3(0.0f), 0.25f, engine::RotateMode::Shortest);
    // The move is the longer of the two, 0.5 s against 0.25 s, so its completion ends the whole
    // return.
    _moveBack = tweens.LocalMove(Transform(), engine::Vec3(0.0f), 0.5f).OnComplete([this] { _inProcess = false; });
}

void FallingObject::Push() {
    engine::Log::Error("FallingObject.Push is not implemented ('" + Owner().Path() + "')");
}
