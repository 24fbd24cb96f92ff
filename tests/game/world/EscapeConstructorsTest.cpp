// The escape car and the secret door: assembled from item handlers, they
// react once all of them are used.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "engine/services/Services.h"
#include "game/world/CarConstructor.h"
#include "game/world/ItemBoltInstaller.h"
#include "game/world/ItemInstaller.h"
#include "game/world/Lock.h"
#include "game/world/SecretDoorConstructor.h"
#include "tests/game/world/WorldFixture.h"

using engine::SceneObject;
using engine::Vec3;
using worldtest::kEye;
using worldtest::Ref;
using worldtest::WorldFixture;

namespace {

constexpr const char* kTables[] = {
    R"({"language": "en", "name": "English", "terms": {"escape": "Escape!", "car_missing": "Parts missing"}})",
    R"({"language": "ar", "name": "Arabic", "rtl": true, "terms": {"escape": "اهرب", "car_missing": "ناقص"}})",
};

// A car with two slots: a battery (installer, reports after its 0.7 s move)
// and a wheel (bolt installer, reports at once). The car stands on the
// player's left, the slots ahead, the parts behind.
struct Garage {
    WorldFixture w;
    CarConstructor* car = nullptr;
    ItemInstaller* battery = nullptr;
    ItemBoltInstaller* wheel = nullptr;
    Item* batteryItem = nullptr;
    Item* wheelItem = nullptr;
    const Vec3 carAt{-1.5f, kEye, 0.0f};
    const Vec3 batteryAt{-0.5f, kEye, 1.5f};
    const Vec3 wheelAt{0.5f, kEye, 1.5f};

    explicit Garage(bool build = true, const char* language = "en") {
        for (const char* table : kTables) w.f.services->Localization().LoadFromString(table, "test");
        w.f.services->Localization().SetLanguage(language);
        car = w.Interactable<CarConstructor>("Car", carAt);
        battery = w.Handler<ItemInstaller>("BatterySlot", ItemID::Car_Battery, batteryAt);
        w.Object("BatteryView", &battery->Owner())->SetActive(false);
        w.Set(*battery, "_installedView", Ref("BatteryView"));
        w.Set(*battery, "_rateUsAfterUsed", false);
        wheel = w.Handler<ItemBoltInstaller>("WheelSlot", ItemID::Car_Wheel, wheelAt);
        w.Set(*car, "_locks", engine::Json::array({Ref("BatterySlot"), Ref("WheelSlot")}));
        w.Set(*car, "_itemLabelLocalizedString", "car_missing");
        batteryItem = w.MakeItem("Battery", ItemID::Car_Battery, {-0.5f, kEye, -1.2f});
        wheelItem = w.MakeItem("Wheel", ItemID::Car_Wheel, {0.5f, kEye, -1.2f});
        if (build) w.Build();
    }
    void Install(Item* item, const Vec3& slot) {
        w.Hold(item);
        w.Use(slot);
    }
};

}  // namespace

// Any order completes the car on the last slot; the battery's slot reports
// 0.7 s after the part went in, and only then does the label change.
TEST(CarConstructor, CompletesOnTheLastSlotWhateverTheOrder) {
    for (bool batteryFirst : {true, false}) {
        SCOPED_TRACE(batteryFirst ? "battery first" : "wheel first");
        Garage g;
        EXPECT_EQ(g.car->GetLabel(), "Parts missing");
        if (batteryFirst) {
            g.Install(g.batteryItem, g.batteryAt);
            g.w.Seconds(1.0f);
            EXPECT_FALSE(g.car->CanEscape());
            g.Install(g.wheelItem, g.wheelAt);
            EXPECT_TRUE(g.car->CanEscape());  // the bolt reports at once
        } else {
            g.Install(g.wheelItem, g.wheelAt);
            EXPECT_FALSE(g.car->CanEscape());
            g.Install(g.batteryItem, g.batteryAt);
            g.w.Seconds(0.6f);
            EXPECT_FALSE(g.car->CanEscape());
            EXPECT_EQ(g.car->GetLabel(), "Parts missing");
            g.w.Seconds(0.15f);
            EXPECT_TRUE(g.car->CanEscape());
        }
        EXPECT_EQ(g.car->GetLabel(), "Escape!");
    }
}

TEST(CarConstructor, EscapeLabelOfARightToLeftLanguageIsItsLogicalText) {
    Garage g(true, "ar");
    g.Install(g.wheelItem, g.wheelAt);
    g.Install(g.batteryItem, g.batteryAt);
    g.w.Seconds(1.0f);
    EXPECT_EQ(g.car->GetLabel(), "اهرب") << "logical order: the text layout orders it";
}

// Before the seat hook the car is off the interaction layers; the hook (an
// animation event calls it by name) puts it on the interact layer. An
// incomplete car only logs; a complete one wins the game.
TEST(CarConstructor, SeatHookThenInteractWinsOnlyWhenComplete) {
    Garage g(false);
    SceneObject* winPanel = g.w.Object("WinPanel");
    winPanel->SetActive(false);
    g.w.Set(*g.w.f.levelLogic, "_gameWinPanel", Ref("WinPanel"));
    g.w.Build();
    g.car->Owner().SetLayer(Layers::Default + 1);
    engine::LogCapture log;
    ASSERT_TRUE(g.w.f.fields.Registry().Invoke(*g.car, "OnSeatInstalled"));
    EXPECT_EQ(g.car->Owner().Layer(), Layers::Interact);
    EXPECT_EQ(log.Count("Seat installed"), 1);

    g.w.Use(g.carAt);
    EXPECT_EQ(log.Count("Car interact"), 1);
    EXPECT_FALSE(winPanel->ActiveSelf());

    g.Install(g.wheelItem, g.wheelAt);
    g.Install(g.batteryItem, g.batteryAt);
    g.w.Seconds(1.0f);
    g.w.Use(g.carAt);
    EXPECT_EQ(log.Count("Car interact"), 2);
    EXPECT_TRUE(winPanel->ActiveSelf());
}

// A disabled car stops listening: slots used meanwhile do not complete it.
TEST(CarConstructor, DisabledCarDoesNotListen) {
    Garage g;
    g.car->SetEnabled(false);
    g.wheel->TryUse(g.wheelItem);
    g.battery->TryUse(g.batteryItem);
    g.w.Seconds(1.0f);
    EXPECT_FALSE(g.car->CanEscape());
}

namespace {

// A secret door behind three pieces (handlers that need no item), each
// inactive until its turn.
struct Crypt {
    WorldFixture w;
    SecretDoorConstructor* door = nullptr;
    std::vector<Lock*> pieces;

    Crypt() {
        door = w.Object("SecretDoor", nullptr, {4.0f, 0.0f, 4.0f})->AddComponent<SecretDoorConstructor>();
        engine::Json refs = engine::Json::array();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Piece" + std::to_string(i);
            Lock* piece = w.Handler<Lock>(name, ItemID::Empty, {float(i) - 1.0f, kEye, 1.5f});
            piece->Owner().SetActive(false);
            pieces.push_back(piece);
            refs.push_back(Ref(name));
        }
        w.Set(*door, "_locks", refs);
        w.Set(*door, "_openedRotation", engine::Json::array({0, 90, 0}));
        w.Build();
    }
    float Yaw() const { return door->Transform().LocalEulerAngles().y; }
};

}  // namespace

// One piece at a time, in order; the door starts turning 1 s after the third
// and is fully open 3 s later.
TEST(SecretDoorConstructor, OpensOneSecondAfterTheLastPieceOverThreeSeconds) {
    Crypt c;
    EXPECT_TRUE(c.pieces[0]->Owner().ActiveSelf());
    EXPECT_FALSE(c.pieces[1]->Owner().ActiveSelf());
    EXPECT_FALSE(c.pieces[2]->Owner().ActiveSelf());
    c.w.Use(c.pieces[0]->Transform().Position());
    EXPECT_EQ(c.door->LockIndex(), 1);
    EXPECT_TRUE(c.pieces[0]->Owner().ActiveSelf());  // earlier pieces stay
    EXPECT_TRUE(c.pieces[1]->Owner().ActiveSelf());
    EXPECT_FALSE(c.pieces[2]->Owner().ActiveSelf());
    c.w.Use(c.pieces[1]->Transform().Position());
    c.w.Use(c.pieces[2]->Transform().Position());
    EXPECT_EQ(c.door->LockIndex(), 3);
    c.w.Seconds(0.95f);
    EXPECT_NEAR(c.Yaw(), 0.0f, 1e-3f);
    c.w.Seconds(0.2f);
    EXPECT_GT(c.Yaw(), 0.01f);
    c.w.Seconds(2.6f);
    EXPECT_LT(c.Yaw(), 89.9f);
    c.w.Seconds(0.25f);
    EXPECT_NEAR(c.Yaw(), 90.0f, 0.05f);
}

// The opening sound starts with the swing, at the door, with the player's
// sound volume.
TEST(SecretDoorConstructor, OpenSoundStartsWithTheSwingAtTheSoundVolume) {
    Crypt c;
    c.w.f.settings->OnChangedSoundVolume(0.3f);
    engine::SoundLibrary::Shared().Add(WorldFixture::Clip("crypt_open", 3.0));
    c.w.Set(*c.door, "_openSound", "crypt_open");
    for (Lock* piece : c.pieces) c.w.Use(piece->Transform().Position());
    c.w.Seconds(0.9f);
    EXPECT_TRUE(c.w.OneShots().empty());
    c.w.Seconds(0.2f);
    const auto shots = c.w.OneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->Volume(), 0.3f);
    EXPECT_LT(glm::length(shots[0]->Transform().Position() - Vec3(4.0f, 0.0f, 4.0f)), 1e-3f);
}

// A piece used out of turn does not advance the sequence.
TEST(SecretDoorConstructor, PieceOutOfTurnIsNotCounted) {
    Crypt c;
    c.pieces[1]->Owner().SetActive(true);
    EXPECT_TRUE(c.pieces[1]->TryUse(nullptr));
    EXPECT_EQ(c.door->LockIndex(), 0);
    EXPECT_TRUE(c.pieces[0]->TryUse(nullptr));
    EXPECT_EQ(c.door->LockIndex(), 1);
    // Piece 1 was used already: it cannot report again, the door waits.
    c.w.Seconds(5.0f);
    EXPECT_NEAR(c.Yaw(), 0.0f, 1e-3f);
}
