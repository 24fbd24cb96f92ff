/*
 * Finds the object behind a contact, preferring the rigid body's owner; null when both pointers
 * are null.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

SceneObject* Collision::Object() const {
    if (rigidbody) return &rigidbody->Owner();
    return collider ? &collider->Owner() : nullptr;
}

}  // namespace engine
