// CharacterController: a capsule moved only by Move, sliding along what it
// meets (our own collide-and-slide on convex sweeps).
//
// The capsule stands upright whatever the object's rotation; its centre is
// the transform's position plus `center` (rotated and scaled by the object).
// Move(displacement), in world units:
//   1. pushes the capsule out of anything it overlaps;
//   2. when it was grounded and moves sideways, lifts by up to stepOffset;
//   3. slides the horizontal part along walls (up to four slides);
//   4. lowers by the lift plus the downward part, landing on the floor.
// A lift is kept only where the capsule lands on walkable ground
// (slope <= slopeLimit) no more than stepOffset above its feet; otherwise the
// move is made again without it. Surfaces steeper than slopeLimit act as
// walls: the controller neither climbs them nor slides down them. It keeps
// skinWidth of clearance from what it touches, so it sits that far above the
// floor. Sweeps never pass through geometry, whatever the speed.
//
// It is a collider: queries hit it, triggers fire with it, dynamic bodies
// bounce off it. While moving it ignores triggers, colliders on layers its
// layer does not collide with, and colliders on its own object or below it
// (a carried item). It reacts to no force and pushes nothing itself; every
// collider it touches during a Move is reported once through
// OnControllerColliderHit to the components of its object, before Move
// returns.
//
// Changing height, radius or center (crouching) takes effect at the next Move.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

template <typename T> class TypeBuilder;

class CharacterController : public Collider {
public:
    float height = 2.0f;           // total capsule height, world units (before scale)
    float radius = 0.5f;
    Vec3 center{0.0f};             // capsule centre relative to the object's origin
    float stepOffset = 0.3f;       // tallest step climbed, world units
    float slopeLimit = 45.0f;      // steepest walkable slope, degrees
    float skinWidth = 0.08f;       // clearance kept from other colliders
    float minMoveDistance = 0.001f;  // shorter displacements are ignored

    static void Reflect(TypeBuilder<CharacterController>& t);
    // Moves by `displacement` (world units) with collisions; returns which
    // sides touched something. Does nothing (logged) while the controller is
    // not live, or for a non-finite displacement. A displacement shorter than
    // minMoveDistance does nothing and returns None (IsGrounded keeps its value).
    CollisionFlags Move(const Vec3& displacement);

    // Whether the last Move touched something below.
    bool IsGrounded() const { return _grounded; }
    CollisionFlags Flags() const { return _flags; }
    // Actual displacement of the last Move divided by the frame's delta time, units/s.
    Vec3 Velocity() const { return _velocity; }

    ColliderShape Shape() const override;
    const char* TypeName() const override { return "CharacterController"; }

private:
    friend class PhysicsWorld;
    bool _grounded = false;
    CollisionFlags _flags = CollisionFlags::None;
    Vec3 _velocity{0.0f};
    bool _inMove = false;
};

}  // namespace engine
