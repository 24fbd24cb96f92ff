/*
 * Checks that a character move may run now, then leaves the sweep, the state update and the hit
 * reports to PhysicsWorld::MoveController. The world writes velocity, flags and grounded state
 * back as a friend class, so nothing here sets them.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Field("height", &CharacterController::height);
    t.Field("radius", &CharacterController::radius);
    t.Field("center", &CharacterController::center);
    t.Field("stepOffset", &CharacterController::stepOffset);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("skinWidth", &CharacterController::skinWidth);
    t.Field("minMoveDistance", &CharacterController::minMoveDistance);
}

CollisionFlags CharacterController::Move(const Vec3& displacement) {
    if (!IsLive()) {
        Log::Error("CharacterController on '" + Owner().Path() + "': Move while the controller is not enabled");
        return CollisionFlags::None;
    }
    // MoveController runs the hit callbacks before it returns, so a callback calling Move would
    // start a second move inside the first; the flag turns that into a logged no-op.
    if (_inMove) {
        Log::Error("CharacterController on '" + Owner().Path() + "': Move called from its own collision report");
        return CollisionFlags::None;
    }
    _inMove = true;
    const CollisionFlags flags = PhysicsWorld::Of(GetRuntime()).MoveController(*this, displacement);
    _inMove = false;
    return flags;
}

ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

}  // namespace engine
