/*
 * Drives a CharacterController through small physics scenes and checks where it ends up, which
 * collision flags it returns and which hits it reports. Move takes a displacement, not a velocity,
 * so the tests multiply by a time step themselves. The expected positions assume a capsule 2 tall
 * with radius 0.5 and its origin at the foot. Grounding reflects the latest Move alone, which is
 * why most walks add a downward pull and many tests begin with a tiny downward move.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// A resting controller keeps this gap, so standing on a floor at y = 0 means y = 0.08, and
// stopping at a wall face at x = 2 leaves the centre near 2 - 0.5 - 0.08 = 1.42.
constexpr float Skin = 0.08f;  // the controller's default clearance

// Walks `cc` for `steps` moves of `dt` seconds at `velocity`, with a small
// downward pull like the game's grounded gravity.
void Walk(CharacterController* cc, const Vec3& velocity, int steps, float dt = 0.02f) {
    // With the default step the pull is 0.04 per move. A speed of 3 asks for 0.06 per move, so 100
    // steps cover 6 units if nothing is in the way.
    for (int i = 0; i < steps; ++i) cc->Move((velocity + Vec3(0, -2, 0)) * dt);
}

// A ramp rising towards +Z from z = 2 at `degrees`.
SceneObject* Ramp(PhysicsScene& scene, float degrees) {
    const float length = 8.0f;
    SceneObject* ramp = scene.Box("Ramp", {0, 0, 0}, {6, 0.2f, length});
    ramp->Transform().SetEulerAngles({-degrees, 0, 0});  // positive pitch looks down; negative lifts +Z
    // The axes are read after the rotation because the box is placed by its centre: from the foot,
    // half the length up the slope, then half the thickness down along the normal. At 60 degrees
    // that gives about (0, 3.41, 4.09).
    const Vec3 alongTop = ramp->Transform().Forward();
    const Vec3 up = ramp->Transform().Up();
    // Put the lower end of its top surface at (0, 0, 2).
    ramp->Transform().SetPosition(Vec3(0, 0, 2) + alongTop * (length * 0.5f) - up * 0.1f);
    return ramp;
}

TEST(CharacterController, StandsOnTheFloorAndReportsGrounded) {
    PhysicsScene scene;
    scene.Floor();
    CharacterController* cc = scene.Controller("Player", {0, 0.5f, 0});
    EXPECT_FALSE(cc->IsGrounded());
    // The moves ask for 6 units of fall where 0.42 are free, so it has long landed when the loop
    // ends.
    for (int i = 0; i < 60; ++i) cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_EQ(cc->Flags(), CollisionFlags::Below);
    EXPECT_NEAR(cc->Transform().Position().y, Skin, 0.01f);
    // A small downward pull keeps it grounded without moving it.
    EXPECT_TRUE(HasFlag(cc->Move({0, -2.0f / 60.0f, 0}), CollisionFlags::Below));
    EXPECT_NEAR(cc->Transform().Position().y, Skin, 0.01f);
    // Moving only sideways does not touch the floor: not grounded.
    cc->Move({0.1f, 0, 0});
    EXPECT_FALSE(cc->IsGrounded());
}

TEST(CharacterController, StopsUnderACeilingAndReportsAbove) {
    PhysicsScene scene;
    scene.Floor();
    scene.Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at y = 3
    CharacterController* cc = scene.Controller("Player", {0, Skin, 0});
    // The head rises to 0.08 + 2 + 0.5 = 2.58, still clear of the ceiling at 3. The next move asks
    // for 2 more but gets about 0.34, stopping a skin width short.
    EXPECT_EQ(cc->Move({0, 0.5f, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->Move({0, 2.0f, 0}), CollisionFlags::Above);
    EXPECT_NEAR(cc->Transform().Position().y, 3.0f - 2.0f - Skin, 0.01f);
}

TEST(CharacterController, SlidesAlongAWallItWalksInto) {
    PhysicsScene scene;
    scene.Floor();
    scene.Box("Wall", {2.5f, 1, 0}, {1, 2, 40});  // its face is at x = 2
    CharacterController* cc = scene.Controller("Player", {0, Skin, 0});
    cc->Move({0, -0.01f, 0});
    bool touchedSides = false;
    // The flags are gathered over the whole walk, since the first moves are still short of the
    // wall. `|=` on a bool does not short-circuit, so Move runs on every pass even after a touch.
    for (int i = 0; i < 100; ++i) touchedSides |= HasFlag(cc->Move(Vec3(3, -2, 3) * 0.02f), CollisionFlags::Sides);
    const Vec3 p = cc->Transform().Position();
    EXPECT_TRUE(touchedSides);
    EXPECT_LE(p.x, 2.0f - 0.5f);
    EXPECT_GT(p.x, 2.0f - 0.5f - 2 * Skin);
    EXPECT_NEAR(p.z, 6.0f, 0.1f);  // the along-wall part is kept in full
    EXPECT_TRUE(cc->IsGrounded());
}

TEST(CharacterController, ClimbsStepsUpToStepOffset) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // The default step offset must therefore be at least 0.3 and below 0.45.
    for (Case c : {Case{0.2f, true}, Case{0.3f, true}, Case{0.45f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        PhysicsScene scene;
        scene.Floor();
        scene.Box("Stair", {0, c.stepHeight * 0.5f, 6}, {6, c.stepHeight, 8});  // starts at z = 2
        CharacterController* cc = scene.Controller("Player", {0, Skin, 0});
        cc->Move({0, -0.01f, 0});
        Walk(cc, {0, 0, 3}, 100);
        const Vec3 p = cc->Transform().Position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.stepHeight + Skin, 0.02f);
            // Climbing costs almost no forward distance: 100 moves of 0.06 still end near z = 6,
            // on top of the stair.
            EXPECT_NEAR(p.z, 6.0f, 0.1f);
            EXPECT_TRUE(cc->IsGrounded());
        } else {
            EXPECT_NEAR(p.y, Skin, 0.02f);
            EXPECT_LT(p.z, 2.0f - 0.5f + 0.01f);
        }
    }
}

TEST(CharacterController, WalksUpWalkableSlopesAndStopsAtSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // The default slope limit must lie between 40 and 60 degrees for these cases to hold.
    for (Case c : {Case{20.0f, true}, Case{40.0f, true}, Case{60.0f, false}, Case{75.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        PhysicsScene scene;
        scene.Floor();
        Ramp(scene, c.degrees);
        CharacterController* cc = scene.Controller("Player", {0, Skin, 0});
        cc->Move({0, -0.01f, 0});
        Walk(cc, {0, 0, 3}, 100);
        const Vec3 p = cc->Transform().Position();
        if (c.climbs) {
            // The walk asks for z = 6, four units past the ramp's foot. At 20 degrees that is a
            // height of about 1.46, so both bounds leave room for ground lost on the slope.
            EXPECT_GT(p.y, 1.0f);
            EXPECT_GT(p.z, 4.0f);
        } else {
            EXPECT_LT(p.y, 0.35f);  // at most a lift onto the ramp's foot, no further
            EXPECT_LT(p.z, 2.2f);
            // Standing against it with gravity, it does not slide or creep.
            const Vec3 before = cc->Transform().Position();
            // Zero velocity still leaves the downward pull, 2 units in total over the 50 moves,
            // which would show any sliding.
            Walk(cc, {0, 0, 0}, 50);
            EXPECT_NEAR(glm::length(cc->Transform().Position() - before), 0.0f, 0.02f);
        }
    }
}

// At this speed a move covers 0.2 units, four times the thickness of the floor and the wall, so
// testing just the end position of a move could skip right over them.
TEST(CharacterController, NeverTunnelsAtTwentyUnitsPerSecondInTenMillisecondSteps) {
    PhysicsScene scene;
    scene.Box("ThinFloor", {0, -0.025f, 0}, {40, 0.05f, 40});
    scene.Box("ThinWall", {0, 1, 5}, {40, 4, 0.05f});
    SceneObject* panel = scene.runtime.CreateObject("Panel");  // a single-sided mesh wall
    panel->Transform().SetPosition({10, 1, 0});
    panel->Transform().SetEulerAngles({0, 90, 0});
    // After the turn the panel's width runs along Z. It is wide enough to meet the player, who is
    // still near z = 4.4 after the walk into the thin wall.
    panel->Transform().SetLocalScale({40, 4, 1});
    panel->AddComponent<MeshCollider>()->SetPrimitive("quad");
    CharacterController* cc = scene.Controller("Player", {0, 3, 0});
    for (int i = 0; i < 100; ++i) {
        cc->Move(Vec3(0, -20, 0) * 0.01f);
        // Checked after every move, so a failure stops at the first step that passes through.
        ASSERT_GT(cc->Transform().Position().y, 0.0f);
    }
    for (int i = 0; i < 100; ++i) {
        cc->Move(Vec3(0, -0.2f, 20) * 0.01f);
        ASSERT_LT(cc->Transform().Position().z, 5.0f - 0.5f);
    }
    for (int i = 0; i < 100; ++i) {
        cc->Move(Vec3(20, -0.2f, 0) * 0.01f);
        ASSERT_LT(cc->Transform().Position().x, 10.0f - 0.5f);
    }
}

TEST(CharacterController, RecoversFromStartingInsideSomething) {
    PhysicsScene scene;
    scene.Floor();
    scene.Box("Crate", {0, 1, 0}, {2, 2, 2});  // spans x -1..1
    CharacterController* cc = scene.Controller("Player", {1.2f, 0.5f, 0});  // 0.3 inside the crate, 0.5 in the floor
    cc->Move({0, -0.01f, 0});
    const Vec3 p = cc->Transform().Position();
    // Clear of the crate means its face at x = 1 plus the radius of 0.5. The bound asks for no
    // overlap, not for the full skin gap.
    EXPECT_GE(p.x, 1.5f - 1e-3f);
    EXPECT_GE(p.y, -1e-3f);
}

TEST(CharacterController, ReportsEveryColliderItTouchesDuringMove) {
    PhysicsScene scene;
    scene.Floor();
    SceneObject* crate = scene.Box("Crate", {0, 0.5f, 2}, {1, 1, 1});
    Rigidbody* crateBody = scene.Body(crate);  // dynamic, resting on the floor
    // Lets the dynamic crate settle first, so that its resting place is the baseline for the check
    // that it isn't pushed.
    scene.Frames(20);
    scene.Box("Volume", {0, 1, 1}, {3, 3, 1}, 0, true);  // triggers are passed through, not reported
    CharacterController* cc = scene.Controller("Player", {0, Skin, 0});
    auto* log = cc->Owner().AddComponent<ContactRecorder>();
    cc->Move({0, -0.01f, 0});
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0].collider->Owner().Name(), "Floor");
    EXPECT_NEAR(log->hits[0].moveDirection.y, -1.0f, 1e-4f);
    EXPECT_EQ(log->hits[0].rigidbody, nullptr);

    // Drops the floor hit of the first move, so the count below covers the second move alone.
    log->hits.clear();
    cc->Move({0, -0.02f, 1.0f});  // walks into the crate
    ASSERT_EQ(log->hits.size(), 2u);  // each collider once
    // This points into the recorder's list, so it must not be used after the list is cleared or
    // grows. The last read comes before the next Move.
    const ControllerColliderHit* crateHit = nullptr;
    for (const auto& h : log->hits)
        if (h.collider->Owner().Name() == "Crate") crateHit = &h;
    ASSERT_NE(crateHit, nullptr);
    EXPECT_EQ(crateHit->rigidbody, crateBody);
    EXPECT_EQ(crateHit->Object(), crate);
    EXPECT_EQ(crateHit->controller, cc);
    EXPECT_NEAR(crateHit->moveDirection.z, 1.0f, 1e-3f);
    // The whole displacement normalised would have y near -0.02, outside this tolerance. The
    // reported direction is thus that of the sideways part, without the downward pull.
    EXPECT_NEAR(crateHit->moveDirection.y, 0.0f, 1e-3f);
    EXPECT_NEAR(crateHit->normal.z, -1.0f, 0.05f);
    EXPECT_NEAR(crateHit->point.z, 1.5f, 0.05f);
    // This is the distance covered up to the contact, 1.5 - 0.5 - 0.08 = 0.92, not the 1.0 that
    // was asked for.
    EXPECT_NEAR(crateHit->moveLength, 1.5f - 0.5f - Skin, 0.02f);
    // It pushes nothing itself: the crate stays.
    const Vec3 before = crate->Transform().Position();
    for (int i = 0; i < 20; ++i) {
        cc->Move({0, -0.02f, 0.1f});
        // Physics has to step between the moves, or a push given to the crate would not show in
        // its position.
        scene.Frames(1);
    }
    EXPECT_NEAR(glm::length(crate->Transform().Position() - before), 0.0f, 0.01f);
}

TEST(CharacterController, ChangingHeightLetsItCrouchUnderALowBeam) {
    PhysicsScene scene;
    scene.Floor();
    scene.Box("Beam", {0, 2, 3}, {6, 1, 1});  // its underside is 1.5 above the floor
    CharacterController* cc = scene.Controller("Player", {0, Skin, 0});
    cc->Move({0, -0.01f, 0});
    Walk(cc, {0, 0, 3}, 60);
    EXPECT_LT(cc->Transform().Position().z, 2.5f - 0.5f + 0.01f);  // standing: blocked by the beam
    // Height and centre change together to keep the foot at the origin: 0.6 - 1.2 / 2 = 0.
    // Changing the height alone would lift the foot off the floor.
    cc->height = 1.2f;
    cc->center = {0, 0.6f, 0};
    Walk(cc, {0, 0, 3}, 60);
    EXPECT_GT(cc->Transform().Position().z, 5.0f);  // crouched: passes under
    EXPECT_NEAR(cc->Transform().Position().y, Skin, 0.02f);
    // Queries see the crouched capsule: a ray at head height of a standing player misses.
    EXPECT_FALSE(scene.world.Raycast(cc->Transform().Position() + Vec3(-3, 1.6f, 0), {1, 0, 0}, 6));
    // The crouched top is at 0.08 + 1.2 = 1.28, so the ray at 1.68 passes over it and this one at
    // 1.08 hits.
    EXPECT_TRUE(scene.world.Raycast(cc->Transform().Position() + Vec3(-3, 1.0f, 0), {1, 0, 0}, 6));
}

TEST(CharacterController, IsAColliderForQueriesAndVelocityComesFromTheFrame) {
    PhysicsScene scene;
    scene.Floor();
    CharacterController* cc = scene.Controller("Player", {0, Skin, 4});
    cc->Owner().SetLayer(3);
    RaycastHit hit;
    // The enemy's sight ray from its head finds the player's object.
    ASSERT_TRUE(scene.world.Raycast({0, 1.7f, 0}, Vec3(0, 1.5f, 4) - Vec3(0, 1.7f, 0), 20, AllLayers,
                                    QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.Object(), &cc->Owner());
    // The mask holds every layer but the player's. The ray at 1.7 would otherwise meet the
    // capsule, whose top is at 2.08.
    EXPECT_FALSE(scene.world.Raycast({0, 1.7f, 0}, {0, 0, 1}, 20, ~(1u << 3)));

    // Moves the controller from inside a frame, as a game script would. `cc` is used unchecked in
    // Update, so it must be assigned before the first frame runs.
    struct Mover : Component {
        CharacterController* cc = nullptr;
        void Update() override { cc->Move(Vec3(0, 0, 3) * Time().DeltaTime()); }
    };
    scene.runtime.CreateObject("Driver")->AddComponent<Mover>()->cc = cc;
    scene.runtime.Frame(1.0f / 60.0f);
    scene.runtime.Frame(1.0f / 60.0f);
    // Each frame moves 0.05 units in 1/60 s, which gives 3 units per second.
    EXPECT_NEAR(cc->Velocity().z, 3.0f, 1e-3f);
}

TEST(CharacterController, IgnoresTinyMovesAndMovesOnlyWhileEnabled) {
    PhysicsScene scene;
    scene.Floor();
    CharacterController* cc = scene.Controller("Player", {0, 1, 0});
    EXPECT_EQ(cc->Move({0.0005f, 0, 0}), CollisionFlags::None);
    // Exact equality is intended: a move that is ignored or rejected must not change the position
    // at all, not even by a skin correction.
    EXPECT_EQ(cc->Transform().Position(), Vec3(0, 1, 0));
    LogCapture log;
    EXPECT_EQ(cc->Move({std::nanf(""), 0, 0}), CollisionFlags::None);
    EXPECT_TRUE(log.ContainsError("CharacterController on 'Player': Move: the displacement is not finite"));
    EXPECT_EQ(cc->Transform().Position(), Vec3(0, 1, 0));
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_TRUE(log.ContainsError("CharacterController on 'Player': Move while the controller is not enabled"));
    EXPECT_EQ(cc->Transform().Position(), Vec3(0, 1, 0));
}

}  // namespace
}  // namespace engine::test
