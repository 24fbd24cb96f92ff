// What the enemy does to the house as it walks: doors in front of its head,
// fallen objects put back through a placeholder's volume.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/Door.h"
#include "game/world/EnemyCaller.h"
#include "game/world/FallingObject.h"
#include "game/world/FallingObjectPlaceholder.h"
#include "tests/game/enemy/EnemyFixture.h"

namespace gametest {
namespace {

using engine::Json;
using engine::Vec3;

struct DoorCase {
    const char* name;
    bool autoOpen;
    bool locked;
    bool opens;
};

class EnemyDoor : public ::testing::TestWithParam<DoorCase> {};

// A door in the gap between the rooms; the enemy walks through the gap to a
// noise in room B and its head comes up to the door.
TEST_P(EnemyDoor, OpensOnlyClosedUnlockedDoorsMarkedForIt) {
    const DoorCase& c = GetParam();
    EnemyFixture f;
    engine::SceneObject* doorObject = f.Box("GapDoor", {6.0f, 1.5f, 6.5f}, {2.0f, 3.0f, 0.2f}, Layers::Interact);
    Door* door = doorObject->AddComponent<Door>();
    f.Set(*door, "_openedRotation", Json::array({0, 90, 0}));
    f.Set(*door, "_autoOpen", c.autoOpen);
    if (c.locked) {
        f.MakeHandler("GapDoorLock", ItemID::BackDoorKey, {30.0f, 1.0f, -30.0f});
        f.Set(*door, "_locks", Json::array({Json{{"ref", "GapDoorLock"}}}));
    }
    f.BuildLevel();
    f.PlacePlayer({-15.0f, 0.0f, -15.0f}, 0.0f);  // far out of sight
    f.Place({6.0f, 0.0f, 3.0f}, 0.0f);
    f.Frame();
    EnemyCaller::CallEnemy({6.0f, 0.0f, 11.0f});

    const bool opened = f.RunUntil([&] { return door->InProcess() || door->IsOpen(); }, 4.0f);
    EXPECT_EQ(opened, c.opens);
    f.Run(1.0f);
    EXPECT_EQ(door->IsOpen(), c.opens);
    if (c.opens) {
        // An open door is never closed through the ray (it has no trigger volume here).
        f.Run(3.0f);
        EXPECT_TRUE(door->IsOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyDoor,
                         ::testing::Values(DoorCase{"AutoOpen", true, false, true},
                                           DoorCase{"Plain", false, false, false},
                                           DoorCase{"AutoOpenButLocked", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shelf's placeholder volume on the enemy's way: the vase that fell glides
// home, the cup that stayed is not touched.
TEST(Enemy, WalkingIntoAPlaceholderPutsFallenObjectsBack) {
    EnemyFixture f;
    engine::SceneObject* shelf = f.NewRoot("Shelf");
    shelf->SetLayer(Layers::PlaceholderFO);
    shelf->Transform().SetPosition({6.0f, 0.5f, -4.0f});
    auto* volume = shelf->AddComponent<engine::BoxCollider>();
    volume->size = {2.0f, 1.0f, 2.0f};
    volume->isTrigger = true;
    auto fallingObject = [&](const std::string& name, const Vec3& local) {
        engine::SceneObject* o = f.NewChild(name, shelf);
        o->Transform().SetLocalPosition(local);
        o->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        return o->AddComponent<FallingObject>();
    };
    FallingObject* vase = fallingObject("Vase", {0.6f, -0.4f, 0.7f});  // knocked over, lying by the shelf
    FallingObject* cup = fallingObject("Cup", {0.0f, 0.0f, 0.0f});
    shelf->AddComponent<FallingObjectPlaceholder>();
    f.BuildLevel();
    f.PlacePlayer({-15.0f, 0.0f, -15.0f}, 0.0f);
    f.Place({6.0f, 0.0f, -9.0f}, 0.0f);
    f.Frame();
    EnemyCaller::CallEnemy({6.0f, 0.0f, 1.0f});  // its way runs through the shelf's volume

    ASSERT_TRUE(f.RunUntil([&] { return vase->InProcess(); }, 4.0f)) << "the vase starts home";
    EXPECT_FALSE(cup->InProcess());
    f.Run(0.6f);
    EXPECT_LT(glm::length(vase->Transform().LocalPosition()), 1e-4f);
    EXPECT_LT(glm::length(cup->Transform().LocalPosition()), 1e-6f);
}

}  // namespace
}  // namespace gametest
