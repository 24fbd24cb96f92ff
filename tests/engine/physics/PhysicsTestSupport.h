// Small scenes for the physics tests: a runtime with a physics world and
// helpers that build boxes, spheres and bodies in one line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

constexpr float Step = 0.02f;  // the default fixed step: one physics step per frame

struct PhysicsScene {
    Runtime runtime;
    PhysicsWorld& world = PhysicsWorld::Of(runtime);

    SceneObject* Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                     bool trigger = false, SceneObject* parent = nullptr) {
        SceneObject* o = runtime.CreateObject(name, parent);
        o->SetLayer(layer);
        o->Transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    SceneObject* Sphere(const std::string& name, const Vec3& position, float radius, int layer = 0,
                        SceneObject* parent = nullptr) {
        SceneObject* o = runtime.CreateObject(name, parent);
        o->SetLayer(layer);
        o->Transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->radius = radius;
        return o;
    }
    // A 40 x 1 x 40 floor whose top is at y = 0.
    SceneObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    Rigidbody* Body(SceneObject* o, bool kinematic = false, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    // A standing controller: feet at `feet`, height 2, radius 0.5, centre at half height.
    CharacterController* Controller(const std::string& name, const Vec3& feet, int layer = 0) {
        SceneObject* o = runtime.CreateObject(name);
        o->SetLayer(layer);
        o->Transform().SetPosition(feet);
        auto* cc = o->AddComponent<CharacterController>();
        cc->center = Vec3(0, 1, 0);
        return cc;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) runtime.Frame(Step);
    }
};

// Records every physics message its object receives.
class ContactRecorder : public Component {
public:
    std::vector<std::string> events;  // "enter Name", "exit Name", "collision Name"
    std::vector<Collision> collisions;
    std::vector<ControllerColliderHit> hits;
    std::function<void(Collider&)> onEnter;
    std::vector<std::string>* sink = nullptr;  // also records here (outlives the component)

protected:
    void Record(const std::string& e) {
        events.push_back(e);
        if (sink) sink->push_back(e);
    }
    void OnTriggerEnter(Collider& other) override {
        Record("enter " + other.Owner().Name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Record("exit " + other.Owner().Name()); }
    void OnCollisionEnter(const Collision& c) override {
        Record("collision " + c.collider->Owner().Name());
        collisions.push_back(c);
    }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

inline std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : ", ") + e;
    return s;
}

}  // namespace engine::test
