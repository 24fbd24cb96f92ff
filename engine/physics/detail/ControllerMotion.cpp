// Collide-and-slide for character controllers, on Bullet's convex sweeps.
//
// Every sweep runs `skinWidth` further than the move asks and stops
// `skinWidth` short of what it meets, so the capsule keeps that clearance and
// a small move towards a surface it rests on still registers the touch.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::detail {

namespace {

constexpr int MaxSlides = 4;
constexpr int MaxRecoveryPasses = 4;

// Whether a collider sits on the controller's own object or below it.
bool OwnedBy(const ColliderProxy& p, const SceneObject& self) {
    return p.collider->Transform().IsChildOf(self.Transform());
}

struct Mover {
    BulletWorld& world;
    ColliderProxy& self;
    CharacterController& cc;
    const btConvexShape* shape;
    uint32_t collides;
    float skin;
    float bottomOffset;  // from the capsule's centre down to its lowest point
    std::vector<ControllerContact> contacts;

    bool Blocks(const ColliderProxy* p) const {
        return p && p != &self && !p->trigger && ((collides >> p->collider->Layer()) & 1u) && !OwnedBy(*p, cc.Owner());
    }

    struct Hit {
        bool hit = false;
        float distance = 0.0f;
        btVector3 normal{0, 0, 0}, point{0, 0, 0};
        ColliderProxy* proxy = nullptr;
    };

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        const Mover& mover;
        btVector3 dir;
        Hit best;
        SweepCallback(const Mover& m, const btVector3& d) : mover(m), dir(d) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == mover.self.object.get()) return false;
            const ObjectInfo info = mover.world.Info(o);
            return (info.layers & mover.collides) && !info.trigger;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            ColliderProxy* p = mover.world.Resolve(r.m_hitCollisionObject,
                                                   r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!mover.Blocks(p)) return m_closestHitFraction;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.length2() < 1e-12f) return m_closestHitFraction;
            n.normalize();
            if (n.dot(dir) > -1e-4f) return m_closestHitFraction;  // moving away from it or along it
            m_closestHitFraction = r.m_hitFraction;
            best.hit = true;
            best.normal = n;
            best.point = r.m_hitPointLocal;
            best.proxy = p;
            return r.m_hitFraction;
        }
    };

    // Sweeps the capsule centred at `from` by `length` along unit `dir`, plus the skin.
    Hit Sweep(const btVector3& from, const btVector3& dir, float length) const {
        const float reach = length + skin;
        SweepCallback cb(*this, dir);
        world.world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), from + dir * reach), cb);
        Hit h = cb.best;
        if (h.hit) h.distance = cb.m_closestHitFraction * reach;
        return h;
    }

    void Report(const Hit& h, const btVector3& dir, float moved) {
        for (const ControllerContact& c : contacts)
            if (c.proxy == h.proxy) return;
        ControllerContact c;
        c.proxy = h.proxy;
        c.point = FromBt(h.point);
        c.normal = FromBt(h.normal);
        c.moveDirection = FromBt(dir);
        c.moveLength = moved;
        contacts.push_back(c);
    }

    // Moves along unit `dir` by up to `length`, stopping skin short of a hit.
    // Returns the distance moved; `hit` tells what stopped it.
    float Advance(btVector3& center, const btVector3& dir, float length, Hit& hit) {
        hit = Sweep(center, dir, length);
        float moved = length;
        if (hit.hit) {
            moved = std::clamp(hit.distance - skin, 0.0f, length);
            Report(hit, dir, moved);
        }
        center += dir * moved;
        return moved;
    }

    // The normal of the surface under a contact. A capsule resting on an edge
    // gets a contact normal that leans towards it, so when that normal is too
    // steep, a short ray just past the edge finds the face that carries it.
    btVector3 SurfaceNormal(const Hit& h, float cosLimit) const {
        return h.normal.y() >= cosLimit ? h.normal : ProbeNormal(h);
    }
    btVector3 ProbeNormal(const Hit& h) const {
        btVector3 across(-h.normal.x(), 0, -h.normal.z());
        if (across.length2() < 1e-8f) return h.normal;
        across.normalize();
        const btVector3 from = h.point + across * 0.02f + btVector3(0, 0.1f, 0);
        const btVector3 to = from - btVector3(0, 0.3f, 0);
        struct Probe : btCollisionWorld::ClosestRayResultCallback {
            const Mover& mover;
            Probe(const Mover& m, const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b), mover(m) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == mover.self.object.get()) return false;
                const ObjectInfo info = mover.world.Info(o);
                return (info.layers & mover.collides) && !info.trigger;
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                if (!mover.Blocks(mover.world.Resolve(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1)))
                    return m_closestHitFraction;
                return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
            }
        };
        Probe probe(*this, from, to);
        world.world.rayTest(from, to, probe);
        if (!probe.hasHit()) return h.normal;
        btVector3 n = probe.m_hitNormalWorld;
        if (n.length2() < 1e-12f) return h.normal;
        return n.normalized();
    }

    // Pushes the capsule out of whatever it overlaps.
    void Recover(btVector3& center) {
        struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
            const Mover& mover;
            float deepest = 0.0f;
            btVector3 push{0, 0, 0};
            explicit PenetrationCallback(const Mover& m) : mover(m) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == mover.self.object.get()) return false;
                const ObjectInfo info = mover.world.Info(o);
                return (info.layers & mover.collides) && !info.trigger;
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                     const btCollisionObjectWrapper* w1, int, int i1) override {
                const bool selfIs0 = w0->getCollisionObject() == mover.self.object.get();
                const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
                const int index = other->m_index >= 0 ? other->m_index : (selfIs0 ? i1 : i0);
                if (!mover.Blocks(mover.world.Resolve(other->getCollisionObject(), index))) return 0;
                const float depth = -cp.getDistance();
                if (depth <= 1e-4f || depth <= deepest) return 0;
                deepest = depth;
                // The normal points from body 1 towards body 0.
                push = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                return 0;
            }
        };
        btCollisionObject& obj = *self.object;
        for (int pass = 0; pass < MaxRecoveryPasses; ++pass) {
            obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
            PenetrationCallback cb(*this);
            world.world.contactTest(&obj, cb);
            if (cb.deepest <= 0.0f || cb.push.length2() < 1e-12f) break;
            center += cb.push.normalized() * (cb.deepest + 1e-3f);
        }
    }

    struct Result {
        btVector3 center;
        CollisionFlags flags = CollisionFlags::None;
        bool badStep = false;
    };

    Result Run(const btVector3& start, const btVector3& displacement, bool allowStep) {
        contacts.clear();
        Result res;
        btVector3 center = start;
        const float bottom = start.y() - bottomOffset;  // the capsule's lowest point before the move
        const float cosLimit = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::Pi / 180.0f);
        const btVector3 up(0, 1, 0);
        const float vertical = displacement.y();
        btVector3 horizontal(displacement.x(), 0, displacement.z());
        const float horizontalLength = horizontal.length();
        Hit hit;

        // 1. Up: the upward part of the move, plus the step lift when walking on the ground.
        const float stepUp = allowStep && cc.IsGrounded() && horizontalLength > 1e-5f ? std::max(cc.stepOffset, 0.0f) : 0.0f;
        const float upwards = std::max(vertical, 0.0f);
        float lifted = 0.0f;
        if (upwards + stepUp > 0.0f) {
            lifted = Advance(center, up, upwards + stepUp, hit);
            if (hit.hit && upwards > 0.0f && hit.distance <= upwards + skin) res.flags |= CollisionFlags::Above;
        }
        const float stepLift = std::max(0.0f, lifted - upwards);

        // 2. Sides: slide the horizontal part along what it meets.
        btVector3 remaining = horizontal;
        for (int slide = 0; slide < MaxSlides && remaining.length() > 1e-5f; ++slide) {
            const float length = remaining.length();
            const btVector3 dir = remaining / length;
            const float moved = Advance(center, dir, length, hit);
            if (!hit.hit) break;
            remaining = dir * (length - moved);
            const btVector3& n = hit.normal;
            // A walkable slope is followed; so is an edge low enough to step onto.
            // A higher edge (the rounded capsule would ride up it) is a wall.
            bool followed = n.y() >= cosLimit;
            if (followed && hit.point.y() - bottom > std::max(cc.stepOffset, 0.0f) + 1e-3f)
                followed = ProbeNormal(hit).dot(n) > 0.99f;
            if (followed) {
                remaining -= n * remaining.dot(n);
            } else {
                res.flags |= CollisionFlags::Sides;
                btVector3 wall(n.x(), 0, n.z());  // too steep: a wall, never climbed
                if (wall.length2() < 1e-8f) break;
                wall.normalize();
                remaining -= wall * remaining.dot(wall);
                remaining.setY(std::min(remaining.y(), 0.0f));
            }
            if (remaining.dot(horizontal) <= 0.0f) break;  // never slide backwards
        }

        // 3. Down: undo the lift, then the downward part of the move.
        const float downwards = stepLift + std::max(-vertical, 0.0f);
        if (downwards > 0.0f) {
            const btVector3 down(0, -1, 0);
            Advance(center, down, downwards, hit);
            if (hit.hit && hit.distance <= downwards + skin) {
                res.flags |= CollisionFlags::Below;
                // A lifted move must land on walkable ground no higher than a step.
                if (stepLift > 0.0f && center.y() > start.y() + 1e-4f &&
                    (hit.point.y() - bottom > std::max(cc.stepOffset, 0.0f) + 1e-3f ||
                     SurfaceNormal(hit, cosLimit).y() < cosLimit))
                    res.badStep = true;
            }
        }
        res.center = center;
        return res;
    }
};

float BottomOffset(const btCollisionShape& shape) {
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        return capsule.getHalfHeight() + capsule.getRadius();
    }
    btVector3 min, max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    return -min.y();
}

}  // namespace

CollisionFlags MoveCapsule(BulletWorld& world, ColliderProxy& proxy, const Vec3& displacement, Vec3& newFeet,
                           std::vector<ControllerContact>& contacts) {
    CharacterController& cc = *proxy.controller;
    Mover mover{world, proxy, cc, static_cast<const btConvexShape*>(proxy.built.shape.get()),
                world.CollidingLayers(1u << cc.Layer()), std::max(cc.skinWidth, 1e-3f), BottomOffset(*proxy.built.shape), {}};
    const btVector3 startCenter = proxy.object->getWorldTransform().getOrigin();
    const btVector3 feetOffset = startCenter - ToBt(cc.Transform().Position());
    btVector3 center = startCenter;
    mover.Recover(center);

    Mover::Result res = mover.Run(center, ToBt(displacement), true);
    if (res.badStep) res = mover.Run(center, ToBt(displacement), false);  // the move again, without the lift
    proxy.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), res.center));
    newFeet = FromBt(res.center - feetOffset);
    contacts = std::move(mover.contacts);
    return res.flags;
}

}  // namespace engine::detail
