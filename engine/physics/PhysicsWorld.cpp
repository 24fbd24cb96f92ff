/*
 * Connects engine colliders and rigid bodies to a Bullet simulation. Registration creates a
 * heap-held proxy per collider or body, and the component and the BulletWorld both point at it. A
 * fixed step syncs pending changes into Bullet, applies queued velocities and forces, simulates,
 * copies poses back, then compares touching pairs with the stored ones to send messages. Queries
 * and controller moves sync first, so they see current transforms. Callbacks run user code that
 * may disable or destroy components, so delivery works from copied records and Refs and checks
 * liveness again before each call.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

using namespace detail;

namespace {

// The default query distance is infinity, which would make the end point of a cast non-finite.
// Clamping to this value keeps `origin + dir * distance` usable.
constexpr float MaxQueryDistance = 10000.0f;
// Manifold points closer than this count as touching.
constexpr float TouchDistance = 0.01f;

// The range keeps both uses of a layer valid: the index into the 32-row matrix and the shift `1u
// << layer`.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Ray query that applies masks and trigger interaction per collider.
struct RayQuery : btCollisionWorld::RayResultCallback {
    const BulletWorld& world;
    uint32_t mask;
    bool triggers;
    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0};

    RayQuery(const BulletWorld& w, uint32_t m, bool t) : world(w), mask(m), triggers(t) {}

    // Coarse filter on a whole Bullet object. A compound can stand for several colliders, so
    // passing here is not yet a hit; `addSingleResult` tests the exact collider with QueryAccepts.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo info = world.Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return (info.layers & mask) && (triggers || !info.trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For meshes and compounds Bullet passes the triangle or child index in the local shape
        // info; -1 stands for a shape without one.
        ColliderProxy* p = world.Resolve(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // Returning the unchanged fraction rejects the hit without shortening the ray, so a
        // masked-out child or trigger does not hide what lies behind it.
        if (!p || !world.QueryAccepts(*p, mask, triggers) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = p;
        // A normal given in object space is only rotated, not translated, to bring it to world
        // space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Sweep counterpart of RayQuery. It also keeps the contact point, because the point touched on a
// surface is not on the path of the swept centre.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    const BulletWorld& world;
    uint32_t mask;
    bool triggers;
    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};

    SweepQuery(const BulletWorld& w, uint32_t m, bool t) : world(w), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo info = world.Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return (info.layers & mask) && (triggers || !info.trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A hit at the very start is an overlap there (only meshes report those).
        if (r.m_hitFraction <= 1e-5f || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        ColliderProxy* p =
            world.Resolve(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!p || !world.QueryAccepts(*p, mask, triggers)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = p;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, Bullet gives this point in world space for convex sweeps, so it needs
        // no transform, unlike the normal.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Collects the distinct colliders that touch a probe object. One collider can yield many contact
// points, hence the search in `found` before adding.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    const BulletWorld& world;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    bool stopAtFirst;
    std::vector<ColliderProxy*> found;

    OverlapQuery(const BulletWorld& w, const btCollisionObject* pr, uint32_t m, bool t, bool first)
        : world(w), probe(pr), mask(m), triggers(t), stopAtFirst(first) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // With `stopAtFirst`, one accepted collider settles the answer, so the remaining objects
        // are turned away before their narrow phase runs.
        if (stopAtFirst && !found.empty()) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == probe) return false;
        const ObjectInfo info = world.Info(o);
        return (info.layers & mask) && (triggers || !info.trigger);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may list the probe on either side of the contact, so the other side has to be
        // worked out for each point.
        const bool probeIs0 = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeIs0 ? w1 : w0;
        // A compound child carries its index in the wrapper. When that is -1, the index argument
        // of the same side is used instead: `i1` if the probe is side 0, otherwise `i0`.
        const int index = other->m_index >= 0 ? other->m_index : (probeIs0 ? i1 : i0);
        ColliderProxy* p = world.Resolve(other->getCollisionObject(), index);
        if (p && world.QueryAccepts(*p, mask, triggers) && std::find(found.begin(), found.end(), p) == found.end())
            found.push_back(p);
        return 0;
    }
};

void FillHit(RaycastHit* out, ColliderProxy* p, const btVector3& point, const btVector3& normal, float distance) {
    // The hit output is optional; callers that only want a yes or no pass null.
    if (!out) return;
    out->point = FromBt(point);
    out->normal = math::Normalize(FromBt(normal));
    out->distance = distance;
    out->collider = p->collider;
    out->rigidbody = p->collider->AttachedRigidbody();
}

// Everything that should hear about a collider's contacts: the components of
// its object and, when the rigid body sits elsewhere, of the body's object.
std::vector<Ref<Component>> Recipients(Collider& c) {
    // A snapshot of Refs, not a live view: callbacks may add, remove or destroy components while
    // the caller walks this list, and a Ref can be checked again just before use.
    std::vector<Ref<Component>> out;
    for (const auto& comp : c.Owner().Components()) out.emplace_back(comp.get());
    SceneObject& body = c.BodyObject();
    if (&body != &c.Owner())
        for (const auto& comp : body.Components()) out.emplace_back(comp.get());
    return out;
}

// Accepts null so that the result of `Ref::Get` can be passed straight in.
bool StillLive(Collider* c) { return c && c->IsLive() && !c->IsDestroyed(); }

// Whether contacts of this Bullet object may be reported: a simulated body or
// a trigger (triggers never join a body's compound).
bool CanReport(const btCollisionObject* o) {
    if (o->getUserIndex() == TagBody) return !static_cast<const BodyProxy*>(o->getUserPointer())->kinematic;
    if (o->getUserIndex() == TagCollider) return static_cast<const ColliderProxy*>(o->getUserPointer())->trigger;
    return false;
}

// True only for a collider built into the compound of a non-kinematic body, so triggers,
// controllers and colliders without a body give false.
bool IsDynamic(const ColliderProxy& p) { return p.placement == Placement::Compound && p.body && !p.body->kinematic; }

// Velocity of a collider's material at a world point, as of before the step.
btVector3 VelocityAt(const ColliderProxy& p, const btVector3& point) {
    // Rigid motion: linear velocity plus angular velocity crossed with the arm from the body's
    // origin. With no linear velocity, a spin of (0, 2, 0) and a point 3 units along +x, the
    // result is (0, 0, -6).
    if (p.placement == Placement::Compound && p.body && p.body->body)
        return p.body->velocityBefore +
               p.body->angularBefore.cross(point - p.body->body->getWorldTransform().getOrigin());
    if (p.controller) return ToBt(p.controller->Velocity());
    return btVector3(0, 0, 0);
}

}  // namespace

// --- construction and settings --------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    // Filled before the BulletWorld is built, because its constructor is given the matrix.
    for (uint32_t& row : _collisionMatrix) row = AllLayers;
    _impl = std::make_unique<BulletWorld>(_collisionMatrix);
}

PhysicsWorld::~PhysicsWorld() {
    // Components and transforms outliving the module must not call back into it.
    for (auto& [transform, watch] : _impl->watches) watch->transform->SetWatcher(nullptr);
    // The proxies are freed together with `_impl`, so the components' back pointers are cleared
    // here; otherwise they would dangle in components that live on.
    for (auto& p : _impl->colliders) {
        p->collider->_world = nullptr;
        p->collider->_proxy = nullptr;
    }
    for (auto& b : _impl->bodies) {
        b->rb->_world = nullptr;
        b->rb->_proxy = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
    if (PhysicsWorld* w = runtime.GetModule<PhysicsWorld>()) return *w;
    return *runtime.AddModule<PhysicsWorld>();
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(_impl->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) { _impl->world.setGravity(ToBt(gravity)); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("PhysicsWorld: SetLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must be within 0..31");
        return;
    }
    if (collide) {
        // Both rows are written so the matrix stays symmetric. For layers 3 and 5, row 3 gets bit
        // 5 and row 5 gets bit 3; when a equals b, both lines set the same bit.
        _collisionMatrix[a] |= 1u << b;
        _collisionMatrix[b] |= 1u << a;
    } else {
        _collisionMatrix[a] &= ~(1u << b);
        _collisionMatrix[b] &= ~(1u << a);
    }
    // No Bullet object is touched here. The flag makes the next SyncTransforms or step run
    // SyncStructure.
    _impl->refilterAll = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // An out-of-range layer collides with nothing and, unlike in SetLayerCollision, is not logged.
    return ValidLayer(a) && ValidLayer(b) && ((_collisionMatrix[a] >> b) & 1u);
}

uint32_t PhysicsWorld::CollisionMask(int layer) const { return ValidLayer(layer) ? _collisionMatrix[layer] : 0; }

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        case QueryTriggerInteraction::UseGlobal: break;
    }
    return _queriesHitTriggers;
}

int PhysicsWorld::ColliderCount() const {
    int n = 0;
    // Adds a bool as 0 or 1. A registered collider that is not placed in the simulation is left
    // out: three proxies with one at Placement::None count as 2.
    for (const auto& p : _impl->colliders) n += p->placement != Placement::None;
    return n;
}

int PhysicsWorld::BodyCount() const {
    int n = 0;
    for (const auto& b : _impl->bodies) n += b->inWorld;
    return n;
}

// --- registration ------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    // Registering twice is harmless: the existing proxy marks the collider as known.
    if (c._proxy) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->transform = &c.Transform();
    p->controller = dynamic_cast<CharacterController*>(&c);
    // The raw pointer stays valid after the unique_ptr is moved into `colliders`, since the proxy
    // itself lives on the heap and does not move when the vector grows. The pointer must be taken
    // before that move.
    c._proxy = p.get();
    _impl->WatchOf(c.Transform()).colliders.push_back(p.get());
    _impl->colliders.push_back(std::move(p));
    _impl->StructureChanged();
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderProxy* p = c._proxy;
    // The flag keeps a proxy in `changed` at most once, however many fields are edited before the
    // next sync.
    if (!p || p->changeQueued) return;
    p->changeQueued = true;
    _impl->changed.push_back(p);
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderProxy* p = c._proxy;
    if (!p) return;
    // The queue, the watch and the Bullet objects hold raw pointers to the proxy, so it is taken
    // out of each of them before `colliders` frees it below.
    if (p->changeQueued) std::erase(_impl->changed, p);
    if (auto w = _impl->watches.find(p->transform); w != _impl->watches.end()) {
        std::erase(w->second->colliders, p);
        _impl->ReleaseWatch(*p->transform);
    }
    _impl->Detach(*p);
    const uint64_t id = c.InstanceId();
    // Dropping the stored pairs is what makes a disabled collider leave silently: the next
    // comparison finds no old pair to send an exit for, and reports a fresh enter if the collider
    // returns while still touching.
    for (auto* pairs : {&_impl->triggerPairs, &_impl->collisionPairs})
        std::erase_if(*pairs, [id](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
    std::erase_if(_impl->colliders, [p](const auto& q) { return q.get() == p; });
    c._proxy = nullptr;
    _impl->StructureChanged();
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb._proxy) return;
    auto b = std::make_unique<BodyProxy>();
    b->rb = &rb;
    b->transform = &rb.Transform();
    rb._proxy = b.get();
    _impl->bodies.push_back(std::move(b));
    _impl->StructureChanged();
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyProxy* b = rb._proxy;
    if (!b) return;
    // Colliders built into this body or attached to it are detached first, so that none of them
    // still refers to the BodyProxy when it is freed.
    for (auto& p : _impl->colliders) {
        if (p->body == b || p->attached == &rb) {
            _impl->Detach(*p);
            p->wanted = Placement::None;  // placed again at the next sync
        }
    }
    _impl->RemoveBody(*b);
    std::erase_if(_impl->bodies, [b](const auto& q) { return q.get() == b; });
    rb._proxy = nullptr;
    _impl->StructureChanged();
}

// --- stepping ------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // The structure pass runs only when something is flagged, while the pose pass always runs. It
    // gets 0 seconds because no simulated time passes here.
    if (_impl->structureDirty || _impl->refilterAll || !_impl->changed.empty()) _impl->SyncStructure();
    _impl->SyncPoses(0.0f);
}

void PhysicsWorld::OnFixedStep(Runtime& /*runtime*/, float dt) {
    // Contacts are read from the manifolds this step leaves in the dispatcher, so simulation has
    // to come first.
    Simulate(dt);
    DeliverContacts();
}

void PhysicsWorld::Simulate(float dt) {
    BulletWorld& w = *_impl;
    w.SyncStructure();
    w.SyncPoses(dt);
    for (auto& bp : w.bodies) {
        BodyProxy& b = *bp;
        Rigidbody& rb = *b.rb;
        if (b.inWorld && !b.kinematic) {
            btRigidBody& body = *b.body;
            // A written velocity replaces Bullet's and must come before the queued changes, which
            // add to it: setting 5 and then adding 2 gives 7, while the reverse order would lose
            // the 2.
            if (rb._velocityWritten) {
                body.setLinearVelocity(ToBt(rb._velocity));
                body.setAngularVelocity(ToBt(rb._angularVelocity));
                body.activate(true);
            }
            if (rb._pendingVelocityChange != Vec3(0.0f)) {
                // The linear factor scales each axis, so an axis whose factor is 0 takes no
                // velocity change.
                body.setLinearVelocity(body.getLinearVelocity() +
                                       ToBt(rb._pendingVelocityChange) * body.getLinearFactor());
                body.activate(true);
            }
            if (rb._pendingAcceleration != Vec3(0.0f)) {
                // Bullet takes a force, so the acceleration is multiplied by the mass, here as
                // division by the inverse mass: 10 units/s² at an inverse mass of 0.5 gives a
                // force of 20. Waking the body matters, as a sleeping one would not respond.
                body.applyCentralForce(ToBt(rb._pendingAcceleration) / body.getInvMass());
                body.activate(true);
            }
            // Read after the queued changes and before the step, so contact reports can give the
            // speed of impact and not the speed left after the solver's response.
            b.velocityBefore = body.getLinearVelocity();
            b.angularBefore = body.getAngularVelocity();
        } else if (b.inWorld) {
            b.velocityBefore = b.body->getLinearVelocity();
            b.angularBefore = b.body->getAngularVelocity();
        }
        // Cleared for kinematic bodies and bodies outside the world too, so that forces queued
        // meanwhile do not build up and act all at once later.
        rb._velocityWritten = false;
        rb._pendingVelocityChange = Vec3(0.0f);
        rb._pendingAcceleration = Vec3(0.0f);
    }

    // With zero as the maximum number of substeps, Bullet advances by exactly `dt` in one step,
    // without its own accumulator or interpolation.
    w.world.stepSimulation(dt, 0, dt);

    for (auto& bp : w.bodies) {
        BodyProxy& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        rb._sleeping = !body.isActive();
        rb._velocity = FromBt(body.getLinearVelocity());
        rb._angularVelocity = FromBt(body.getAngularVelocity());
        // Velocity and sleep state are already copied; only the transform write is skipped, so a
        // resting body does not bump its transform's version each step.
        if (rb._sleeping) continue;
        const btTransform& pose = body.getWorldTransform();
        rb.Transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Remembers the version this write produced, so the pose sync can tell it from a move made
        // by other code.
        b.seenVersion = rb.Transform().WorldVersion();
    }
}

void PhysicsWorld::DeliverContacts() {
    BulletWorld& w = *_impl;
    // Ordered maps, so messages of one kind go out in order of the pair's instance ids.
    std::map<PairKey, ContactRecord> triggers, collisions;
    const int manifolds = w.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        // Only pairs with a trigger or a simulated body are reported: a
        // kinematic body or a controller against the level (most manifolds
        // of a quiet house) is passed over without looking at its points.
        if (!CanReport(m->getBody0()) && !CanReport(m->getBody1())) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // The distance is a gap when positive and a penetration when negative. A manifold can
            // hold points that are still apart: 0.02 is skipped, 0.005 and -0.03 count as
            // touching.
            if (pt.getDistance() > TouchDistance) continue;
            // Resolved per point, not per manifold: a compound body has one Bullet object for
            // several colliders, so one manifold can feed several pairs.
            ColliderProxy* pa = w.Resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* pb = w.Resolve(m->getBody1(), pt.m_index1);
            if (!pa || !pb || pa == pb) continue;
            // The layers the step collided them by (a layer set since is taken in at the next step).
            if (!(w.CollidingLayers(1u << pa->layer) & (1u << pb->layer))) continue;
            const bool trigger = pa->trigger || pb->trigger;
            // CanReport judged whole objects; this checks the two colliders found. A solid pair
            // needs a dynamic side, while a trigger pair goes through.
            if (!trigger && !IsDynamic(*pa) && !IsDynamic(*pb)) continue;
            const uint64_t ida = pa->collider->InstanceId(), idb = pb->collider->InstanceId();
            // The lower id always becomes `a`, so the key does not depend on the order in which
            // Bullet lists the bodies. Ids 9 and 4 give the key {4, 9} either way.
            const bool swap = ida > idb;
            if (swap) std::swap(pa, pb);
            ContactRecord& rec = (trigger ? triggers : collisions)[PairKey{std::min(ida, idb), std::max(ida, idb)}];
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // The first touching point of a pair fills in the colliders and velocities; further
            // points only add to the lists below.
            if (!rec.a) {
                rec.a = pa->collider;
                rec.b = pb->collider;
                rec.trigger = trigger;
                rec.velocityA = VelocityAt(*pa, point);
                rec.velocityB = VelocityAt(*pb, point);
            }
            // The manifold's normal points from body 1 towards body 0; store it towards `a`.
            rec.points.emplace_back(point, swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            // Kept in step with `points`, so index k refers to the same contact in both lists
            // during delivery.
            rec.separations.push_back(pt.getDistance());
        }
    }

    struct Message {
        enum Kind { TriggerExit, TriggerEnter, CollisionEnter } kind;
        ContactRecord record;
    };
    // Each message copies its record, so callbacks that unregister colliders and shrink the pair
    // sets cannot disturb the loop below. An exit uses the record from the previous step, as the
    // new set has none.
    std::vector<Message> messages;
    for (const auto& [key, rec] : w.triggerPairs)
        if (!triggers.count(key)) messages.push_back({Message::TriggerExit, rec});
    for (const auto& [key, rec] : triggers)
        if (!w.triggerPairs.count(key)) messages.push_back({Message::TriggerEnter, rec});
    // Solid pairs have no exit message. Their previous set serves only to keep a lasting contact
    // from reporting an enter again each step.
    for (const auto& [key, rec] : collisions)
        if (!w.collisionPairs.count(key)) messages.push_back({Message::CollisionEnter, rec});
    // Stored first, so colliders disabled by a callback drop their pairs from the new sets.
    w.triggerPairs = std::move(triggers);
    w.collisionPairs = std::move(collisions);

    for (const Message& msg : messages) {
        Collider* a = msg.record.a.Get();
        Collider* b = msg.record.b.Get();
        // Side 0 tells the recipients of `a` about `b`, and side 1 the reverse. Liveness is
        // checked anew for each side, because callbacks of the first may have ended either
        // collider.
        for (int side = 0; side < 2; ++side) {
            if (!StillLive(a) || !StillLive(b)) break;
            Collider& self = side == 0 ? *a : *b;
            Collider& other = side == 0 ? *b : *a;
            if (msg.kind == Message::CollisionEnter) {
                Collision c;
                c.collider = &other;
                c.rigidbody = other.AttachedRigidbody();
                c.thisCollider = &self;
                // Velocity of the other collider as seen from the receiver. If `a` falls at (0,
                // -5, 0) onto a resting `b`, then `a` is told (0, 5, 0) and `b` is told (0, -5,
                // 0).
                const btVector3 rel = side == 0 ? msg.record.velocityB - msg.record.velocityA
                                                : msg.record.velocityA - msg.record.velocityB;
                c.relativeVelocity = FromBt(rel);
                for (size_t k = 0; k < msg.record.points.size(); ++k) {
                    const auto& [point, normal] = msg.record.points[k];
                    // Stored normals point towards `a`, so they are flipped for `b`; each receiver
                    // gets a normal pointing towards itself.
                    c.contacts.push_back({FromBt(point), FromBt(side == 0 ? normal : -normal), msg.record.separations[k]});
                }
                for (Ref<Component>& r : Recipients(self))
                    if (Component* comp = r.Get(); comp && StillLive(a) && StillLive(b))
                        ComponentMessages::CollisionEnter(*comp, c);
            } else {
                for (Ref<Component>& r : Recipients(self)) {
                    Component* comp = r.Get();
                    if (!comp || !StillLive(a) || !StillLive(b)) continue;
                    if (msg.kind == Message::TriggerEnter) {
                        ComponentMessages::TriggerEnter(*comp, other);
                    } else {
                        ComponentMessages::TriggerExit(*comp, other);
                    }
                }
            }
        }
    }
}

// --- queries ----------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    // The distance test below is a negated comparison so that NaN, for which any comparison is
    // false, is rejected along with zero and negative values.
    const Vec3 dir = math::Normalize(direction);
    // Bullet cannot cast a zero-length or non-finite ray.
    if (dir == Vec3(0.0f) || !Finite(dir) || !Finite(origin) || !(maxDistance > 1e-6f)) return false;
    SyncTransforms();
    const float distance = std::min(maxDistance, MaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
    RayQuery q(*_impl, layerMask, HitsTriggers(triggers));
    _impl->world.rayTest(from, to, q);
    if (!q.hit) return false;
    // Bullet reports a fraction of the clamped ray. For a 40-unit ray, a fraction of 0.25 gives a
    // distance of 10 and a point a quarter of the way along.
    FillHit(hit, q.hit, from.lerp(to, q.m_closestHitFraction), q.normal, q.m_closestHitFraction * distance);
    return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    if (radius < 0.0f) {
        Log::Error("PhysicsWorld: SphereCast: radius " + std::to_string(radius) + " must not be negative");
        return false;
    }
    // A sphere this small is treated as a ray. A NaN radius fails both this test and the negative
    // one, and is caught by the isfinite check below.
    if (radius < 1e-5f) return Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
    const Vec3 dir = math::Normalize(direction);
    if (dir == Vec3(0.0f) || !Finite(dir) || !Finite(origin) || !std::isfinite(radius) || !(maxDistance > 1e-6f))
        return false;
    SyncTransforms();
    const float distance = std::min(maxDistance, MaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    SweepQuery q(*_impl, layerMask, HitsTriggers(triggers));
    _impl->world.convexSweepTest(&sphere, from, to, q);
    if (!q.hit) return false;
    // The distance is the centre's travel, while the point lies on the surface hit: a sphere of
    // radius 0.5 sent straight at a wall 10 units away reports about 9.5.
    FillHit(hit, q.hit, q.point, q.normal, q.m_closestHitFraction * distance);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (radius < 0.0f) {
        Log::Error("PhysicsWorld: OverlapSphere: radius " + std::to_string(radius) + " must not be negative");
        return out;
    }
    if (!Finite(center) || !std::isfinite(radius)) return {};
    SyncTransforms();
    // Zero is an allowed radius; raising it to a tiny one gives Bullet a sphere with some extent
    // to test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe and its shape live on the stack and are never added to the world; contactTest
    // takes the object directly, so there is nothing to remove afterwards.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapQuery q(*_impl, &probe, layerMask, HitsTriggers(triggers), false);
    _impl->world.contactTest(&probe, q);
    for (ColliderProxy* p : q.found) out.push_back(p->collider);
    return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    if (radius < 0.0f) {
        Log::Error("PhysicsWorld: CheckSphere: radius " + std::to_string(radius) + " must not be negative");
        return false;
    }
    if (!Finite(center) || !std::isfinite(radius)) return false;
    SyncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    // The last argument asks the query to stop at the first accepted collider, as only its
    // existence matters here.
    OverlapQuery q(*_impl, &probe, layerMask, HitsTriggers(triggers), true);
    _impl->world.contactTest(&probe, q);
    return !q.found.empty();
}

// --- character controllers ---------------------------------------------------------------

CollisionFlags PhysicsWorld::MoveController(CharacterController& cc, const Vec3& displacement) {
    ColliderProxy* p = cc._proxy;
    if (!p) {
        Log::Error("CharacterController on '" + cc.Owner().Path() + "': Move while the controller is not enabled");
        return CollisionFlags::None;
    }
    if (!Finite(displacement)) {
        Log::Error("CharacterController on '" + cc.Owner().Path() + "': Move: the displacement is not finite");
        return CollisionFlags::None;
    }
    _impl->Refresh(*p);  // a crouch changes height and centre just before moving
    SyncTransforms();
    if (p->placement != Placement::Controller) return CollisionFlags::None;  // bad shape, already logged
    // A negative minMoveDistance acts as 0, and then even a zero displacement goes on, since 0 < 0
    // is false. A move that is too short leaves `_flags` and `_grounded` as they were.
    if (glm::length(displacement) < std::max(cc.minMoveDistance, 0.0f)) {
        cc._velocity = Vec3(0.0f);
        return CollisionFlags::None;
    }
    const Vec3 start = cc.Transform().Position();
    Vec3 feet = start;
    std::vector<ControllerContact> contacts;
    const CollisionFlags flags = MoveCapsule(*_impl, *p, displacement, feet, contacts);
    cc.Transform().SetPosition(feet);
    // The Bullet object follows at once, bounding box included, so queries and other controllers
    // moving before the next step meet the capsule at its new place.
    p->object->setWorldTransform(_impl->ShapePose(*p));
    p->object->setInterpolationWorldTransform(p->object->getWorldTransform());
    _impl->world.updateSingleAabb(p->object.get());
    p->seenVersion = cc.Transform().WorldVersion();
    const float dt = cc.Time().DeltaTime();
    // Uses the distance really covered, not the one asked for: a move of 1 unit stopped after 0.3
    // with a delta of 0.02 s gives 15 units/s, not 50. A zero delta gives zero velocity.
    cc._velocity = dt > 0.0f ? (feet - start) / dt : Vec3(0.0f);
    cc._flags = flags;
    cc._grounded = HasFlag(flags, CollisionFlags::Below);

    // Reports go out after the move is complete; a callback may disable anything.
    struct Report {
        Ref<Collider> collider;
        ControllerContact contact;
    };
    // Colliders are held by Ref because a callback may free the proxy that a contact points to;
    // from here on only the contact's plain values are read.
    std::vector<Report> reports;
    for (const ControllerContact& c : contacts) reports.push_back({Ref<Collider>(c.proxy->collider), c});
    const Ref<CharacterController> self(&cc);
    for (const Report& r : reports) {
        Collider* hitCollider = r.collider.Get();
        // The order matters: `cc` is a plain reference, so it may be touched only after `self`
        // confirms that the controller still exists.
        if (!self.IsAlive() || !cc.IsLive() || !StillLive(hitCollider)) continue;
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = hitCollider;
        hit.rigidbody = hitCollider->AttachedRigidbody();
        hit.point = r.contact.point;
        hit.normal = r.contact.normal;
        hit.moveDirection = r.contact.moveDirection;
        hit.moveLength = r.contact.moveLength;
        // Gathered anew for each report, since callbacks for an earlier one may have changed the
        // owner's components.
        std::vector<Ref<Component>> targets;
        for (const auto& comp : cc.Owner().Components()) targets.emplace_back(comp.get());
        for (Ref<Component>& t : targets)
            if (Component* comp = t.Get(); comp && StillLive(hitCollider)) ComponentMessages::ControllerColliderHit(*comp, hit);
    }
    // Returns the local copy, which stays valid even if a callback has destroyed the controller.
    return flags;
}

}  // namespace engine
