// The item handler family used the player's way (aim, tap): what each kind
// shows and does once used, and the moment it reports the use.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/world/ItemBoltInstaller.h"
#include "game/world/ItemBreaker.h"
#include "game/world/ItemInstaller.h"
#include "game/world/ItemViewChanger.h"
#include "game/world/Lock.h"
#include "game/world/Padlock.h"
#include "game/world/Safe.h"
#include "game/world/WallBreaker.h"
#include "tests/game/world/WorldFixture.h"

using engine::SceneObject;
using engine::Vec3;
using worldtest::kEye;
using worldtest::NoiseLog;
using worldtest::Ref;
using worldtest::WorldFixture;

namespace {

const Vec3 kAhead{0.0f, kEye, 1.5f};
const Vec3 kBehind{0.0f, kEye, -1.2f};

// Counts a handler's ItemUsedEvent and notes whether "lock_unlocked" was
// already logged when it fired.
struct UsedLog {
    WorldFixture* w;
    int count = 0;
    bool loggedBefore = false;
    engine::Subscription s;
    UsedLog(WorldFixture& fixture, ItemHandler& handler) : w(&fixture) {
        s = handler.ItemUsedEvent.Subscribe([this] {
            ++count;
            loggedBefore = !w->EventsNamed("lock_unlocked").empty();
        });
    }
};

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

}  // namespace

// Every kind: used by the right item, the label empties, the handler leaves
// the probe's layers, the key is consumed, and ItemUsedEvent comes before the
// analytics event carrying the handler's analytics name.
struct KindCase {
    const char* name;
    ItemHandler* (*make)(WorldFixture&);
};

class HandlerKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(HandlerKinds, UsedByTheRightItemThroughThePlayer) {
    WorldFixture w;
    ItemHandler* handler = GetParam().make(w);
    Item* key = w.MakeItem("Key", ItemID::ShedKey, kBehind);
    engine::Ref<Item> keyRef(key);
    w.Build();
    UsedLog used(w, *handler);
    w.Hold(key);
    w.Use(kAhead);
    w.Seconds(1.0f);  // long enough for the installer's 0.7 s move
    EXPECT_FALSE(handler->IsLocked());
    EXPECT_EQ(handler->GetLabel(), "");
    EXPECT_EQ(handler->Owner().Layer(), Layers::PlayerIgnore);
    EXPECT_FALSE(keyRef);
    EXPECT_EQ(used.count, 1);
    EXPECT_FALSE(used.loggedBefore);
    EXPECT_EQ(w.EventsNamed("lock_unlocked"), std::vector<std::string>{"Shed"});
}

template <typename T> ItemHandler* MakeKind(WorldFixture& w) {
    return w.Handler<T>("Shed", ItemID::ShedKey, kAhead);
}
// The breakers keep their object so the test can look at it afterwards.
template <typename T> ItemHandler* MakeKeptBreaker(WorldFixture& w) {
    T* h = w.Handler<T>("Shed", ItemID::ShedKey, kAhead);
    w.Set(*h, "_destroyGameObject", false);
    if constexpr (std::is_same_v<T, WallBreaker>) w.Set(*h, "_usageCount", 1);
    return h;
}
ItemHandler* MakeInstaller(WorldFixture& w) {
    ItemInstaller* h = w.Handler<ItemInstaller>("Shed", ItemID::ShedKey, kAhead);
    w.Object("Mount", &h->Owner());
    w.Object("Installed", w.f.runtime.FindObject("Mount", true))->SetActive(false);
    w.Set(*h, "_installedView", Ref("Installed"));
    return h;
}

INSTANTIATE_TEST_SUITE_P(
    All, HandlerKinds,
    ::testing::Values(KindCase{"Lock", MakeKind<Lock>}, KindCase{"ItemViewChanger", MakeKind<ItemViewChanger>},
                      KindCase{"ItemBoltInstaller", MakeKind<ItemBoltInstaller>},
                      KindCase{"ItemInstaller", MakeInstaller}, KindCase{"Padlock", MakeKind<Padlock>},
                      KindCase{"Safe", MakeKind<Safe>}, KindCase{"ItemBreaker", MakeKeptBreaker<ItemBreaker>},
                      KindCase{"WallBreaker", MakeKeptBreaker<WallBreaker>}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemHandler, UsedHandlerRefusesSilently) {
    WorldFixture w;
    Lock* lock = w.Handler<Lock>("Gate", ItemID::Empty, kAhead);
    w.Build();
    UsedLog used(w, *lock);
    EXPECT_TRUE(lock->TryUse(nullptr));
    w.f.lockInfoText->text = "";
    EXPECT_FALSE(lock->TryUse(nullptr));
    EXPECT_EQ(used.count, 1);
    EXPECT_EQ(w.f.lockInfoText->text, "");
}

TEST(ItemHandler, UsedSoundPlaysAtTheHandlerWithTheSoundVolume) {
    WorldFixture w;
    Lock* lock = w.Handler<Lock>("Gate", ItemID::Empty, kAhead);
    lock->Owner().Transform().SetPosition({1.0f, kEye, 1.5f});
    w.f.settings->OnChangedSoundVolume(0.25f);
    w.Build();
    // Fields hold clips by name: a clip built in memory, set through the field.
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("gate_open"));
    w.Set(*lock, "_usedSound", "gate_open");
    lock->TryUse(nullptr);
    w.Frame();
    const auto shots = w.OneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->Volume(), 0.25f);
    EXPECT_TRUE(Near(shots[0]->Transform().Position(), {1.0f, kEye, 1.5f}));
}

TEST(ItemViewChanger, SwapsItsViews) {
    WorldFixture w;
    ItemViewChanger* h = w.Handler<ItemViewChanger>("Candle", ItemID::Empty, kAhead);
    SceneObject* unlit = w.Object("Unlit", &h->Owner());
    SceneObject* lit = w.Object("Lit", &h->Owner());
    lit->SetActive(false);
    w.Set(*h, "_notUsedView", Ref("Unlit"));
    w.Set(*h, "_usedView", Ref("Lit"));
    w.Build();
    w.Use(kAhead);
    EXPECT_FALSE(unlit->ActiveSelf());
    EXPECT_TRUE(lit->ActiveSelf());
}

// Bolt installer: reported at once; the view spins one full turn about X
// (linear, so half-way it is upside down) and lands on its mount at 0.7 s.
TEST(ItemBoltInstaller, ReportsAtOnceAndSpinsOneFullTurn) {
    WorldFixture w;
    ItemBoltInstaller* h = w.Handler<ItemBoltInstaller>("Wheel", ItemID::Empty, kAhead);
    SceneObject* bare = w.Object("Hub", &h->Owner());
    SceneObject* view = w.Object("WheelView", &h->Owner(), {0.0f, 0.3f, 0.0f});
    view->SetActive(false);
    w.Set(*h, "_notInstalledView", Ref("Hub"));
    w.Set(*h, "_installedView", Ref("WheelView"));
    w.Build();
    UsedLog used(w, *h);
    w.Use(kAhead);
    EXPECT_EQ(used.count, 1);
    EXPECT_FALSE(bare->ActiveSelf());
    EXPECT_TRUE(view->ActiveSelf());
    w.Seconds(0.35f);
    const Vec3 up = view->Transform().LocalRotation() * Vec3(0.0f, 1.0f, 0.0f);
    EXPECT_LT(up.y, -0.9f);  // half a turn
    EXPECT_NEAR(view->Transform().LocalPosition().y, 0.15f, 0.02f);
    w.Seconds(0.4f);
    EXPECT_TRUE(Near(view->Transform().LocalPosition(), Vec3(0.0f)));
    EXPECT_TRUE(engine::math::Approximately(view->Transform().LocalRotation(), engine::math::Identity()));
}

// Installer: the part starts where the player holds it and reports only when
// its 0.7 s move ends.
TEST(ItemInstaller, StartsFromTheHandAndReportsAfterItsMove) {
    WorldFixture w;
    ItemInstaller* h = w.Handler<ItemInstaller>("Battery", ItemID::Car_Battery, kAhead);
    SceneObject* gap = w.Object("Gap", &h->Owner());
    SceneObject* view = w.Object("BatteryView", &h->Owner());
    view->SetActive(false);
    w.Set(*h, "_notInstalledView", Ref("Gap"));
    w.Set(*h, "_installedView", Ref("BatteryView"));
    Item* battery = w.MakeItem("Battery", ItemID::Car_Battery, kBehind);
    w.Build();
    UsedLog used(w, *h);
    w.Hold(battery);
    w.f.LookAt(kAhead);
    w.f.Frame();
    const Vec3 inHandNow = battery->Transform().Position();
    w.f.Tap(w.f.interactButton);
    w.Frame();
    EXPECT_FALSE(h->IsLocked());
    EXPECT_FALSE(gap->ActiveSelf());
    EXPECT_TRUE(view->ActiveSelf());
    // One frame of the move done: still next to where the battery was held.
    EXPECT_LT(glm::length(view->Transform().Position() - inHandNow), 0.1f);
    EXPECT_EQ(used.count, 0);
    w.Seconds(0.65f);
    EXPECT_EQ(used.count, 0);
    EXPECT_TRUE(w.EventsNamed("lock_unlocked").empty());
    w.Seconds(0.05f);
    EXPECT_EQ(used.count, 1);
    EXPECT_TRUE(Near(view->Transform().LocalPosition(), Vec3(0.0f)));
}

// Padlock: shackle open in 0.5 s, then it drops and vanishes 2 s later.
TEST(Padlock, ShackleOpensThenItDropsAndVanishes) {
    WorldFixture w;
    Padlock* lock = w.Handler<Padlock>("Padlock", ItemID::Empty, kAhead);
    auto* body = lock->Owner().AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    SceneObject* shackle = w.Object("Shackle", &lock->Owner());
    w.Set(*lock, "_shackle", Ref("Shackle"));
    w.Build();
    w.Use(kAhead);
    EXPECT_TRUE(body->isKinematic);
    w.Seconds(0.5f);
    EXPECT_NEAR(shackle->Transform().LocalEulerAngles().z, 120.0f, 0.5f);
    EXPECT_FALSE(body->isKinematic);
    w.Seconds(1.9f);
    EXPECT_TRUE(lock->Owner().ActiveSelf());
    w.Seconds(0.15f);
    EXPECT_FALSE(lock->Owner().ActiveSelf());
}

TEST(Safe, HandleTurnsThenTheSafeSwitchesItselfOff) {
    WorldFixture w;
    Safe* safe = w.Handler<Safe>("Safe", ItemID::Empty, kAhead);
    SceneObject* handle = w.Object("Handle", &safe->Owner());
    w.Set(*safe, "_handle", Ref("Handle"));
    w.Build();
    w.Use(kAhead);
    EXPECT_TRUE(safe->Enabled());
    w.Seconds(0.5f);
    EXPECT_NEAR(handle->Transform().LocalEulerAngles().z, 120.0f, 0.5f);
    EXPECT_FALSE(safe->Enabled());
}

// Breaker: noise, a loose item and an effect where it stood, and its own
// object (with the views under it) gone at the end of the frame.
TEST(ItemBreaker, CallsTheEnemyLeavesCopiesAndRemovesItself) {
    WorldFixture w;
    ItemBreaker* crate = w.Handler<ItemBreaker>("Crate", ItemID::Hammer, kAhead, false);
    SceneObject* planks = w.Object("Planks", &crate->Owner());
    w.Set(*crate, "_callEnemy", true);
    w.Set(*crate, "_itemPrefab", "loot_key");
    w.Set(*crate, "_fxPrefab", "dust");
    w.scenes->Templates().Add("loot_key", engine::Json::parse(R"({
        "id": "LootKey", "name": "LootKey", "layer": 10,
        "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                       {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                       {"type": "Item", "fields": {"_itemID": "BackDoorKey"}}]})"));
    w.scenes->Templates().Add("dust", engine::Json::parse(R"({"id": "Dust", "name": "Dust"})"));
    Item* hammer = w.MakeItem("Hammer", ItemID::Hammer, kBehind);
    w.Build();
    const int level = 1;  // the breaker stands in the level while another scene is active
    w.f.runtime.MoveToScene(crate->Owner(), level);
    engine::Ref<engine::SceneObject> crateRef(&crate->Owner());
    engine::Ref<engine::SceneObject> planksRef(planks);
    w.Hold(hammer);
    NoiseLog noises;
    w.Use(kAhead);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(planksRef);
    EXPECT_EQ(w.f.inventory->Item(), hammer);  // a tool is kept
    ASSERT_EQ(noises.positions.size(), 1u);
    EXPECT_TRUE(Near(noises.positions[0], kAhead));
    SceneObject* loot = w.f.runtime.FindObject("LootKey");
    ASSERT_NE(loot, nullptr);
    EXPECT_TRUE(Near(loot->Transform().Position(), kAhead));
    EXPECT_EQ(loot->Parent(), nullptr);
    ASSERT_NE(loot->GetComponent<Item>(), nullptr);
    EXPECT_EQ(loot->GetComponent<Item>()->KeyID(), ItemID::BackDoorKey);
    ASSERT_NE(w.f.runtime.FindObject("Dust"), nullptr);
    EXPECT_TRUE(Near(w.f.runtime.FindObject("Dust")->Transform().Position(), kAhead));
    // Both copies are the level's, so unloading it takes them along.
    EXPECT_EQ(loot->Scene(), level);
    EXPECT_EQ(w.f.runtime.FindObject("Dust")->Scene(), level);
}

// Wall: three hits with a hammer that is kept; each plays a break sound, the
// first two leave it locked and labelled, the third breaks it (views swapped,
// portal opened) and the wall's object goes at the end of that frame.
TEST(WallBreaker, BreaksOnTheThirdHit) {
    WorldFixture w;
    WallBreaker* wall = w.Handler<WallBreaker>("Wall", ItemID::Hammer, kAhead, false);
    auto* portal = wall->Owner().AddComponent<engine::OcclusionPortal>();
    portal->open = false;
    SceneObject* whole = w.Object("Whole", &wall->Owner());
    SceneObject* broken = w.Object("Broken", &wall->Owner());
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("wall_hit_1", 0.1));
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("wall_hit_2", 0.1));
    w.Set(*wall, "_originalView", Ref("Whole"));
    w.Set(*wall, "_breakedView", Ref("Broken"));
    w.Set(*wall, "_breakClips", engine::Json::array({"wall_hit_1", "wall_hit_2"}));
    Item* hammer = w.MakeItem("Hammer", ItemID::Hammer, kBehind);
    w.Build();
    EXPECT_TRUE(whole->ActiveSelf());
    EXPECT_FALSE(broken->ActiveSelf());  // hidden before the first frame
    engine::Ref<engine::SceneObject> wallRef(&wall->Owner());
    UsedLog used(w, *wall);
    w.Hold(hammer);
    for (int hit = 1; hit <= 2; ++hit) {
        w.Use(kAhead);
        EXPECT_EQ(w.OneShots().size(), 1u) << "hit " << hit;
        EXPECT_TRUE(wall->IsLocked());
        EXPECT_EQ(wall->GetLabel(), "Wall");
        EXPECT_EQ(wall->UsageCount(), 3 - hit);
        w.Seconds(0.2f);  // the hit sound ends
    }
    EXPECT_EQ(used.count, 0);
    EXPECT_FALSE(portal->open);
    // The third hit breaks it; the object goes at the end of that frame.
    w.f.Tap(w.f.interactButton);
    w.Frame();
    EXPECT_EQ(used.count, 1);
    EXPECT_FALSE(wallRef);
    EXPECT_EQ(w.f.inventory->Item(), hammer);
}

// Every hit's clip is a one-shot at the wall with the player's sound volume.
TEST(WallBreaker, HitSoundAtTheWallWithTheSoundVolume) {
    WorldFixture w;
    WallBreaker* wall = w.Handler<WallBreaker>("Wall", ItemID::Empty, kAhead, false);
    w.f.settings->OnChangedSoundVolume(0.4f);
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("wall_thud", 0.1));
    w.Set(*wall, "_breakClips", engine::Json::array({"wall_thud"}));
    w.Set(*wall, "_destroyGameObject", false);
    w.Build();
    EXPECT_TRUE(wall->TryUse(nullptr));
    w.Frame();
    const auto shots = w.OneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->Volume(), 0.4f);
    EXPECT_TRUE(Near(shots[0]->Transform().Position(), kAhead));
}

TEST(WallBreaker, WithoutClipsStillCountsAndKeepsItsObjectWhenAsked) {
    WorldFixture w;
    WallBreaker* wall = w.Handler<WallBreaker>("Wall", ItemID::Empty, kAhead, false);
    auto* portal = wall->Owner().AddComponent<engine::OcclusionPortal>();
    portal->open = false;
    SceneObject* whole = w.Object("Whole", &wall->Owner());
    SceneObject* broken = w.Object("Broken", &wall->Owner());
    w.Set(*wall, "_originalView", Ref("Whole"));
    w.Set(*wall, "_breakedView", Ref("Broken"));
    w.Set(*wall, "_destroyGameObject", false);
    w.Set(*wall, "_usageCount", 2);
    w.Build();
    EXPECT_TRUE(wall->TryUse(nullptr));
    EXPECT_TRUE(wall->IsLocked());
    EXPECT_TRUE(w.OneShots().empty());
    EXPECT_TRUE(wall->TryUse(nullptr));
    EXPECT_FALSE(wall->IsLocked());
    w.Frame();
    EXPECT_TRUE(portal->open);
    EXPECT_FALSE(whole->ActiveSelf());
    EXPECT_TRUE(broken->ActiveSelf());
    EXPECT_TRUE(wall->Owner().ActiveSelf());
    EXPECT_FALSE(wall->TryUse(nullptr));
}
