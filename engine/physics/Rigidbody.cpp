/*
 * Collects requests for a simulated body and leaves applying them to the physics step. Velocity
 * setters overwrite the stored value and raise a shared flag, while forces add up in two sums
 * already divided by mass. Enabling registers the body with the runtime's physics world; disabling
 * unregisters it and drops whatever was queued.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (isKinematic) return;
    _velocity = velocity;
    _velocityWritten = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (isKinematic) return;
    _angularVelocity = velocity;
    _velocityWritten = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
        Log::Error("Rigidbody on '" + Owner().Path() + "': AddForce: the force is not finite");
        return;
    }
    // A zero, negative or NaN mass becomes 1e-3, which keeps the divisions below defined.
    const float m = mass > 0.0f ? mass : 1e-3f;
    switch (mode) {
        // Mass is read at the call, so editing it before the step does not rescale this share:
        // force 10 at mass 2 adds 5.
        case ForceMode::Force: _pendingAcceleration += force / m; break;
        case ForceMode::Acceleration: _pendingAcceleration += force; break;
        case ForceMode::Impulse: _pendingVelocityChange += force / m; break;
        case ForceMode::VelocityChange: _pendingVelocityChange += force; break;
    }
}

void Rigidbody::OnEnable() {
    _world = &PhysicsWorld::Of(GetRuntime());
    _world->Register(*this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->Unregister(*this);
    // Re-enabled (a respawn), the body starts at rest.
    _velocity = _angularVelocity = _pendingVelocityChange = _pendingAcceleration = Vec3(0.0f);
    // Reset with the vectors so no earlier write request outlives the disable.
    _velocityWritten = false;
    _sleeping = false;
}

}  // namespace engine
