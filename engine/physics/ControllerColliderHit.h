// ControllerColliderHit: one collider a CharacterController touched during
// Move, delivered to the components of the controller's object through
// OnControllerColliderHit while Move runs.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
class SceneObject;

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;    // what was hit
    Rigidbody* rigidbody = nullptr;  // its attached rigid body, or null
    Vec3 point{0.0f};                // world point of contact
    Vec3 normal{0.0f};               // world surface normal at the point
    // Unit direction of the part of the move that touched it: the horizontal
    // slide for walls and bumped objects, straight down for the floor.
    Vec3 moveDirection{0.0f};
    float moveLength = 0.0f;         // how far that part moved before the touch, world units

    // The hit object: its rigid body's object, or the collider's own object.
    SceneObject* Object() const;
};

}  // namespace engine
