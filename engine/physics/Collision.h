// Collision: what OnCollisionEnter receives when a dynamic body starts
// touching something (or something starts touching it).
//
// Every field describes the other side, seen from the receiver: `collider` is
// the other collider, `relativeVelocity` is the other side's velocity minus
// the receiver's, measured just before the step in which they met (so a body
// dropped from height h onto the floor reports about sqrt(2 g h)).
#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};   // world position of the contact
    Vec3 normal{0.0f};  // world normal, pointing from the other collider towards the receiver
    float separation = 0.0f;  // signed distance between the surfaces (negative: overlapping)
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's attached rigid body, or null
    Collider* thisCollider = nullptr;   // the receiver's own collider in this contact
    Vec3 relativeVelocity{0.0f};        // units/s, other minus receiver
    std::vector<ContactPoint> contacts; // at least one

    // The other object: its rigid body's object, or the collider's own object.
    SceneObject* Object() const;
};

}  // namespace engine
