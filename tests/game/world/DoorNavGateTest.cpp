// DoorNavGate: the doorway's navmesh gate follows the door's locks and its opening.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshGate.h"
#include "game/world/Door.h"
#include "game/world/DoorNavGate.h"
#include "game/world/Lock.h"
#include "tests/game/world/WorldFixture.h"

using engine::Vec3;
using worldtest::kEye;
using worldtest::Ref;
using worldtest::WorldFixture;

namespace {

const Vec3 kDoorAt{0.0f, kEye, 1.5f};

// A door with `lockCount` locks that need no item, a gate over its doorway on
// an object of its own, and the DoorNavGate between them.
struct GatedDoor {
    WorldFixture w;
    Door* door = nullptr;
    engine::NavMeshGate* gate = nullptr;
    std::vector<Lock*> locks;

    explicit GatedDoor(int lockCount) {
        door = w.Interactable<Door>("Door", kDoorAt);
        w.Set(*door, "_openedRotation", engine::Json::array({0, 90, 0}));
        engine::Json refs = engine::Json::array();
        for (int i = 0; i < lockCount; ++i) {
            const std::string name = "Lock" + std::to_string(i);
            locks.push_back(w.Handler<Lock>(name, ItemID::Empty, {-0.6f + 1.2f * float(i), kEye, 1.2f}));
            refs.push_back(Ref(name));
        }
        w.Set(*door, "_locks", refs);
        gate = w.Object("DoorGate")->AddComponent<engine::NavMeshGate>();
        auto* link = door->Owner().AddComponent<DoorNavGate>();
        w.Set(*link, "_gate", Ref("DoorGate"));
        w.Build();
    }
};

TEST(DoorNavGate, TheDoorwayIsShutOnlyWhileALockHoldsTheClosedDoor) {
    GatedDoor none(0);
    EXPECT_TRUE(none.gate->IsOpen()) << "a door without locks never shuts its doorway";

    GatedDoor two(2);
    EXPECT_FALSE(two.gate->IsOpen()) << "locked from the first frame";
    EXPECT_TRUE(two.locks[0]->TryUse(nullptr));
    two.w.Frame();
    EXPECT_FALSE(two.gate->IsOpen()) << "one of two locks still holds";
    EXPECT_TRUE(two.locks[1]->TryUse(nullptr));
    two.w.Frame();
    EXPECT_TRUE(two.gate->IsOpen()) << "unlocked: the enemy may walk up and open it";

    // Opened and closed again: unlocked doors stay passable.
    two.door->Interact();
    two.w.Seconds(0.6f);
    ASSERT_TRUE(two.door->IsOpen());
    EXPECT_TRUE(two.gate->IsOpen());
    two.door->Interact();
    two.w.Seconds(0.6f);
    ASSERT_FALSE(two.door->IsOpen());
    EXPECT_TRUE(two.gate->IsOpen());
}

TEST(DoorNavGate, AGateClosedByHandReopensOnlyWhenTheDoorAllowsIt) {
    GatedDoor locked(1);
    // Something else opening the gate of a locked door is undone within a step.
    locked.gate->SetOpen(true);
    locked.w.Frame();
    EXPECT_FALSE(locked.gate->IsOpen());
    locked.locks[0]->TryUse(nullptr);
    locked.w.Frame();
    EXPECT_TRUE(locked.gate->IsOpen());
}

}  // namespace
