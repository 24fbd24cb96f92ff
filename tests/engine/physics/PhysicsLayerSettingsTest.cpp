// A scene's layer collision set-up applies while it is live and is undone after.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsLayerSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

TEST(PhysicsLayerSettings, IgnoresItsPairsWhileLiveAndRestoresThemAfter) {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    world.SetLayerCollision(5, 6, false);  // already off before the scene: stays off after
    SceneObject* o = rt.CreateObject("Physics");
    auto* settings = o->AddComponent<PhysicsLayerSettings>();
    // Switched off while the list is filled, so that switching on again applies the complete list.
    settings->SetEnabled(false);
    // Holds 13 with 9 in both orders. The repeat must not make the undo take "already off" for the
    // earlier state, or that pair would stay off after the scene.
    settings->ignoredPairs = {{13, 0}, {13, 9}, {5, 6}, {9, 13}};
    settings->SetEnabled(true);
    EXPECT_FALSE(world.LayersCollide(13, 0));
    EXPECT_FALSE(world.LayersCollide(0, 13));
    EXPECT_FALSE(world.LayersCollide(9, 13));
    EXPECT_TRUE(world.LayersCollide(13, 13));

    rt.Destroy(o);
    // The undo is checked only after a frame has followed Destroy.
    rt.Frame(1.0f / 60.0f);
    EXPECT_TRUE(world.LayersCollide(13, 0));
    EXPECT_TRUE(world.LayersCollide(13, 9));
    EXPECT_FALSE(world.LayersCollide(5, 6));
}

TEST(PhysicsLayerSettings, APairOutsideTheLayersIsLoggedAndSkipped) {
    Runtime rt;
    LogCapture log;
    SceneObject* o = rt.CreateObject("Physics");
    auto* settings = o->AddComponent<PhysicsLayerSettings>();
    settings->SetEnabled(false);
    // The bad pair comes first, so finding 1 and 2 ignored proves that the rest of the list is
    // still applied.
    settings->ignoredPairs = {{40, 0}, {1, 2}};
    settings->SetEnabled(true);
    EXPECT_TRUE(log.ContainsError("(40, 0) is outside 0..31"));
    EXPECT_FALSE(PhysicsWorld::Of(rt).LayersCollide(1, 2));
}

}  // namespace
}  // namespace engine
