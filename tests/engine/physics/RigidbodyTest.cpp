#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

TEST(Rigidbody, AddForceChangesVelocityByMode) {
    struct Case {
        ForceMode mode;
        float amount;
        float expectedVelocity;  // after one 0.02 s step, mass 2
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f, 10.0f / 2.0f * Step},
        {ForceMode::Acceleration, 10.0f, 10.0f * Step},
        {ForceMode::Impulse, 4.0f, 2.0f},
        {ForceMode::VelocityChange, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        PhysicsScene scene;
        Rigidbody* rb = scene.Body(scene.Sphere("Ball", {0, 5, 0}, 0.5f), false, false);
        rb->mass = 2.0f;
        rb->AddForce({c.amount, 0, 0}, c.mode);
        EXPECT_EQ(rb->Velocity(), Vec3(0.0f));  // applied by the next step
        scene.Frames(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-4f);
        scene.Frames(1);  // a force lasts one step, an impulse is not repeated
        EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-4f);
    }
}

TEST(Rigidbody, DynamicBodiesFallAndWriteTheirPoseBack) {
    PhysicsScene scene;
    SceneObject* ball = scene.Sphere("Ball", {0, 10, 0}, 0.5f);
    Rigidbody* rb = scene.Body(ball);
    scene.Frames(50);  // one second
    EXPECT_NEAR(ball->Transform().Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.05f);

    rb->useGravity = false;
    rb->SetVelocity({0, 0, 0});
    scene.Frames(5);
    const float y = ball->Transform().Position().y;
    scene.Frames(5);
    EXPECT_NEAR(ball->Transform().Position().y, y, 1e-4f);

    // Moving the transform teleports the body; it carries on from there.
    ball->Transform().SetPosition({3, 2, 0});
    rb->SetVelocity({1, 0, 0});
    scene.Frames(50);
    EXPECT_NEAR(ball->Transform().Position().x, 4.0f, 0.02f);
    EXPECT_NEAR(ball->Transform().Position().y, 2.0f, 1e-3f);

    // A respawn: deactivated, moved, activated again, it starts at rest.
    ball->SetActive(false);
    ball->Transform().SetPosition({0, 2, 0});
    ball->SetActive(true);
    scene.Frames(1);
    EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
    EXPECT_EQ(ball->Transform().Position(), Vec3(0, 2, 0));
}

// Static colliders are left asleep by the world; a falling body still lands
// on one, also after the static one was moved by its transform.
TEST(Rigidbody, FallingBodiesLandOnStaticCollidersWhereverTheyAreMoved) {
    PhysicsScene scene;
    SceneObject* shelf = scene.Box("Shelf", {0, 0, 0}, {4, 0.2f, 4});
    SceneObject* ball = scene.Sphere("Ball", {0, 3, 0}, 0.5f);
    scene.Body(ball);
    scene.Frames(100);
    EXPECT_NEAR(ball->Transform().Position().y, 0.6f, 0.05f);

    shelf->Transform().SetPosition({10, 1, 0});  // moved away and up
    ball->Transform().SetPosition({10, 4, 0});
    scene.Frames(100);
    EXPECT_NEAR(ball->Transform().Position().y, 1.6f, 0.05f);
}

TEST(Rigidbody, KinematicBodiesFollowTheirTransformAndCanBeToggled) {
    PhysicsScene scene;
    scene.Floor();
    SceneObject* crate = scene.Box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = scene.Body(crate, true);
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored while kinematic
    scene.Frames(20);
    EXPECT_EQ(crate->Transform().Position(), Vec3(0, 3, 0));

    crate->Transform().SetPosition({1, 3, 0});
    scene.Frames(1);
    EXPECT_NEAR(rb->Velocity().x, 1.0f / Step, 1e-2f);  // kinematic velocity from its motion
    RaycastHit hit;
    ASSERT_TRUE(scene.world.Raycast({1, 10, 0}, {0, -1, 0}, 20, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.Object(), crate);

    rb->isKinematic = false;  // dropped: it starts at rest, then falls onto the floor
    rb->AddForce({0, 0, 2}, ForceMode::Impulse);
    scene.Frames(100);
    EXPECT_NEAR(crate->Transform().Position().y, 0.5f, 0.05f);
    EXPECT_GT(crate->Transform().Position().z, 0.5f);

    rb->isKinematic = true;  // picked up again: stays where it is put
    crate->Transform().SetPosition({0, 4, 0});
    scene.Frames(20);
    EXPECT_EQ(crate->Transform().Position(), Vec3(0, 4, 0));
    EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
}

TEST(Rigidbody, CollidersOnChildrenFormOneBody) {
    PhysicsScene scene;
    scene.Floor();
    SceneObject* table = scene.runtime.CreateObject("Table");
    table->Transform().SetPosition({0, 2, 0});
    scene.Body(table);
    scene.Box("LegA", {-1, 1.5f, 0}, {0.2f, 1, 0.2f}, 0, false, table);
    scene.Box("LegB", {1, 1.5f, 0}, {0.2f, 1, 0.2f}, 0, false, table);
    scene.Box("Top", {0, 2.05f, 0}, {2.4f, 0.1f, 1}, 0, false, table);
    scene.Frames(100);
    // It rests on its legs: the object's origin is 1 above the leg bottoms.
    EXPECT_NEAR(table->Transform().Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(table->Transform().Position().x, 0.0f, 0.05f);
    EXPECT_EQ(scene.world.BodyCount(), 1);
    // A leg taken away: the rest of the table falls over towards it.
    table->Transform().Find("LegB")->Owner().SetActive(false);
    scene.Frames(150);
    EXPECT_LT(table->Transform().Position().y, 0.9f);
}

// The world remembers each collider's body and scale between steps; every
// way they change must still reach it.
TEST(Rigidbody, ABodyAddedLaterAReparentAndARescaleReachTheCollider) {
    PhysicsScene scene;
    scene.Floor();
    SceneObject* crate = scene.runtime.CreateObject("Crate");
    crate->Transform().SetPosition({0, 3, 0});
    SceneObject* box = scene.Box("Box", {0, 3, 0}, {1, 1, 1}, 0, false, crate);
    scene.Frames(20);
    EXPECT_NEAR(box->Transform().Position().y, 3.0f, 1e-4f) << "no body yet: static";

    Rigidbody* rb = scene.Body(crate);  // added to the parent later
    scene.Frames(100);
    EXPECT_NEAR(box->Transform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(scene.world.BodyCount(), 1);

    rb->SetEnabled(false);  // the body switched off: the box is static again where it is
    scene.Frames(2);
    box->Transform().SetPosition({5, 3, 0});
    scene.Frames(50);
    EXPECT_NEAR(box->Transform().Position().y, 3.0f, 1e-4f);

    SceneObject* ball = scene.runtime.CreateObject("Ball");
    ball->Transform().SetPosition({-5, 3, 0});
    scene.Body(ball, false, false);
    scene.Frames(2);
    box->SetParent(ball, false);  // moved under another body
    box->Transform().SetLocalPosition(Vec3(0.0f));
    box->Transform().SetLocalScale(Vec3(2.0f));  // and made twice as big
    ball->GetComponent<Rigidbody>()->useGravity = true;
    scene.Frames(150);
    EXPECT_NEAR(ball->Transform().Position().y, 1.0f, 0.05f) << "the box, now 2 high, rests on the floor";
}

TEST(Rigidbody, ConstraintsAndDrag) {
    PhysicsScene scene;
    Rigidbody* rb = scene.Body(scene.Sphere("Ball", {0, 5, 0}, 0.5f));
    rb->constraints = FreezePositionY;
    rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    scene.Frames(10);
    EXPECT_NEAR(rb->Owner().Transform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-3f);
    rb->drag = 5.0f;
    scene.Frames(50);
    EXPECT_LT(rb->Velocity().x, 0.1f);
}

TEST(Rigidbody, BadMassIsReported) {
    PhysicsScene scene;
    LogCapture log;
    Rigidbody* rb = scene.Body(scene.Sphere("Ball", {0, 5, 0}, 0.5f));
    rb->mass = 0.0f;
    scene.Frames(1);
    EXPECT_TRUE(log.ContainsError("Rigidbody on 'Ball': mass"));
    EXPECT_LT(rb->Velocity().y, 0.0f);  // still simulated
}

TEST(Rigidbody, LayerMatrixLetsBodiesPassThrough) {
    PhysicsScene scene;
    scene.Floor();
    SceneObject* ghost = scene.Sphere("Ghost", {0, 1, 0}, 0.5f, 9);
    scene.Body(ghost);
    SceneObject* ball = scene.Sphere("Ball", {3, 1, 0}, 0.5f, 0);
    scene.Body(ball);
    scene.world.SetLayerCollision(9, 0, false);
    EXPECT_FALSE(scene.world.LayersCollide(0, 9));
    EXPECT_TRUE(scene.world.LayersCollide(9, 9));
    scene.Frames(60);
    EXPECT_LT(ghost->Transform().Position().y, -2.0f);
    EXPECT_NEAR(ball->Transform().Position().y, 0.5f, 0.05f);
    LogCapture log;
    scene.world.SetLayerCollision(32, 0, true);
    EXPECT_TRUE(log.ContainsError("SetLayerCollision"));
}

}  // namespace
}  // namespace engine::test
