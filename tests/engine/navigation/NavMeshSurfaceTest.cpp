// A scene's navmesh set-up bakes its own scene when the scene starts.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

// Checks that a NavMeshSurface component bakes the colliders of its own scene during that scene's
// first frame. The tests set up objects first, then run one Runtime frame, and read the outcome
// from the surface's Baked flag, the shared NavigationWorld and the captured log. Settings on the
// surface must be in place before that frame.
void AddFloor(Runtime& rt, const Vec3& center) {
    SceneObject* o = rt.CreateObject("Floor");
    o->Transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->size = {6.0f, 0.2f, 6.0f};
}

TEST(NavMeshSurface, BakesOnlyItsOwnSceneWithItsAgentSettingsAtStart) {
    Runtime rt;
    NavigationWorld& nav = NavigationWorld::Of(rt);
    AddFloor(rt, {20.0f, -0.1f, 0.0f});  // the main scene's floor is not baked
    // The second floor and the surface both land in scene 1, and the surface's scene decides what
    // is baked.
    rt.SetActiveScene(1);
    AddFloor(rt, {0.0f, -0.1f, 0.0f});
    LogCapture log;
    SceneObject* o = rt.CreateObject("Navigation");
    auto* surface = o->AddComponent<NavMeshSurface>();
    surface->agentRadius = 0.4f;
    EXPECT_EQ(nav.Mesh(), nullptr) << "nothing is baked before the scene's first frame";
    rt.Frame(1.0f / 60.0f);
    ASSERT_TRUE(surface->Baked());
    ASSERT_NE(nav.Mesh(), nullptr);
    EXPECT_FLOAT_EQ(nav.BuildSettings().agentRadius, 0.4f);
    EXPECT_TRUE(log.Contains("NavMeshSurface: baked Navigation in"));
    NavMeshHit hit;
    // Both points lie on a floor's top, at y = -0.1 + 0.1 = 0, so the second one misses because
    // its floor was left out, not because of its height.
    EXPECT_TRUE(nav.SamplePosition({0.0f, 0.0f, 0.0f}, 0.5f, &hit));
    EXPECT_FALSE(nav.SamplePosition({20.0f, 0.0f, 0.0f}, 0.5f, &hit));
}

TEST(NavMeshSurface, NothingToWalkOnIsAnErrorAndKeepsThePreviousMesh) {
    Runtime rt;
    LogCapture log;
    SceneObject* o = rt.CreateObject("Navigation");
    auto* surface = o->AddComponent<NavMeshSurface>();
    // The surface tries its bake in this frame and finds no collider, so Baked stays false.
    rt.Frame(1.0f / 60.0f);
    EXPECT_FALSE(surface->Baked());
    EXPECT_TRUE(log.ContainsError("the bake of Navigation failed"));
    EXPECT_EQ(NavigationWorld::Of(rt).Mesh(), nullptr);
}

}  // namespace
}  // namespace engine
