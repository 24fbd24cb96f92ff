// Doors used the player's way: locks, the motion and its busy flag, the
// occlusion portal, the enemy's trigger rules; the broken door and the
// first-opening analytics.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemy/Enemy.h"
#include "game/world/BrokenDoor.h"
#include "game/world/Door.h"
#include "game/world/DoorOpenAnalyticsSender.h"
#include "game/world/DropCaller.h"
#include "game/world/Padlock.h"
#include "tests/game/world/WorldFixture.h"

using engine::SceneObject;
using engine::Vec3;
using worldtest::kEye;
using worldtest::NoiseLog;
using worldtest::Ref;
using worldtest::WorldFixture;

namespace {

const Vec3 kDoorAt{0.0f, kEye, 1.5f};

float Yaw(const Door& door) { return door.Transform().LocalEulerAngles().y; }

// A rotating door ahead of the player, swinging from 0 to 90 degrees of yaw,
// with an occlusion portal (closed, as the door) and open/close sounds.
struct DoorLevel {
    WorldFixture w;
    Door* door = nullptr;
    engine::OcclusionPortal* portal = nullptr;

    explicit DoorLevel(bool build = true) {
        door = w.Interactable<Door>("Door", kDoorAt);
        portal = door->Owner().AddComponent<engine::OcclusionPortal>();
        portal->open = false;
        engine::SoundLibrary::Shared().Add(WorldFixture::Clip("door_open", 0.3));
        engine::SoundLibrary::Shared().Add(WorldFixture::Clip("door_close", 0.3));
        engine::SoundLibrary::Shared().Add(WorldFixture::Clip("door_locked", 0.3));
        w.Set(*door, "_openedRotation", engine::Json::array({0, 90, 0}));
        w.Set(*door, "_closedRotation", engine::Json::array({0, 0, 0}));
        w.Set(*door, "_openSound", "door_open");
        w.Set(*door, "_closeSound", "door_close");
        w.Set(*door, "_isLockedSound", "door_locked");
        w.Set(*door, "_lockInfoLocalizedString", "The door is locked");
        if (build) w.Build();
    }
};

}  // namespace

// Closed → opening (portal open at once) → open only when the motion ends →
// closing (portal still open) → closed (portal closed at the end).
TEST(Door, OpensAndClosesWithThePortalAroundTheMotion) {
    DoorLevel l;
    EXPECT_FALSE(l.door->IsOpen());
    EXPECT_FALSE(l.door->IsLocked());  // no locks at all
    EXPECT_EQ(l.door->GetLabel(), "");
    l.w.Use(kDoorAt);
    EXPECT_TRUE(l.door->InProcess());
    EXPECT_FALSE(l.door->IsOpen());
    EXPECT_TRUE(l.portal->open);
    EXPECT_EQ(l.w.PooledPlaying(), 1);
    l.w.Seconds(0.45f);
    EXPECT_FALSE(l.door->IsOpen());
    l.w.Seconds(0.1f);
    EXPECT_TRUE(l.door->IsOpen());
    EXPECT_FALSE(l.door->InProcess());
    EXPECT_NEAR(Yaw(*l.door), 90.0f, 0.1f);

    l.door->Interact();
    l.w.Seconds(0.25f);
    EXPECT_TRUE(l.door->IsOpen());
    EXPECT_TRUE(l.portal->open);
    l.w.Seconds(0.3f);
    EXPECT_FALSE(l.door->IsOpen());
    EXPECT_FALSE(l.portal->open);
    EXPECT_NEAR(engine::math::DeltaAngle(Yaw(*l.door), 0.0f), 0.0f, 0.1f);
}

TEST(Door, MovingDoorIgnoresInteraction) {
    DoorLevel l;
    l.door->Interact();
    l.w.Seconds(0.4f);  // the open sound has ended, the motion has not
    ASSERT_EQ(l.w.PooledPlaying(), 0);
    l.w.f.lockInfoText->text = "";
    l.door->Interact();
    l.w.Frame();
    EXPECT_EQ(l.w.PooledPlaying(), 0);
    EXPECT_EQ(l.w.f.lockInfoText->text, "");
    l.w.Seconds(0.2f);
    EXPECT_TRUE(l.door->IsOpen());  // the first motion finished; nothing reversed it
    EXPECT_FALSE(l.door->InProcess());
}

// Rotating doors turn the shortest way: from 350 to 10 degrees through 0.
TEST(Door, RotatesTheShortestWay) {
    DoorLevel l(false);
    l.w.Set(*l.door, "_closedRotation", engine::Json::array({0, 350, 0}));
    l.w.Set(*l.door, "_openedRotation", engine::Json::array({0, 10, 0}));
    l.door->Owner().Transform().SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    l.w.Build();
    l.door->Interact();
    l.w.Seconds(0.25f);
    const float yaw = Yaw(*l.door);
    EXPECT_TRUE(yaw > 350.0f || yaw < 10.0f) << yaw;
}

// A sliding door takes its closed position from where it stands before the first frame.
TEST(Door, SlidingDoorClosesWhereItStood) {
    DoorLevel l(false);
    l.w.Set(*l.door, "_rotatable", false);
    l.w.Set(*l.door, "_closedPosition", engine::Json::array({9, 9, 9}));
    l.w.Set(*l.door, "_openedPosition", engine::Json::array({1.0, kEye, 1.5}));
    l.w.Build();
    l.door->Interact();
    l.w.Seconds(0.55f);
    EXPECT_NEAR(l.door->Transform().LocalPosition().x, 1.0f, 1e-3f);
    l.door->Interact();
    l.w.Seconds(0.55f);
    EXPECT_LT(glm::length(l.door->Transform().LocalPosition() - kDoorAt), 1e-3f);
}

// Two padlocks: the door refuses (locked sound, hint) until both are used.
TEST(Door, TwoPadlocksBothNeeded) {
    DoorLevel l(false);
    const Vec3 leftAt{-0.6f, kEye, 1.2f}, rightAt{0.6f, kEye, 1.2f};
    Padlock* left = l.w.Handler<Padlock>("LeftPadlock", ItemID::ShedKey, leftAt);
    Padlock* right = l.w.Handler<Padlock>("RightPadlock", ItemID::BackDoorKey, rightAt);
    l.w.Set(*l.door, "_locks", engine::Json::array({Ref("LeftPadlock"), Ref("RightPadlock")}));
    Item* shedKey = l.w.MakeItem("ShedKey", ItemID::ShedKey, {-0.5f, kEye, -1.2f});
    Item* backKey = l.w.MakeItem("BackKey", ItemID::BackDoorKey, {0.5f, kEye, -1.2f});
    l.w.Build();
    (void)left;
    (void)right;

    l.w.Use(kDoorAt);
    EXPECT_TRUE(l.door->IsLocked());
    EXPECT_FALSE(l.door->InProcess());
    EXPECT_FALSE(l.portal->open);
    EXPECT_EQ(l.w.f.lockInfoText->text, "The door is locked");
    EXPECT_EQ(l.w.PooledPlaying(), 1);  // the locked sound

    l.w.Hold(shedKey);
    l.w.Use(leftAt);
    EXPECT_TRUE(l.door->IsLocked());
    l.w.Seconds(0.5f);
    l.w.f.lockInfoText->text = "";
    l.w.Use(kDoorAt);
    EXPECT_FALSE(l.door->InProcess());
    EXPECT_EQ(l.w.f.lockInfoText->text, "The door is locked");

    l.w.Hold(backKey);
    l.w.Use(rightAt);
    EXPECT_FALSE(l.door->IsLocked());
    l.w.Use(kDoorAt);
    EXPECT_TRUE(l.door->InProcess());
    l.w.Seconds(0.5f);
    EXPECT_TRUE(l.door->IsOpen());
}

// The enemy's trigger rules. The enemy is recognised by its Enemy component
// (kept disabled here: only its presence matters); the player never moves a door.
struct TriggerCase {
    const char* name;
    bool autoCloseBefore;
    bool autoCloseAfter;
    bool enemy;
    bool closedAfterEnter;
    bool closedAfterExit;
};

class DoorTrigger : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(DoorTrigger, EnemyClosesAnOpenDoor) {
    const TriggerCase& c = GetParam();
    DoorLevel l(false);
    auto* trigger = l.door->Owner().AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {3.0f, 3.0f, 3.0f};
    l.w.Set(*l.door, "_autoCloseBefore", c.autoCloseBefore);
    l.w.Set(*l.door, "_autoCloseAfter", c.autoCloseAfter);
    SceneObject* visitor = l.w.f.Box("Visitor", {10.0f, 1.0f, 10.0f}, {0.5f, 0.5f, 0.5f});
    visitor->AddComponent<engine::Rigidbody>()->isKinematic = true;
    if (c.enemy) visitor->AddComponent<Enemy>()->SetEnabled(false);
    l.w.Build();
    l.door->Interact();
    l.w.Seconds(0.6f);
    ASSERT_TRUE(l.door->IsOpen());

    visitor->Transform().SetPosition(kDoorAt + Vec3(0.0f, 0.0f, 1.0f));
    l.w.Seconds(0.1f);
    const bool closing = l.door->InProcess();
    l.w.Seconds(0.6f);
    EXPECT_EQ(!l.door->IsOpen(), c.closedAfterEnter);
    EXPECT_EQ(closing, c.closedAfterEnter);
    if (!c.closedAfterEnter) {
        visitor->Transform().SetPosition({10.0f, 1.0f, 10.0f});
        l.w.Seconds(0.6f);
        EXPECT_EQ(!l.door->IsOpen(), c.closedAfterExit);
    }
    EXPECT_EQ(l.portal->open, l.door->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoorTrigger,
    ::testing::Values(TriggerCase{"EnemyEntersDefault", true, false, true, true, true},
                      TriggerCase{"EnemyLeavesAutoCloseAfter", false, true, true, false, true},
                      TriggerCase{"EnemyNoAutoClose", false, false, true, false, false},
                      TriggerCase{"PlayerNeverMovesIt", true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In and out in quick succession: one closing, one close sound.
TEST(Door, EnemyInAndOutQuicklyClosesOnce) {
    DoorLevel l(false);
    auto* trigger = l.door->Owner().AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {3.0f, 3.0f, 3.0f};
    l.w.Set(*l.door, "_autoCloseAfter", true);
    SceneObject* enemy = l.w.f.Box("Enemy", {10.0f, 1.0f, 10.0f}, {0.5f, 0.5f, 0.5f});
    enemy->AddComponent<engine::Rigidbody>()->isKinematic = true;
    enemy->AddComponent<Enemy>()->SetEnabled(false);
    l.w.Build();
    l.door->Interact();
    l.w.Seconds(0.6f);
    ASSERT_TRUE(l.door->IsOpen());
    ASSERT_EQ(l.w.PooledPlaying(), 0);
    enemy->Transform().SetPosition(kDoorAt + Vec3(0.0f, 0.0f, 1.0f));
    l.w.Seconds(0.05f);
    enemy->Transform().SetPosition({10.0f, 1.0f, 10.0f});
    l.w.Seconds(0.05f);
    EXPECT_TRUE(l.door->InProcess());
    EXPECT_EQ(l.w.PooledPlaying(), 1);
    EXPECT_EQ(l.w.sound->Pool()->Count(), 1);
    l.w.Seconds(0.5f);
    EXPECT_FALSE(l.door->IsOpen());
    EXPECT_FALSE(l.portal->open);
}

// Closing for the enemy skips the lock check: a door locked again (its
// lock list now naming a locked handler) still shuts.
TEST(Door, AutoCloseSkipsTheLockCheck) {
    DoorLevel l(false);
    auto* trigger = l.door->Owner().AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {3.0f, 3.0f, 3.0f};
    l.w.Handler<Padlock>("Padlock", ItemID::ShedKey, {3.0f, kEye, 3.0f});
    SceneObject* enemy = l.w.f.Box("Enemy", {10.0f, 1.0f, 10.0f}, {0.5f, 0.5f, 0.5f});
    enemy->AddComponent<engine::Rigidbody>()->isKinematic = true;
    enemy->AddComponent<Enemy>()->SetEnabled(false);
    l.w.Build();
    l.door->Interact();
    l.w.Seconds(0.6f);
    l.w.Set(*l.door, "_locks", engine::Json::array({Ref("Padlock")}));
    ASSERT_TRUE(l.door->IsLocked());
    enemy->Transform().SetPosition(kDoorAt);
    l.w.Seconds(0.7f);
    EXPECT_FALSE(l.door->IsOpen());
}

TEST(BrokenDoor, FallsFreeOnThePushedLayerAndCallsTheEnemy) {
    WorldFixture w;
    auto* leaf = w.Interactable<BrokenDoor>("BrokenDoor", {0.0f, kEye, 1.5f});
    // Built as a scene lists it: the body and the drop noise beside the door.
    auto* body = leaf->Owner().AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    leaf->Owner().AddComponent<DropCaller>();
    w.Build();
    NoiseLog noises;
    w.Use({0.0f, kEye, 1.5f});
    EXPECT_EQ(leaf->Owner().Layer(), Layers::Pushed);
    EXPECT_FALSE(body->isKinematic);
    ASSERT_EQ(noises.positions.size(), 1u);
    EXPECT_LT(glm::length(noises.positions[0] - Vec3(0.0f, kEye, 1.5f)), 1e-4f);
    EXPECT_EQ(leaf->GetLabel(), "");
}

// The first opening is reported once per installation: the stored key
// silences every later level.
TEST(DoorOpenAnalyticsSender, SendsOncePerInstallation) {
    for (bool sentBefore : {false, true}) {
        SCOPED_TRACE(sentBefore ? "sent before" : "first time");
        DoorLevel l(false);
        auto* sender = l.w.Object("DungeonAnalytics")->AddComponent<DoorOpenAnalyticsSender>();
        l.w.Set(*sender, "_door", Ref("Door"));
        if (sentBefore) l.w.f.services->Prefs().SetInt("door_opened_dungeon_1st", 1);
        engine::LogCapture log;
        l.w.Build();
        EXPECT_EQ(l.w.f.runtime.FindObjectOfType<DoorOpenAnalyticsSender>() == nullptr, sentBefore);
        l.w.Seconds(0.3f);
        EXPECT_TRUE(l.w.EventsNamed("door_opened_dungeon_1st").empty());  // not open yet
        l.door->Interact();
        l.w.Seconds(0.6f);
        l.door->Interact();
        l.w.Seconds(0.6f);
        l.door->Interact();
        l.w.Seconds(0.6f);
        EXPECT_EQ(l.w.EventsNamed("door_opened_dungeon_1st").size(), sentBefore ? 0u : 1u);
        EXPECT_EQ(log.Count("door_opened_dungeon_1st"), sentBefore ? 0 : 1);
        EXPECT_EQ(l.w.f.services->Prefs().GetInt("door_opened_dungeon_1st"), 1);
        EXPECT_EQ(l.w.f.runtime.FindObjectOfType<DoorOpenAnalyticsSender>(), nullptr);
    }
}
