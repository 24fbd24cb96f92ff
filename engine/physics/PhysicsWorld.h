// PhysicsWorld: the engine module that owns the simulation, answers physics
// queries and delivers contacts.
//
// Each physics step (OnFixedStep, after every FixedUpdate) it
//   1. takes in what changed: colliders and bodies enabled or disabled, moved
//      transforms (static colliders, kinematic bodies and teleports), edited
//      fields, queued forces;
//   2. simulates one step of `dt` seconds;
//   3. writes dynamic bodies' poses to their transforms;
//   4. derives contacts by comparing this step's touching pairs with the
//      last step's and delivers, in that order, OnTriggerExit, OnTriggerEnter
//      and OnCollisionEnter.
//
// Contact rules:
//  - A trigger pair (one side a trigger) reports enter and exit when at least
//    one side moves: a rigid body (dynamic or kinematic) or a character
//    controller. Two colliders without either never report.
//  - OnCollisionEnter reports solid pairs in which a dynamic body takes part.
//  - Each message goes to the components of both colliders' objects, and also
//    to the object of each collider's rigid body when that is another object.
//  - A collider that stops being live (disabled, deactivated, destroyed)
//    leaves its pairs silently: no exit is sent for it. If it becomes live
//    again while still overlapping, the enter comes again.
//  - Messages are delivered after the step, each only while both colliders
//    are still live; a component deactivated or destroyed by an earlier
//    callback gets nothing more.
//
// Layers: a 32 x 32 symmetric collision matrix, all true by default. Pairs of
// colliders on layers that do not collide neither touch nor report.
//
// Queries take a layer mask (bit n = layer n), a trigger interaction and
// report the nearest hit. They see colliders where their transforms are now
// (moves, scale changes, enabling and disabling made since the last step are
// taken in first); edits of collider fields count from the next step. Rules:
//  - A ray that starts inside a collider does not hit that collider.
//  - A sphere cast does not hit colliders the sphere already overlaps where it
//    starts (for a mesh collider: the triangles it overlaps).
//  - A zero direction, a zero or negative distance, a negative radius or a
//    non-finite input report no hit (a negative radius is also logged). Distances above 10,000 units are
//    clamped to 10,000.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Module.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
class Runtime;

namespace detail {
struct BulletWorld;
}

class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's physics world, added as a module on first use.
    static PhysicsWorld& Of(Runtime& runtime);

    int Order() const override { return OrderPhysics; }
    void OnFixedStep(Runtime& runtime, float dt) override;

    // --- project settings ------------------------------------------------------
    // Units/s², (0, -9.81, 0) by default.
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);
    // Whether queries with QueryTriggerInteraction::UseGlobal hit triggers (default true).
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    // Sets whether layers a and b (0..31) collide, both ways. Out-of-range layers are logged.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    // The layers that layer `layer` collides with, as a mask.
    uint32_t CollisionMask(int layer) const;

    // --- queries -----------------------------------------------------------------
    // Casts a ray from `origin` along `direction` (any length; normalised here)
    // for at most `maxDistance` units. Returns whether something was hit and
    // fills `hit` (optional) with the nearest hit.
    bool Raycast(const Vec3& origin, const Vec3& direction,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = AllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                 RaycastHit* hit = nullptr);
    // Sweeps a sphere of `radius` from `origin` along `direction` for at most
    // `maxDistance` units; `hit->distance` is how far its centre travelled.
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                    float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = AllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                    RaycastHit* hit = nullptr);
    // Whether a sphere overlaps (or touches) any collider.
    bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = AllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the sphere overlaps or touches, each once, in no particular order.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Takes in moved transforms and newly enabled or disabled colliders now.
    // Queries and controller moves do this themselves; steps take in everything.
    void SyncTransforms();
    // Number of colliders and rigid bodies taking part (for tests and stats).
    int ColliderCount() const;
    int BodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // Used by Collider's change notice: its fields are read again at the next step.
    void ColliderChanged(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    CollisionFlags MoveController(CharacterController& controller, const Vec3& displacement);

    void Simulate(float dt);
    void DeliverContacts();
    bool HitsTriggers(QueryTriggerInteraction triggers) const;

    std::unique_ptr<detail::BulletWorld> _impl;
    uint32_t _collisionMatrix[32];
    bool _queriesHitTriggers = true;
};

}  // namespace engine
