// Change notices: the world reads a live collider's fields again only after
// FieldsChanged() (or a layer change), not by checking every collider at
// every step; an edit with its notice is taken in at the next step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

bool RayHits(PhysicsScene& s, const Vec3& origin, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
    return s.world.Raycast(origin, {0, -1, 0}, 10.0f, AllLayers, triggers);
}

TEST(ChangeNotice, AnEditWithItsNoticeIsTakenInAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<Collider*(PhysicsScene&)> make;   // built and stepped before the edit
        std::function<void(Collider&)> edit;
        Vec3 rayFrom;  // straight down
        bool hitBefore, hitAfter;
    };
    const Case cases[] = {
        {"box grows", [](PhysicsScene& s) { return s.Box("B", {0, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).size = {4, 1, 4}; }, {1.5f, 5, 0}, false, true},
        {"box moves its centre",
         [](PhysicsScene& s) { return s.Box("B", {0, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).center = {3, 0, 0}; }, {0, 5, 0}, true, false},
        {"sphere shrinks",
         [](PhysicsScene& s) { return s.Sphere("S", {0, 0, 0}, 2.0f)->GetComponent<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 0.5f; }, {1.2f, 5, 0}, true, false},
        {"becomes a trigger",
         [](PhysicsScene& s) { return s.Box("B", {0, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>(); },
         [](Collider& c) { c.isTrigger = true; }, {0, 5, 0}, true, false},
        {"mesh given new triangles",
         [](PhysicsScene& s) {
             SceneObject* o = s.runtime.CreateObject("M");
             auto* m = o->AddComponent<MeshCollider>();
             m->SetPrimitive("box");
             return m;
         },
         [](Collider& c) {  // SetMesh sends its own notice
             static_cast<MeshCollider&>(c).SetMesh({{5, 0, -1}, {7, 0, -1}, {6, 0, 1}}, {0, 2, 1});
         },
         {0, 5, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        Collider* collider = c.make(s);
        s.Frames(2);
        ASSERT_EQ(RayHits(s, c.rayFrom), c.hitBefore);
        c.edit(*collider);
        collider->FieldsChanged();
        s.Frames(1);
        EXPECT_EQ(RayHits(s, c.rayFrom), c.hitAfter);
    }
}

TEST(ChangeNotice, ANewLayerIsTakenInWithoutACall) {
    // A ball resting on a box falls through once the box moves to a layer
    // the ball's layer does not collide with.
    PhysicsScene s;
    s.world.SetLayerCollision(0, 5, false);
    SceneObject* floor = s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = s.Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    s.Body(ball);
    s.Frames(30);
    EXPECT_NEAR(ball->Transform().Position().y, 0.5f, 0.05f);
    floor->SetLayer(5);
    s.Frames(30);
    EXPECT_LT(ball->Transform().Position().y, -0.5f);
}

TEST(ChangeNotice, AColliderGoneBeforeTheStepLeavesNoNoticeBehind) {
    PhysicsScene s;
    SceneObject* a = s.Box("A", {0, 0, 0}, {1, 1, 1});
    SceneObject* b = s.Box("B", {3, 0, 0}, {1, 1, 1});
    s.Frames(1);
    a->GetComponent<BoxCollider>()->size = {2, 2, 2};
    a->GetComponent<BoxCollider>()->FieldsChanged();
    b->GetComponent<BoxCollider>()->FieldsChanged();
    s.runtime.Destroy(a);
    b->GetComponent<BoxCollider>()->SetEnabled(false);
    s.Frames(2);
    EXPECT_FALSE(RayHits(s, {0, 5, 0}));
    EXPECT_FALSE(RayHits(s, {3, 5, 0}));
    b->GetComponent<BoxCollider>()->SetEnabled(true);
    s.Frames(1);
    EXPECT_TRUE(RayHits(s, {3, 5, 0}));
}

TEST(ChangeNotice, MovesReachEveryColliderOnTheMovedTransformAndBelowIt) {
    // A parent with a collider on a child, and an object with two colliders
    // of which one goes away: the moves that follow still reach the rest.
    PhysicsScene s;
    SceneObject* parent = s.runtime.CreateObject("Parent");
    s.Box("Child", {0, 0, 0}, {1, 1, 1}, 0, false, parent);
    SceneObject* two = s.Box("Two", {10, 0, 0}, {1, 1, 1});
    auto* second = two->AddComponent<SphereCollider>();
    second->radius = 0.5f;
    s.Frames(1);
    second->SetEnabled(false);
    parent->Transform().SetPosition({0, 0, 5});
    two->Transform().SetPosition({10, 0, 5});
    EXPECT_FALSE(RayHits(s, {0, 5, 0}));
    EXPECT_TRUE(RayHits(s, {0, 5, 5}));
    EXPECT_TRUE(RayHits(s, {10, 5, 5}));
    s.Frames(1);
    second->SetEnabled(true);
    two->Transform().SetPosition({10, 0, -5});
    s.Frames(1);
    EXPECT_TRUE(RayHits(s, {10, 5, -5}));
    EXPECT_FALSE(RayHits(s, {10, 5, 5}));
}

}  // namespace
}  // namespace engine::test
