/*
 * Keeps a Bullet dynamics world in step with the scene's colliders and rigid bodies. SyncStructure
 * hands colliders to Refresh, which compares their current fields with what was last built and, on
 * a difference, runs Detach, BuildShape and Attach. A solid, non-mesh collider of a registered
 * rigid body joins that body's members and flags it, and RebuildBody later gathers the members
 * into one compound shape; other valid colliders get a collision object of their own. SyncPoses
 * carries moved transforms over and derives kinematic velocities. Bullet objects lead back to
 * their proxies through user pointer and user index, which Info, Resolve and the pair filter rely
 * on.
 */
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"

namespace engine::detail {

namespace {

// Exact comparison, so any edit of a field counts. The vertices are compared as a handle and not
// element by element; a mesh edited in place shows up through meshVersion.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.vertices == b.vertices &&
           a.meshVersion == b.meshVersion && a.valid == b.valid;
}

bool NearlySame(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-6f))); }

// The limit is on squared length, so 1e-10 means 1e-5 units of distance. The outer abs on the dot
// product is needed because q and -q are the same rotation and give a dot of -1.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

std::string Who(const Collider& c) { return std::string(c.TypeName()) + " on '" + c.Owner().Path() + "'"; }

// Bullet's per-second damping factor for a drag coefficient: v *= (1 - d)^dt ~ v * (1 - drag dt).
float Damping(float drag) { return drag <= 0.0f ? 0.0f : std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

}  // namespace

// --- shapes ----------------------------------------------------------------------

bool BuildShape(const ColliderShape& desc, const Vec3& scale, BuiltShape& out, const std::string& who) {
    // Starts from an empty result, so a refused description leaves no old shape behind in out.
    out = BuiltShape{};
    // A mirrored object has a negative scale, which would turn extents and radii negative. Only
    // the mesh case uses the signed scale, since mirroring its vertices is meaningful.
    const Vec3 s = glm::abs(scale);
    switch (desc.kind) {
        case ColliderShape::Kind::Box: {
            if (desc.size.x < 0 || desc.size.y < 0 || desc.size.z < 0) {
                Log::Error(who + ": size must not be negative");
                return false;
            }
            // Bullet takes half extents: a size of 2 at scale 3 gives 3. The floor of 1e-3 keeps a
            // flat box, with a size or scale of 0 on one axis, from losing its volume.
            const Vec3 half = glm::max(desc.size * 0.5f * s, Vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box, so it must stay below the smallest half
            // extent. A half extent of 0.02 gets a margin of 0.01; from 0.08 upwards the cap of
            // 0.04 applies.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            out.shape = std::move(box);
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            if (desc.radius < 0) {
                Log::Error(who + ": radius must not be negative");
                return false;
            }
            // A sphere cannot be stretched, so the largest scale component wins: radius 0.5 at
            // scale (1, 2, 1) becomes 1.
            out.shape = std::make_unique<btSphereShape>(std::max(desc.radius * std::max({s.x, s.y, s.z}), 1e-4f));
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            if (desc.radius < 0 || desc.height < 0) {
                Log::Error(who + ": radius and height must not be negative");
                return false;
            }
            // A bad direction is reported but still builds a capsule along Y, unlike a negative
            // size, which refuses the shape. The axis must be in range before it indexes the scale
            // below.
            int axis = desc.direction;
            if (axis < 0 || axis > 2) {
                Log::Error(who + ": direction " + std::to_string(axis) + " is not 0 (X), 1 (Y) or 2 (Z); using Y");
                axis = 1;
            }
            // The radius scales with the larger of the two components across the axis, the height
            // with the component along it.
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            const float r = std::max(desc.radius * across, 1e-4f);
            // The description's height includes both caps, while Bullet wants only the distance
            // between the cap centres. Height 2 with radius 0.5 leaves 1; height 1 leaves 0, so
            // the caps meet and a plain sphere is built instead.
            const float cylinder = desc.height * s[axis] - 2.0f * r;
            if (cylinder <= 1e-5f) {
                out.shape = std::make_unique<btSphereShape>(r);
            } else if (axis == 0) {
                out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            } else if (axis == 1) {
                out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            } else {
                out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            return true;
        }
        case ColliderShape::Kind::Mesh: {
            // Too little data for one triangle fails without a log entry, unlike the negative
            // sizes above.
            if (!desc.vertices || !desc.indices || desc.indices->size() < 3) return false;
            out.meshVertices.reserve(desc.vertices->size());
            // Bullet reads mesh data through raw pointers and does not copy it, so the scaled
            // vertices and the indices are kept in out. Neither vector may be resized while the
            // shape exists.
            for (const Vec3& v : *desc.vertices) out.meshVertices.push_back(ToBt(v * scale));
            out.meshIndices.assign(desc.indices->begin(), desc.indices->end());
            // Three indices make a triangle and the division drops leftovers, so 7 indices give 2
            // triangles. The vertex stride is that of btVector3, which has a fourth, padding
            // component.
            out.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(out.meshIndices.size() / 3), out.meshIndices.data(), int(3 * sizeof(int)),
                int(out.meshVertices.size()), &out.meshVertices[0][0], int(sizeof(btVector3)));
            out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
            return true;
        }
    }
    return false;
}

// --- the world -------------------------------------------------------------------

BulletWorld::BulletWorld(const uint32_t* m) : matrix(m) {
    // The filter needs its world before the first object is added, because Bullet asks it as pairs
    // form.
    filter.world = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Bullet refreshes the bounding box of every object at every step unless
    // told otherwise; only awake objects move by themselves here (static
    // colliders sleep, and SyncPoses refreshes the box of one that was moved).
    world.setForceUpdateAllAabbs(false);
}

// The proxies own the Bullet objects and, being declared after the world, are destroyed before it.
// Everything is taken out first so that the world does not tear down with pointers to freed
// objects.
BulletWorld::~BulletWorld() {
    for (auto& b : bodies) RemoveBody(*b);
    for (auto& c : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
}

// For a body the layers are the union over its members, and the owner is the body's object. A
// trigger or mesh attached to a body reports that same owner, which is how the pair filter keeps a
// body from meeting its own colliders. An object with an unknown tag keeps a null owner.
ObjectInfo BulletWorld::Info(const btCollisionObject* o) const {
    ObjectInfo info;
    if (o->getUserIndex() == TagCollider) {
        const auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
        info.layers = 1u << p->collider->Layer();  // live: a layer change counts at once
        info.trigger = p->trigger;
        info.moving = p->controller || p->attached;
        info.owner = p->attached ? &p->attached->Owner() : &p->collider->Owner();
    } else if (o->getUserIndex() == TagBody) {
        const auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
        for (const ColliderProxy* m : b->members) info.layers |= 1u << m->collider->Layer();
        info.moving = true;
        info.dynamic = !b->kinematic;
        info.owner = &b->rb->Owner();
    }
    return info;
}

// RebuildBody adds compound children in the order of members, so a child index is also an index
// into members. An index out of range, such as -1, falls back to the first member; a body without
// members gives null.
ColliderProxy* BulletWorld::Resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == TagCollider) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() == TagBody) {
        const auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
        if (b->members.empty()) return nullptr;
        if (childIndex >= 0 && childIndex < int(b->members.size())) return b->members[size_t(childIndex)];
        return b->members.front();
    }
    return nullptr;
}

// Each set bit selects a row of the matrix and the rows are combined: layers 0 and 2 give
// matrix[0] | matrix[2].
uint32_t BulletWorld::CollidingLayers(uint32_t layers) const {
    uint32_t out = 0;
    for (int i = 0; i < 32; ++i)
        if ((layers >> i) & 1u) out |= matrix[i];
    return out;
}

bool BulletWorld::QueryAccepts(const ColliderProxy& p, uint32_t mask, bool triggers) const {
    return ((mask >> p.collider->Layer()) & 1u) && (triggers || !p.trigger);
}

// Only the rows for a's layers are read, so the answer is independent of the order of the pair
// only while the matrix is symmetric. A kinematic body against a static wall is refused, as
// neither is simulated, but the same body against a static trigger is kept. For a compound, one
// colliding member layer is enough to let the whole pair through.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ObjectInfo ia = world->Info(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ObjectInfo ib = world->Info(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!ia.owner || !ib.owner || ia.owner == ib.owner) return false;
    if (!(world->CollidingLayers(ia.layers) & ib.layers)) return false;
    if (!ia.moving && !ib.moving) return false;  // two static colliders never interact
    if (ia.trigger || ib.trigger) return true;
    return ia.dynamic || ib.dynamic;  // solid contacts matter only for simulated bodies
}

// Null also when the rigid body has no proxy at the moment; Refresh then treats the collider as
// having no body.
BodyProxy* BulletWorld::FindBody(const Rigidbody* rb) const { return rb ? rb->_proxy : nullptr; }

// Scale is left out, since a Bullet transform is rigid; it is built into the shapes instead.
btTransform BulletWorld::BodyPose(const Rigidbody& rb) const {
    const SceneTransform& t = rb.Transform();
    return btTransform(ToBt(glm::normalize(t.Rotation())), ToBt(t.Position()));
}

// The centre goes through the full transform and so follows scale and rotation. Mesh vertices are
// already in the object's local space, so a mesh has no centre offset.
btTransform BulletWorld::ShapePose(const ColliderProxy& p) const {
    const SceneTransform& t = p.collider->Transform();
    const Vec3 center = p.desc.kind == ColliderShape::Kind::Mesh ? Vec3(0.0f) : p.desc.center;
    // A character controller's capsule stays upright.
    const Quat rotation = p.controller ? math::Identity() : glm::normalize(t.Rotation());
    return btTransform(ToBt(rotation), ToBt(t.TransformPoint(center)));
}

// Works out where the collider belongs and returns early if that is what was last asked for.
// Otherwise the old placement is torn down completely and a new one is built; nothing is patched
// in place.
void BulletWorld::Refresh(ColliderProxy& p) {
    Collider& c = *p.collider;
    const ColliderShape desc = c.Shape();
    // Scale and parent body need a walk up the hierarchy, so they are looked up again only when
    // the transform's version or the structure epoch has moved on.
    if (p.derivedVersion != p.transform->WorldVersion() || p.derivedEpoch != structureEpoch) {
        p.derivedScale = c.Transform().LossyScale();
        p.derivedBody = p.controller ? nullptr : c.AttachedRigidbody();
        p.derivedVersion = p.transform->WorldVersion();
        p.derivedEpoch = structureEpoch;
    }
    const Vec3 scale = p.derivedScale;
    const bool trigger = p.controller ? false : c.isTrigger;
    const int layer = std::clamp(c.Layer(), 0, 31);
    Rigidbody* rb = p.derivedBody;
    if (rb && !FindBody(rb)) rb = nullptr;
    // Examples: a box under a registered rigid body goes into the compound; the same box as a
    // trigger, or a mesh, becomes a separate object that follows the body; an invalid description
    // is not placed at all.
    Placement want = Placement::None;
    if (desc.valid) {
        if (p.controller) {
            want = Placement::Controller;
        } else if (rb && !trigger && desc.kind != ColliderShape::Kind::Mesh) {
            want = Placement::Compound;
        } else {
            want = Placement::Standalone;
        }
    }
    const bool same = p.wanted == want && SameShape(p.desc, desc) && NearlySame(p.scale, scale) &&
                      p.trigger == trigger && p.layer == layer && p.attached == rb &&
                      (want != Placement::Compound || (p.body && p.body->rb == rb));
    if (same) return;
    // Must come before the assignments below, because Detach clears attached.
    Detach(p);
    p.wanted = want;
    p.desc = desc;
    p.scale = scale;
    p.trigger = trigger;
    p.layer = layer;
    p.attached = rb;
    if (want == Placement::None) return;
    // The wanted state is already stored here, so a Standalone or Controller shape that fails to
    // build counts as unchanged and is not tried and logged again until something about it
    // changes.
    if (!BuildShape(desc, scale, p.built, Who(c))) return;
    Attach(p, want, rb);
}

// Undoes either kind of placement and does nothing harmful on a collider that has none. The built
// shape is released last, after the object or body using it has left the world. A body that loses
// a member stays out of the world until RebuildBody runs.
void BulletWorld::Detach(ColliderProxy& p) {
    if (p.object) {
        world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    if (p.body) {
        BodyProxy& b = *p.body;
        RemoveBody(b);  // its compound still points at this shape
        std::erase(b.members, &p);
        b.rebuild = true;
        p.body = nullptr;
    }
    p.placement = Placement::None;
    p.attached = nullptr;
    p.childIndex = -1;
    p.built = BuiltShape{};
}

// Expects p.built to be filled and, for a compound, rb to have a proxy; Refresh ensures both. A
// compound member is only listed here, so several colliders joining one body cost a single rebuild
// later.
void BulletWorld::Attach(ColliderProxy& p, Placement placement, Rigidbody* rb) {
    p.placement = placement;
    p.attached = rb;
    if (placement == Placement::Compound) {
        BodyProxy* b = FindBody(rb);
        RemoveBody(*b);
        b->members.push_back(&p);
        b->rebuild = true;
        p.body = b;
        return;
    }
    p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(p.built.shape.get());
    // Pointer and tag are set before the object enters the world, because the pair filter reads
    // them through Info.
    p.object->setUserPointer(&p);
    p.object->setUserIndex(TagCollider);
    int flags = 0;
    // Overlaps are still detected, but the solver does not push anything apart.
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (placement == Placement::Controller || rb) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        p.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Static colliders sleep: the world then skips their bounding boxes at
        // every step (SyncPoses refreshes the one of a moved collider), while
        // anything awake still collides with them and queries still hit them.
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        p.object->setActivationState(ISLAND_SLEEPING);
    }
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(ShapePose(p));
    p.object->setInterpolationWorldTransform(p.object->getWorldTransform());
    // Records the version whose pose was just applied, so SyncPoses does not treat the same move
    // as new.
    p.seenVersion = p.collider->Transform().WorldVersion();
    world.addCollisionObject(p.object.get());
}

// Can be called repeatedly; inWorld guards against a second removal. The Bullet body itself is
// kept, only its membership in the world ends.
void BulletWorld::RemoveBody(BodyProxy& b) {
    if (b.inWorld && b.body) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Creates the compound and the Bullet body from scratch out of the current members. Velocities
// live in the Rigidbody and are handed to the new body, so adding or removing a collider does not
// stop a moving one.
void BulletWorld::RebuildBody(BodyProxy& b) {
    RemoveBody(b);
    b.rebuild = false;
    b.body.reset();
    b.compound.reset();
    for (ColliderProxy* m : b.members) m->childIndex = -1;
    // Without members there is nothing to simulate: the body stays out of the world until a
    // collider joins and sets rebuild again.
    if (b.members.empty()) return;
    Rigidbody& rb = *b.rb;
    const btTransform pose = BodyPose(rb);
    const btTransform inverse = pose.inverse();
    b.compound = std::make_unique<btCompoundShape>(true, int(b.members.size()));
    for (size_t i = 0; i < b.members.size(); ++i) {
        ColliderProxy& m = *b.members[i];
        // Child poses are relative to the body: with no rotation, a body at (10, 0, 0) and a shape
        // at (10, 1, 0) give (0, 1, 0).
        m.childLocal = inverse * ShapePose(m);
        m.childIndex = int(i);
        b.compound->addChildShape(m.childLocal, m.built.shape.get());
    }
    if (b.kinematic != rb.isKinematic) {
        // Switching between kinematic and dynamic starts the body at rest.
        rb._velocity = Vec3(0.0f);
        rb._angularVelocity = Vec3(0.0f);
    }
    // Set before ApplyBodySettings is called below; a mismatch there would call back into this
    // method.
    b.kinematic = rb.isKinematic;
    const float mass = rb.mass > 0.0f ? rb.mass : 1e-3f;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) b.compound->calculateLocalInertia(mass, inertia);
    // Mass 0 is Bullet's mark for a body that forces do not move. There is no motion state, so the
    // start pose is passed directly.
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : mass, nullptr, b.compound.get(), inertia);
    info.m_startWorldTransform = pose;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(TagBody);
    // Otherwise adding the body to the world would overwrite its gravity with the world's and
    // defeat useGravity, also when RefilterAll adds it again.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->setLinearVelocity(ToBt(rb._velocity));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity));
    }
    world.addRigidBody(b.body.get());
    b.inWorld = true;
    b.mass = -1.0f;  // apply every setting anew
    b.drag = -1.0f;
    b.angularDrag = -1.0f;
    b.constraints = ~0u;
    ApplyBodySettings(b);
    b.seenVersion = rb.Transform().WorldVersion();
    // Kinematic velocity is measured from this pose, so a fresh body does not appear to have
    // jumped here from the origin.
    b.stepPose = pose;
    b.hasStepPose = true;
}

// Runs for each body at every sync, so most settings are compared with the last applied value
// first. A kinematic switch changes mass, flags and activation together and therefore goes through
// a full rebuild.
void BulletWorld::ApplyBodySettings(BodyProxy& b) {
    if (!b.body) return;
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic) {
        RebuildBody(b);
        return;
    }
    if (b.kinematic) return;
    if (rb.mass != b.mass) {
        if (rb.mass <= 0.0f)
            Log::Error("Rigidbody on '" + rb.Owner().Path() + "': mass " + std::to_string(rb.mass) +
                       " must be above 0 (0.001 is used)");
        const float mass = rb.mass > 0.0f ? rb.mass : 1e-3f;
        btVector3 inertia(0, 0, 0);
        b.compound->calculateLocalInertia(mass, inertia);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
        // Stores the value as set, not the 0.001 substitute, so a bad mass is not logged again at
        // every step.
        b.mass = rb.mass;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        // For drag 1 the factor is 1 - e^-1, about 0.632. Bullet's (1 - 0.632)^0.02 then keeps
        // about 0.98 of the velocity over a step of 0.02 s, whatever the step length adds up to.
        b.body->setDamping(Damping(rb.drag), Damping(rb.angularDrag));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
    }
    // Applied without a comparison, so a change of useGravity or of the world's gravity is picked
    // up at the next sync.
    b.body->setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    if (rb.constraints != b.constraints) {
        const uint32_t c = rb.constraints;
        // A factor of 0 blocks motion on that axis: FreezePositionY alone gives (1, 0, 1).
        b.body->setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                          (c & FreezePositionZ) ? 0 : 1));
        b.body->setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                           (c & FreezeRotationZ) ? 0 : 1));
        b.constraints = c;
    }
}

// Bullet keeps pairs it has already accepted and does not ask the filter about them again. Taking
// each object out drops its pairs, and adding it back has them judged by the current rules.
void BulletWorld::RefilterAll() {
    refilterAll = false;
    for (auto& c : colliders) {
        if (!c->object) continue;
        world.removeCollisionObject(c->object.get());
        world.addCollisionObject(c->object.get());
    }
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        world.removeRigidBody(b->body.get());
        world.addRigidBody(b->body.get());
    }
}

// Colliders come before bodies, because Refresh may flag a body for rebuilding. All changes to one
// body are thus covered by one rebuild, which also applies its settings.
void BulletWorld::SyncStructure() {
    if (refilterAll) RefilterAll();
    if (structureDirty) {
        for (size_t i = 0; i < colliders.size(); ++i) Refresh(*colliders[i]);
    } else {
        for (size_t i = 0; i < changed.size(); ++i) Refresh(*changed[i]);
    }
    // Clearing the flag lets the next change notice queue the collider again.
    for (ColliderProxy* p : changed) p->changeQueued = false;
    changed.clear();
    structureDirty = false;
    for (auto& b : bodies) {
        if (b->rebuild) {
            RebuildBody(*b);
        } else {
            ApplyBodySettings(*b);
        }
    }
}

// Any number of moves between two syncs leaves one entry in the list, since queued stays set until
// SyncPoses visits the watch.
void TransformWatch::TransformMoved() {
    if (queued) return;
    queued = true;
    world->moved.push_back(this);
}

// The transform and the moved list hold raw pointers to the watch. It is allocated separately so
// that its address survives when the map grows.
TransformWatch& BulletWorld::WatchOf(SceneTransform& transform) {
    auto& slot = watches[&transform];
    if (!slot) {
        slot = std::make_unique<TransformWatch>();
        slot->world = this;
        slot->transform = &transform;
        transform.SetWatcher(slot.get());
    }
    return *slot;
}

// Does nothing while colliders are still listed on the watch, so the caller must take its own off
// first. The queue entry and the transform's pointer are cleared before the erase, as both would
// otherwise refer to freed memory.
void BulletWorld::ReleaseWatch(const SceneTransform& transform) {
    auto it = watches.find(&transform);
    if (it == watches.end()) return;
    TransformWatch* w = it->second.get();
    if (!w->colliders.empty()) return;
    if (w->queued) std::erase(moved, w);
    w->transform->SetWatcher(nullptr);
    watches.erase(it);
}

void BulletWorld::SyncPoses(float dt) {
    // A moved transform may also mean a new scale or a new parent body. The
    // list may grow while it is walked (nothing here moves a transform, but
    // keep the walk by index).
    for (size_t m = 0; m < moved.size(); ++m) {
        TransformWatch& w = *moved[m];
        // Reset before the work, so a move that happens during it is queued again and not lost.
        w.queued = false;
        for (size_t i = 0; i < w.colliders.size(); ++i) {
            ColliderProxy& p = *w.colliders[i];
            const uint64_t version = p.transform->WorldVersion();
            // Attach may already have placed the collider at this version.
            if (version == p.seenVersion) continue;
            p.seenVersion = version;
            Refresh(p);
            // While a rebuild is pending the compound may still refer to released shapes, and the
            // rebuild computes every child pose anyway.
            if (p.body && p.body->compound && !p.body->rebuild && p.childIndex >= 0) {
                // A body's collider that moved relative to the body (an animated child).
                const btTransform local = BodyPose(*p.body->rb).inverse() * ShapePose(p);
                // When body and child move together the relative pose stays equal apart from
                // rounding, which the tolerance absorbs.
                if (!SamePose(local, p.childLocal)) {
                    p.body->compound->updateChildTransform(p.childIndex, local, true);
                    p.childLocal = local;
                }
            }
            if (!p.object) continue;
            // Code that sets the same pose every frame moves the version but
            // not the shape: the broadphase update (a tree walk) is skipped.
            const btTransform pose = ShapePose(p);
            if (pose == p.object->getWorldTransform()) continue;
            p.object->setWorldTransform(pose);
            p.object->setInterpolationWorldTransform(pose);
            world.updateSingleAabb(p.object.get());
        }
    }
    moved.clear();
    // Refresh above may have taken bodies out of the world; they must be back before the step.
    for (auto& b : bodies)
        if (b->rebuild) RebuildBody(*b);
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        const uint64_t version = b->transform->WorldVersion();
        const bool moved = version != b->seenVersion;
        if (moved) {
            b->seenVersion = version;
            const btTransform pose = BodyPose(*b->rb);
            if (!(pose == body.getWorldTransform())) {
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                world.updateSingleAabb(&body);
            }
            // A sleeping body is not simulated, so one that was teleported into the air would hang
            // there without this.
            if (!b->kinematic) body.activate(true);
        }
        // With dt 0 neither branch runs and stepPose stays, so a sync between steps does not
        // swallow any of the motion the next step has to measure.
        if (b->kinematic && dt > 0.0f && b->stepPose == body.getWorldTransform()) {
            // At rest since the last step (most kinematic bodies, most steps).
            // It stays awake: two sleeping objects never meet, and a resting
            // kinematic body must still enter and stay in a trigger.
            if (b->rb->_velocity != Vec3(0.0f) || b->rb->_angularVelocity != Vec3(0.0f)) {
                body.setLinearVelocity({0, 0, 0});
                body.setAngularVelocity({0, 0, 0});
                b->rb->_velocity = Vec3(0.0f);
                b->rb->_angularVelocity = Vec3(0.0f);
            }
        } else if (b->kinematic && dt > 0.0f) {
            // A kinematic body's velocity is how far its transform moved since the last step.
            btVector3 linear, angular;
            // A move of 0.1 units over a dt of 0.02 gives 5 units per second. Bullet uses this
            // velocity when the body pushes dynamic ones.
            btTransformUtil::calculateVelocity(b->stepPose, body.getWorldTransform(), dt, linear, angular);
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
            b->stepPose = body.getWorldTransform();
            b->rb->_velocity = FromBt(linear);
            b->rb->_angularVelocity = FromBt(angular);
        }
    }
}

}  // namespace engine::detail
