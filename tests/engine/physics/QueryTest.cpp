/*
 * Checks rays, sphere casts and overlap tests against small scenes whose distances can be worked
 * out by hand from box centres and half sizes. No test here runs a frame, so the answers depend on
 * queries picking up new, moved or disabled colliders by themselves. Most casts fill a RaycastHit,
 * whose collider, distance, point and normal are then compared; the shorter calls rely on default
 * arguments and look only at the returned flag.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Along +Z from (0, 1, 0): a trigger whose face is at z = 2.5, a wall on
// layer 0 at z = 4.5, a wall on layer 9 at z = 7.5.
struct Corridor : PhysicsScene {
    // These initialisers call Box, which needs the runtime; that works because the base class is
    // built before the members, and the members in the order written.
    SceneObject* trigger = Box("Trigger", {0, 1, 3}, {2, 2, 1}, 0, true);
    SceneObject* wall = Box("Wall", {0, 1, 5}, {4, 4, 1}, 0);
    SceneObject* far = Box("FarWall", {0, 1, 8}, {4, 4, 1}, 9);
};

TEST(PhysicsQueries, RaycastReportsTheNearestHitAllowedByMaskAndTriggerMode) {
    struct Case {
        const char* name;
        float maxDistance;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        // World-wide setting that counts only for UseGlobal; the Ignore and Collide rows set it
        // the opposite way to prove that they override it.
        bool globalHitsTriggers;
        const char* expected;  // object hit, "" for none
        float distance;
    };
    const Case cases[] = {
        {"default hits the trigger", 100, AllLayers, QueryTriggerInteraction::UseGlobal, true, "Trigger", 2.5f},
        {"global setting off skips it", 100, AllLayers, QueryTriggerInteraction::UseGlobal, false, "Wall", 4.5f},
        {"ignore skips it", 100, AllLayers, QueryTriggerInteraction::Ignore, true, "Wall", 4.5f},
        {"collide hits it whatever the setting", 100, AllLayers, QueryTriggerInteraction::Collide, false, "Trigger", 2.5f},
        {"mask without layer 0", 100, 1u << 9, QueryTriggerInteraction::UseGlobal, true, "FarWall", 7.5f},
        {"mask with no layer", 100, 0, QueryTriggerInteraction::Collide, true, "", 0},
        {"too short", 2.0f, AllLayers, QueryTriggerInteraction::Collide, true, "", 0},
        {"just long enough", 4.6f, AllLayers, QueryTriggerInteraction::Ignore, true, "Wall", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corridor scene;
        scene.world.SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        // The direction has length 3 on purpose. Distances must still come out in world units, so
        // the wall is at 4.5 and not at 1.5.
        const bool got = scene.world.Raycast({0, 1, 0}, {0, 0, 3}, c.maxDistance, c.mask, c.triggers, &hit);
        // An empty expected name stands for "no hit".
        ASSERT_EQ(got, c.expected[0] != '\0');
        if (!got) continue;
        EXPECT_EQ(hit.collider->Owner().Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST(PhysicsQueries, SphereCastUsesItsRadiusAndReportsHowFarTheCentreTravelled) {
    PhysicsScene scene;
    scene.Box("Pole", {0.8f, 1, 5}, {0.2f, 4, 0.2f});  // its near face is 0.7 to the right of the path
    struct Case {
        float radius;
        bool hits;
    };
    // The radii lie on both sides of the 0.7 gap: 0.5 passes the pole and 0.75 touches it. Radius
    // 0 behaves like a plain ray.
    for (Case c : {Case{0.0f, false}, Case{0.5f, false}, Case{0.75f, true}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.radius);
        RaycastHit hit;
        ASSERT_EQ(scene.world.SphereCast({0, 1, 0}, c.radius, {0, 0, 1}, 20, AllLayers,
                                         QueryTriggerInteraction::Ignore, &hit),
                  c.hits);
    }
    RaycastHit hit;
    // Now the sphere starts in line with the pole and meets it head-on.
    ASSERT_TRUE(scene.world.SphereCast({0.8f, 1, 0}, 0.5f, {0, 0, 1}, 20, AllLayers, QueryTriggerInteraction::Ignore,
                                       &hit));
    // Distance is the path of the centre, which stops one radius short of the face at 4.4, while
    // the hit point lies on the face itself.
    EXPECT_NEAR(hit.distance, 4.9f - 0.5f, 0.01f);  // the pole's face is at z = 4.9
    EXPECT_NEAR(hit.point.z, 4.9f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
}

TEST(PhysicsQueries, TheHitObjectIsTheRigidBodysObjectOrTheCollidersOwn) {
    PhysicsScene scene;
    SceneObject* crate = scene.runtime.CreateObject("Crate");
    Rigidbody* body = scene.Body(crate, true);
    // The lid has no body of its own and belongs to the crate's.
    SceneObject* lid = scene.Box("Lid", {0, 1, 3}, {1, 1, 1}, 0, false, crate);
    SceneObject* wall = scene.Box("Wall", {0, 1, -3}, {1, 1, 1});

    RaycastHit hit;
    ASSERT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(&hit.collider->Owner(), lid);
    EXPECT_EQ(hit.rigidbody, body);
    // The collider is the lid's, but Object() goes up to the object that carries the body.
    EXPECT_EQ(hit.Object(), crate);

    ASSERT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, -1}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // With no body to go up to, Object() falls back to the collider's own object.
    EXPECT_EQ(hit.Object(), wall);
}

TEST(PhysicsQueries, CastsStartingInsideAColliderDoNotHitIt) {
    Corridor scene;
    RaycastHit hit;
    // From inside the layer-0 wall: the ray and the sphere skip it.
    ASSERT_TRUE(scene.world.Raycast({0, 1, 5}, {0, 0, 1}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "FarWall");
    // The sphere reaches from z = 3.7 to 4.7 and so already overlaps the wall's face at 4.5. The
    // wall is skipped and the cast goes on to the far wall, its centre travelling 2.8.
    ASSERT_TRUE(scene.world.SphereCast({0, 1, 4.2f}, 0.5f, {0, 0, 1}, 10, AllLayers,
                                       QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "FarWall");
    EXPECT_NEAR(hit.distance, 7.5f - 4.2f - 0.5f, 0.01f);
}

TEST(PhysicsQueries, ASphereCastFromTheFloorOfARoomMeshFindsItsCeiling) {
    // The headroom test: a sphere at the feet overlaps the floor triangles,
    // which must not count, and finds the ceiling triangles of the same mesh.
    PhysicsScene scene;
    SceneObject* room = scene.runtime.CreateObject("Room");
    auto* mesh = room->AddComponent<MeshCollider>();
    // Corners 0 to 3 form the floor at y = 0 and 4 to 7 the ceiling at y = 2.5, with two triangles
    // each.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {-5, 2.5f, -5}, {5, 2.5f, -5}, {5, 2.5f, 5}, {-5, 2.5f, 5}},
                  {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    RaycastHit hit;
    ASSERT_TRUE(scene.world.SphereCast({0, 0, 0}, 0.5f, {0, 1, 0}, 3, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    // The ceiling at 2.5 less the radius of 0.5. Skipping the whole mesh because of the overlap at
    // the start would lose this hit.
    EXPECT_NEAR(hit.distance, 2.0f, 0.01f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 0.01f);
    // A mesh has no inside: a ray from below its floor hits the floor.
    ASSERT_TRUE(scene.world.Raycast({0, -1, 0}, {0, 1, 0}, 3, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
}

TEST(PhysicsQueries, CheckAndOverlapSphereFollowMaskAndTriggers) {
    Corridor scene;
    struct Case {
        Vec3 center;
        float radius;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        int count;
    };
    // The reach is centre plus or minus radius along z. At z = 4 with radius 0.6 it is 3.4 to 4.6,
    // which takes in the trigger's back at 3.5 and the wall's front at 4.5. At z = 6.5 with radius
    // 1.2 it is 5.3 to 7.7, which touches both walls.
    const Case cases[] = {
        {{0, 1, 0}, 1.0f, AllLayers, QueryTriggerInteraction::Collide, 0},    // empty space
        {{0, 1, 2}, 0.6f, AllLayers, QueryTriggerInteraction::Collide, 1},    // reaches the trigger
        {{0, 1, 2}, 0.6f, AllLayers, QueryTriggerInteraction::Ignore, 0},
        {{0, 1, 4}, 0.6f, AllLayers, QueryTriggerInteraction::UseGlobal, 2},  // trigger and wall
        {{0, 1, 4}, 0.6f, AllLayers, QueryTriggerInteraction::Ignore, 1},
        {{0, 1, 6.5f}, 1.2f, 1u << 9, QueryTriggerInteraction::Ignore, 1},    // wall and far wall, mask keeps one
        {{0, 1, 6.5f}, 1.2f, AllLayers, QueryTriggerInteraction::Ignore, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.center.z << " r " << c.radius << " mask " << c.mask);
        EXPECT_EQ(int(scene.world.OverlapSphere(c.center, c.radius, c.mask, c.triggers).size()), c.count);
        // Both queries must agree: CheckSphere is true exactly when the list is not empty.
        EXPECT_EQ(scene.world.CheckSphere(c.center, c.radius, c.mask, c.triggers), c.count > 0);
    }
}

TEST(PhysicsQueries, OverlapSphereListsEachColliderOfABodyOnce) {
    PhysicsScene scene;
    SceneObject* cart = scene.runtime.CreateObject("Cart");
    scene.Body(cart, true);
    scene.Box("Left", {-0.6f, 0, 0}, {1, 1, 1}, 0, false, cart);
    scene.Box("Right", {0.6f, 0, 0}, {1, 1, 1}, 0, false, cart);
    // The boxes come within 0.1 of the centre on either side, so the sphere meets both. Two
    // entries are expected, not one for the body they share.
    EXPECT_EQ(scene.world.OverlapSphere({0, 0, 0}, 0.5f).size(), 2u);
}

TEST(PhysicsQueries, QueriesSeeCollidersAsTheyAreNow) {
    PhysicsScene scene;
    SceneObject* door = scene.Box("Door", {0, 1, 3}, {2, 2, 0.2f});
    EXPECT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10));
    door->Transform().SetPosition({5, 1, 3});  // moved without a physics step
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10));
    door->Transform().SetPosition({0, 1, 3});
    // Back in the ray's path first, so that the miss below comes from the disabled collider alone.
    door->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10));
    door->GetComponent<BoxCollider>()->SetEnabled(true);
    // Scaling 0.2 by 10 gives a thickness of 2, and half of that in front of z = 3 puts the face
    // at 2.
    door->Transform().SetLocalScale({1, 1, 10});  // 2 units thick now: near face at z = 2
    RaycastHit hit;
    ASSERT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    door->SetLayer(15);  // a used handler leaves the probe's layers at once
    // The mask holds every layer but 15, so the layer change must count without a physics step;
    // the next line asks for layer 15 alone and finds the door.
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10, ~(1u << 15)));
    EXPECT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10, 1u << 15));
    door->SetActive(false);
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 10));
}

TEST(PhysicsQueries, BadArgumentsReportNoHit) {
    Corridor scene;
    LogCapture log;
    // A zero vector cannot be normalised, so it gives no direction to cast along.
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 0}, 10));
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, -1));
    // Starts inside the wall with no length to travel.
    EXPECT_FALSE(scene.world.Raycast({0, 1, 4.6f}, {0, 0, 1}, 0));
    EXPECT_FALSE(scene.world.SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 0));
    // NaN makes ordered comparisons false, so a test such as "less than zero" does not catch it.
    // Direction, origin and radius are each tried with it.
    const float nan = std::nanf("");
    EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, nan, 1}, 10));
    EXPECT_FALSE(scene.world.SphereCast({nan, 1, 0}, 0.5f, {0, 0, 1}, 10));
    // The centre lies inside the wall, where a valid radius would find something, so the false
    // answer comes from the radius.
    EXPECT_FALSE(scene.world.CheckSphere({0, 1, 5}, nan));
    EXPECT_FALSE(scene.world.SphereCast({0, 1, 0}, -1, {0, 0, 1}, 10));
    EXPECT_FALSE(scene.world.CheckSphere({0, 1, 5}, -1));
    // A bad radius must also leave an error in the log that names the query.
    EXPECT_TRUE(log.ContainsError("SphereCast: radius"));
    EXPECT_TRUE(log.ContainsError("CheckSphere: radius"));
    // An unbounded ray still reaches the wall.
    EXPECT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}));
}

TEST(PhysicsQueries, ShapesFollowScaleRotationAndCentre) {
    PhysicsScene scene;
    SceneObject* capsule = scene.runtime.CreateObject("Capsule");
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->direction = 0;  // along local X: 2 long, radius 0.5
    cap->center = {0, 0, 1};
    capsule->Transform().SetPosition({0, 0, 5});
    capsule->Transform().SetEulerAngles({0, 90, 0});  // local X now points along -Z, local Z along +X
    // Scale stretches the capsule along its own axis, from 2 to 4; the radius stays 0.5 because
    // the other two scales are 1.
    capsule->Transform().SetLocalScale({2, 1, 1});     // 4 long along world Z
    RaycastHit hit;
    // The centre sits 1 to the right (+X) of the object; the capsule spans z 3..7.
    ASSERT_TRUE(scene.world.Raycast({1, 0, 0}, {0, 0, 1}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_NEAR(hit.distance, 3.0f, 0.01f);
    // Passes 1.2 from the capsule's axis and misses. If the centre offset were ignored, the axis
    // would be at x = 0 and this ray would hit.
    EXPECT_FALSE(scene.world.Raycast({-0.2f, 0, 0}, {0, 0, 1}, 10));
    SceneObject* ball = scene.Sphere("Ball", {0, 0, -5}, 0.5f);
    ball->Transform().SetLocalScale({1, 3, 1});  // the largest scale sets the radius: 1.5
    ASSERT_TRUE(scene.world.Raycast({0, 0, 0}, {0, 0, -1}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    // The ball's centre is 5 away, less the scaled radius of 1.5.
    EXPECT_NEAR(hit.distance, 3.5f, 0.01f);
}

TEST(PhysicsQueries, MeshPrimitivesAndBadMeshes) {
    PhysicsScene scene;
    SceneObject* plane = scene.runtime.CreateObject("Plane");
    plane->AddComponent<MeshCollider>()->SetPrimitive("plane");
    RaycastHit hit;
    // Near a corner of the plane, which reaches 5 units from its centre along x and z; the ray at
    // x = 6 below falls outside.
    ASSERT_TRUE(scene.world.Raycast({4, 2, 4}, {0, -1, 0}, 10, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    EXPECT_FALSE(scene.world.Raycast({6, 2, 0}, {0, -1, 0}, 10));  // outside its 10 x 10

    SceneObject* pillar = scene.runtime.CreateObject("Pillar");
    pillar->Transform().SetPosition({0, 1, 10});
    // Here the field is set directly instead of calling SetPrimitive, and the next query must
    // still see the cylinder.
    pillar->AddComponent<MeshCollider>()->primitive = "cylinder";
    ASSERT_TRUE(scene.world.Raycast({0, 1, 0}, {0, 0, 1}, 20, AllLayers, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_NEAR(hit.distance, 9.5f, 0.02f);

    LogCapture log;
    SceneObject* bad = scene.runtime.CreateObject("Bad");
    // Index 2 asks for a third vertex, but only two are given.
    bad->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(log.ContainsError("MeshCollider on 'Bad': indices"));
    bad->AddComponent<MeshCollider>()->SetPrimitive("torus");
    EXPECT_TRUE(log.ContainsError("unknown name 'torus'"));
    // No query has run since the bad meshes were added, so the world is brought up to date by hand
    // before counting. Neither of them may add a collider.
    scene.world.SyncTransforms();
    EXPECT_EQ(scene.world.ColliderCount(), 2);  // the plane and the pillar
}

}  // namespace
}  // namespace engine::test
