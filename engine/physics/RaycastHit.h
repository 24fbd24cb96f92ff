// RaycastHit: what a ray or sphere cast reports about the first thing it hit.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Vec3 point{0.0f};   // world point of contact on the hit surface
    Vec3 normal{0.0f};  // world surface normal at the point, facing the caster
    float distance = 0.0f;  // how far the ray (or the sphere's centre) travelled, world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, or null

    // The object that was hit: the object of the collider's rigid body, or the
    // collider's own object when it has none. Null for an empty hit.
    SceneObject* Object() const;
};

}  // namespace engine
