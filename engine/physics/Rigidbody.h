// Rigidbody: makes its object (with the colliders on it and on its children)
// a simulated body.
//
//  - Dynamic (isKinematic false): gravity, forces and contacts move it; after
//    every physics step its world pose is written to the transform. Moving
//    the transform yourself teleports the body (its velocity is kept).
//  - Kinematic: the body follows its transform every step and pushes dynamic
//    bodies out of its way; forces are ignored.
// Changing isKinematic (or any other field) at run time takes effect at the
// next physics step; a body switched to dynamic starts at rest, then the
// pending forces apply. AddForce and SetVelocity on a kinematic body do nothing.
//
// Disabling the body (or deactivating its object) takes it out of the world;
// enabled again, it starts at rest where its transform is.
//
// A rigid body needs at least one solid (non-trigger, non-mesh) collider to
// be simulated; without one it stays where its transform puts it.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

template <typename T> class TypeBuilder;

class PhysicsWorld;

namespace detail {
struct BodyProxy;
struct BulletWorld;
}

class Rigidbody final : public Component {
public:
    float mass = 1.0f;          // kilograms; values <= 0 are an error (1e-3 is used)
    float drag = 0.0f;          // linear damping per second (0 = none)
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = ConstraintsNone;  // RigidbodyConstraints bits

    static void Reflect(TypeBuilder<Rigidbody>& t);
    // World velocity in units/s as of the last step (or as set since).
    Vec3 Velocity() const { return _velocity; }
    void SetVelocity(const Vec3& velocity);
    // World angular velocity in radians/s.
    Vec3 AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vec3& velocity);
    // Applies a force or an impulse at the centre of mass, at the next physics
    // step (see ForceMode). Ignored (no error) while kinematic; a non-finite
    // force is logged and ignored.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Whether the simulation put the body to sleep (it rests); forces wake it.
    bool IsSleeping() const { return _sleeping; }

    const char* TypeName() const override { return "Rigidbody"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::BulletWorld;
    PhysicsWorld* _world = nullptr;
    detail::BodyProxy* _proxy = nullptr;

    Vec3 _velocity{0.0f};
    Vec3 _angularVelocity{0.0f};
    // Requests waiting for the next step.
    Vec3 _pendingVelocityChange{0.0f};
    Vec3 _pendingAcceleration{0.0f};
    bool _velocityWritten = false;  // SetVelocity/SetAngularVelocity since the last step
    bool _sleeping = false;
};

}  // namespace engine
