// Private to engine/physics: the Bullet objects behind PhysicsWorld and the
// proxies that tie colliders and rigid bodies to them. Never include this
// from a public header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class CharacterController;

namespace detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyProxy;

// Where a collider's shape lives in the Bullet world.
enum class Placement {
    None,        // nothing built (invalid shape)
    Standalone,  // its own btCollisionObject (static, trigger, mesh, or following a body)
    Compound,    // a child of its rigid body's compound shape
    Controller,  // a character controller's capsule object
};

// A built Bullet shape and the mesh data it points into.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
};

struct ColliderProxy {
    Collider* collider = nullptr;
    const SceneTransform* transform = nullptr;  // the collider's, kept for the per-query scan
    CharacterController* controller = nullptr;  // set for character controllers
    Placement placement = Placement::None;
    Placement wanted = Placement::None;  // what the last Refresh asked for
    BodyProxy* body = nullptr;       // the compound it is a child of
    Rigidbody* attached = nullptr;   // attached rigid body as of the last sync
    int childIndex = -1;
    BuiltShape built;
    std::unique_ptr<btCollisionObject> object;  // Standalone and Controller

    // What was built, to notice edits.
    ColliderShape desc;
    Vec3 scale{1.0f};
    bool trigger = false;
    int layer = 0;
    uint64_t seenVersion = 0;
    btTransform childLocal = btTransform::getIdentity();
    bool changeQueued = false;  // in BulletWorld::changed

    // The attached body and the scale as of `derivedVersion` (the transform's
    // world version) and `derivedEpoch` (BulletWorld::structureEpoch): they
    // change only with the hierarchy or the transform, which moves the world
    // version, or when bodies come and go.
    Rigidbody* derivedBody = nullptr;
    Vec3 derivedScale{1.0f};
    uint64_t derivedVersion = ~uint64_t{0};
    uint64_t derivedEpoch = ~uint64_t{0};
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    const SceneTransform* transform = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> members;
    bool rebuild = true;
    bool inWorld = false;
    bool kinematic = false;
    uint64_t seenVersion = 0;
    // Applied settings.
    float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f;
    bool useGravity = true;
    uint32_t constraints = 0;
    // Pose at the previous step (kinematic velocity) and velocity before the
    // current step (relative velocity of new contacts).
    btTransform stepPose = btTransform::getIdentity();
    bool hasStepPose = false;
    btVector3 velocityBefore{0, 0, 0};
    btVector3 angularBefore{0, 0, 0};
};

// userIndex of a Bullet object: which proxy its userPointer is.
enum : int { TagCollider = 1, TagBody = 2 };

// What the pair filter and the queries need to know about a Bullet object.
struct ObjectInfo {
    uint32_t layers = 0;
    bool trigger = false;
    bool moving = false;   // rigid body (any) or character controller
    bool dynamic = false;  // simulated rigid body
    SceneObject* owner = nullptr;  // the object its contacts belong to
};

struct BulletWorld;

// The colliders on one transform, told when it moves (the transform's change
// notice), so a step visits only the colliders that moved. Bodies are few and
// are all visited at every step.
struct TransformWatch final : TransformWatcher {
    BulletWorld* world = nullptr;
    SceneTransform* transform = nullptr;
    std::vector<ColliderProxy*> colliders;
    bool queued = false;  // in BulletWorld::moved
    void TransformMoved() override;
};

struct PairFilter : btOverlapFilterCallback {
    BulletWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// A pair of colliders that touched in a step.
struct PairKey {
    uint64_t a = 0, b = 0;  // instance ids, a < b
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct ContactRecord {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<std::pair<btVector3, btVector3>> points;  // world point, normal from b towards a
    std::vector<float> separations;
    btVector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
};

struct BulletWorld {
    explicit BulletWorld(const uint32_t* matrix);
    ~BulletWorld();

    // Bullet's default pools hold 4096 contact manifolds and 4096 collision
    // algorithms (3.6 MB, every page written when the pool is built) for
    // worlds far busier than a house, where a few dozen pairs touch at once.
    // Past the pool, Bullet allocates one by one, so a bigger world only
    // pays a little speed for it.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    const uint32_t* matrix;  // PhysicsWorld's collision matrix rows
    bool refilterAll = false;
    bool structureDirty = true;  // colliders or bodies registered or removed since the last full sync
    // Counts registrations and removals; a collider's attached body is looked
    // up again when it changes (see Refresh).
    uint64_t structureEpoch = 0;
    void StructureChanged() {
        structureDirty = true;
        ++structureEpoch;
    }

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    // Colliders whose fields changed since the last sync (change notices).
    std::vector<ColliderProxy*> changed;
    // Watched transforms, and those that moved since the last SyncPoses.
    std::unordered_map<const SceneTransform*, std::unique_ptr<TransformWatch>> watches;
    std::vector<TransformWatch*> moved;
    TransformWatch& WatchOf(SceneTransform& transform);
    // Drops the watch of `transform` once nothing of this world is on it.
    void ReleaseWatch(const SceneTransform& transform);
    std::vector<std::unique_ptr<BodyProxy>> bodies;

    std::map<PairKey, ContactRecord> triggerPairs;
    std::map<PairKey, ContactRecord> collisionPairs;

    ObjectInfo Info(const btCollisionObject* object) const;
    // The collider behind a Bullet object; `childIndex` picks a compound's child.
    ColliderProxy* Resolve(const btCollisionObject* object, int childIndex) const;
    // Mask of the layers any of `layers` collides with.
    uint32_t CollidingLayers(uint32_t layers) const;
    // Whether a query with this mask and trigger setting may report `proxy`
    // (by the object's current layer, so SetLayer counts before the next step).
    bool QueryAccepts(const ColliderProxy& proxy, uint32_t mask, bool triggers) const;

    // --- keeping Bullet in step with the scene --------------------------------
    // Each step: after registrations or removals every collider (fields,
    // layers, scale, parent bodies), else the colliders with a change notice;
    // then every body's settings.
    void SyncStructure();
    // Moved transforms, as their change notices tell (and what a move can
    // change: scale, parent body, the pose in a body's compound); with dt > 0,
    // kinematic velocities over the step.
    void SyncPoses(float dt);
    // Rebuilds one collider's placement if its fields, layer, scale or rigid body changed.
    void Refresh(ColliderProxy& proxy);
    void Detach(ColliderProxy& proxy);
    void Attach(ColliderProxy& proxy, Placement placement, Rigidbody* rb);
    void RebuildBody(BodyProxy& body);
    void ApplyBodySettings(BodyProxy& body);
    void RemoveBody(BodyProxy& body);
    BodyProxy* FindBody(const Rigidbody* rb) const;
    // The world pose of a collider's shape (its centre and rotation).
    btTransform ShapePose(const ColliderProxy& proxy) const;
    btTransform BodyPose(const Rigidbody& rb) const;
    void RefilterAll();
};

// Builds the Bullet shape for a description at a world scale; false if it
// cannot be built (the reason is logged, naming `who`).
bool BuildShape(const ColliderShape& desc, const Vec3& scale, BuiltShape& out, const std::string& who);

// One collider touched during a character controller's move.
struct ControllerContact {
    ColliderProxy* proxy = nullptr;
    Vec3 point{0.0f}, normal{0.0f}, moveDirection{0.0f};
    float moveLength = 0.0f;
};

// Moves a controller's capsule with collide-and-slide. Returns the flags,
// sets `newFeet` to the final transform position and fills `contacts`.
CollisionFlags MoveCapsule(BulletWorld& world, ColliderProxy& proxy, const Vec3& displacement, Vec3& newFeet,
                           std::vector<ControllerContact>& contacts);

}  // namespace detail
}  // namespace engine
