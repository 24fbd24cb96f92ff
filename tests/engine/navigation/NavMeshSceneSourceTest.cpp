// Collecting a scene's static colliders into bake geometry.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshSceneSource.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Checks how a scene's colliders become bake geometry, by building small levels in a Runtime and
// looking at the result. The tests go in at two heights: some bake through
// NavigationWorld::BakeFromScene and query the mesh, others call NavMeshSceneSource directly and
// look at counts or vertices. Layers steer the bake, with one mask for surfaces to walk on and a
// second for obstacles that just block. Colliders have to be in their final state before the bake,
// so a later change needs another bake to show up.
constexpr int kLevelLayer = 0;
constexpr int kFurnitureLayer = 9;
constexpr int kDoorLayer = 10;

// `size` is the full extent, not the half extent, and the object's scale is left alone. The
// collider is returned so that a caller can still change it or its owner before the bake.
BoxCollider* AddBox(Runtime& rt, const char* name, const Vec3& center, const Vec3& size, int layer = kLevelLayer) {
    SceneObject* o = rt.CreateObject(name);
    o->SetLayer(layer);
    o->Transform().SetPosition(center);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

// The two-room level of the bake tests, as scene objects with box colliders.
void BuildTwoRooms(Runtime& rt) {
    // The slab is 0.2 thick and centred at -0.1, which puts its top at y = 0. The walls are 2.5
    // high and centred at 1.25, so they stand exactly on it.
    AddBox(rt, "Floor", {0.0f, -0.1f, 0.0f}, {10.0f, 0.2f, 5.0f});
    AddBox(rt, "WallS", {0.0f, 1.25f, -2.5f}, {10.0f, 2.5f, 0.2f});
    AddBox(rt, "WallN", {0.0f, 1.25f, 2.5f}, {10.0f, 2.5f, 0.2f});
    AddBox(rt, "WallW", {-5.0f, 1.25f, 0.0f}, {0.2f, 2.5f, 5.0f});
    AddBox(rt, "WallE", {5.0f, 1.25f, 0.0f}, {0.2f, 2.5f, 5.0f});
    // The middle wall is two pieces: this one covers z from -2.5 to -0.6 and its twin 0.6 to 2.5,
    // leaving a 1.2 wide door gap around z = 0.
    AddBox(rt, "MidS", {0.0f, 1.25f, -1.55f}, {0.2f, 2.5f, 1.9f});
    AddBox(rt, "MidN", {0.0f, 1.25f, 1.55f}, {0.2f, 2.5f, 1.9f});
}

// Each case plugs the door gap with a box, changes one property of it, bakes, and asks for a path
// from the west room to the east room. The gap is the one link between the rooms, so the path
// status tells whether the box went into the bake.
TEST(NavMeshSceneSource, OnlyLiveStaticSolidCollidersOnTheMasksBlockTheDoor) {
    struct Case {
        const char* what;
        std::function<void(Runtime&, BoxCollider&)> make;  // adjusts the box placed in the door gap
        bool blocks;
    };
    const Case cases[] = {
        {"static on the level layer", [](Runtime&, BoxCollider&) {}, true},
        {"static on the obstacle layer", [](Runtime&, BoxCollider& b) { b.Owner().SetLayer(kFurnitureLayer); }, true},
        {"on a layer in neither mask", [](Runtime&, BoxCollider& b) { b.Owner().SetLayer(kDoorLayer); }, false},
        {"a trigger", [](Runtime&, BoxCollider& b) { b.isTrigger = true; }, false},
        {"with its own rigid body", [](Runtime&, BoxCollider& b) { b.Owner().AddComponent<Rigidbody>()->isKinematic = true; },
         false},
        {"under a parent's rigid body",
         [](Runtime& rt, BoxCollider& b) {
             // The body sits on the parent while the box's own object has none, so this passes
             // only if the collector also looks up the hierarchy.
             SceneObject* parent = rt.CreateObject("Body");
             parent->AddComponent<Rigidbody>()->isKinematic = true;
             b.Owner().SetParent(parent);
         },
         false},
        {"disabled", [](Runtime&, BoxCollider& b) { b.SetEnabled(false); }, false},
        {"on an inactive object", [](Runtime&, BoxCollider& b) { b.Owner().SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh runtime per case keeps one case's door box and mesh out of the next.
        Runtime rt;
        auto* nav = rt.AddModule<NavigationWorld>();
        BuildTwoRooms(rt);
        c.make(rt, *AddBox(rt, "Door", {0.0f, 1.25f, 0.0f}, {0.2f, 2.5f, 1.2f}));
        ASSERT_TRUE(nav->BakeFromScene(rt, LayerMask::Of(kLevelLayer), LayerMask::Of(kFurnitureLayer)));
        NavMeshPath path;
        // The call must succeed in the blocked cases too: a target that can't be reached gives a
        // partial path, not a failure, so the status has to be compared separately.
        ASSERT_TRUE(nav->Mesh()->CalculatePath({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, &path));
        EXPECT_EQ(path.status, c.blocks ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete);
    }
}

// The player is created before the active scene changes, so it shares scene 0 with the rooms and
// would raise both counts if controllers were collected.
TEST(NavMeshSceneSource, CharacterControllersAndOtherScenesAreLeftOut) {
    Runtime rt;
    BuildTwoRooms(rt);
    SceneObject* player = rt.CreateObject("Player");
    player->AddComponent<CharacterController>();
    // Objects created from here on belong to scene 1.
    rt.SetActiveScene(1);
    AddBox(rt, "OtherSceneFloor", {30.0f, -0.1f, 0.0f}, {4.0f, 0.2f, 4.0f});
    NavMeshGeometry all, level;
    // Seven room boxes plus the other scene's floor make 8. Passing scene 0 as the last argument
    // below drops that floor and leaves 7.
    EXPECT_EQ(NavMeshSceneSource::Collect(rt, LayerMask::Everything(), {}, all), 8);
    EXPECT_EQ(NavMeshSceneSource::Collect(rt, LayerMask::Everything(), {}, level, 0), 7);
}

TEST(NavMeshSceneSource, ObstacleLayersBlockButAreNeverWalkedOn) {
    Runtime rt;
    auto* nav = rt.AddModule<NavigationWorld>();
    BuildTwoRooms(rt);
    // A low wide platform in the west room: walkable on the level layer, not on the obstacle layer.
    BoxCollider* platform = AddBox(rt, "Platform", {-2.5f, 0.25f, 0.0f}, {2.0f, 0.5f, 2.0f});
    ASSERT_TRUE(nav->BakeFromScene(rt, LayerMask::Of(kLevelLayer), LayerMask::Of(kFurnitureLayer)));
    // The platform's top is at 0.25 + 0.25 = 0.5. The 0.1 search distance cannot reach the floor
    // half a unit below, so a hit must come from the platform itself.
    EXPECT_TRUE(nav->SamplePosition({-2.5f, 0.5f, 0.0f}, 0.1f, nullptr));
    // Changing the layer does not touch the mesh already baked, hence the second bake before
    // sampling the same point again.
    platform->Owner().SetLayer(kFurnitureLayer);
    ASSERT_TRUE(nav->BakeFromScene(rt, LayerMask::Of(kLevelLayer), LayerMask::Of(kFurnitureLayer)));
    EXPECT_FALSE(nav->SamplePosition({-2.5f, 0.5f, 0.0f}, 0.1f, nullptr));
}

// World-space bounds of what one collider adds.
struct Bounds {
    Vec3 min{1e9f}, max{-1e9f};
};
// The bounds start inverted, so the first vertex sets both corners. Geometry without vertices
// stays inverted and fails the comparisons instead of passing by accident.
Bounds Of(const NavMeshGeometry& g) {
    Bounds b;
    for (const Vec3& v : g.Vertices()) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

TEST(NavMeshSceneSource, ShapesFollowTheirObjectsPoseAndScale) {
    Runtime rt;
    struct Case {
        const char* what;
        std::function<Collider*(SceneObject&)> make;
        Vec3 min, max;
        float tolerance;
    };
    const Case cases[] = {
        {"box, scaled and turned 90 degrees",
         [](SceneObject& o) {
             // Locally the box spans x 0 to 1, which the scale stretches to 0 to 2, and z -1.5 to
             // 1.5. The turn about Y sends local +X to -Z, giving z -2 to 0 and x -1.5 to 1.5.
             o.Transform().SetLocalScale({2.0f, 1.0f, 1.0f});
             o.Transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
             auto* b = o.AddComponent<BoxCollider>();
             b->size = {1.0f, 1.0f, 3.0f};
             b->center = {0.5f, 0.0f, 0.0f};
             return b;
         },
         {-1.5f, -0.5f, -2.0f}, {1.5f, 0.5f, 0.0f}, 1e-4f},
        {"sphere takes the largest scale",
         [](SceneObject& o) {
             // A sphere cannot stretch along one axis, so the scale of 3 applies to all of them:
             // 0.5 * 3 = 1.5.
             o.Transform().SetLocalScale({1.0f, 3.0f, 1.0f});
             auto* s = o.AddComponent<SphereCollider>();
             s->radius = 0.5f;
             return s;
         },
         {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, 0.05f},
        {"capsule along X",
         [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->direction = 0;
             c->radius = 0.5f;
             // Height includes the round caps, so the capsule reaches 1.5 either way along X, not
             // 1.5 plus the radius.
             c->height = 3.0f;
             return c;
         },
         {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}, 0.02f},
        {"capsule along Y, moved",
         [](SceneObject& o) {
             o.Transform().SetPosition({1.0f, 0.0f, 0.0f});
             auto* c = o.AddComponent<CapsuleCollider>();
             c->radius = 0.25f;
             c->height = 2.0f;
             return c;
         },
         {0.75f, -1.0f, -0.25f}, {1.25f, 1.0f, 0.25f}, 0.02f},
        {"mesh plane, half scale",
         [](SceneObject& o) {
             o.Transform().SetLocalScale(Vec3(0.5f));
             auto* m = o.AddComponent<MeshCollider>();
             m->SetPrimitive("plane");
             return m;
         },
         {-2.5f, 0.0f, -2.5f}, {2.5f, 0.0f, 2.5f}, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = rt.CreateObject(c.what);
        Collider* collider = c.make(*o);
        // The runtime is shared by all cases, but AddCollider takes a single collider and the
        // geometry is new each time, so earlier shapes cannot widen the bounds.
        NavMeshGeometry g;
        ASSERT_TRUE(NavMeshSceneSource::AddCollider(*collider, true, g));
        const Bounds b = Of(g);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min[axis], c.min[axis], c.tolerance) << "axis " << axis;
            EXPECT_NEAR(b.max[axis], c.max[axis], c.tolerance) << "axis " << axis;
        }
    }
}

TEST(NavMeshSceneSource, NothingToBakeIsAnError) {
    Runtime rt;
    auto* nav = rt.AddModule<NavigationWorld>();
    // The capture has to exist before the bake, or the error would be missed.
    LogCapture log;
    EXPECT_FALSE(nav->BakeFromScene(rt, LayerMask::Everything()));
    EXPECT_TRUE(log.ContainsError("no static colliders"));
    EXPECT_EQ(nav->Mesh(), nullptr);
}

}  // namespace
}  // namespace engine
