/*
 * Finds the object a controller bumped into: the body's owner first, then the collider's, else
 * null.
 */
#include "engine/physics/ControllerColliderHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

SceneObject* ControllerColliderHit::Object() const {
    if (rigidbody) return &rigidbody->Owner();
    return collider ? &collider->Owner() : nullptr;
}

}  // namespace engine
