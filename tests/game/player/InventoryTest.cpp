// The single hand slot: what an empty hand does with drop and remove.
#include <gtest/gtest.h>

#include "tests/game/fixtures/PlayerFixture.h"

using gametest::PlayerFixture;

// Dropping or removing with an empty hand: no event, no analytics, no error.
TEST(Inventory, EmptyHandDropAndRemoveDoNothing) {
    PlayerFixture f;
    gametest::StartAnalyticsInMemory();
    int events = 0;
    engine::Subscription s = Inventory::ItemPickedUpEvent.Subscribe([&](bool) { ++events; });
    engine::LogCapture log;
    f.inventory->DropItem();
    f.inventory->RemoveItem();
    f.Tap(f.dropButton);  // hidden: not even pressable
    f.Frame();
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(f.AnalyticsEvents().empty());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Removing destroys the held item's object at the end of the frame and logs it.
TEST(Inventory, RemoveDestroysTheHeldItem) {
    PlayerFixture f(false);
    Item* key = f.MakeItem("Key", ItemID::SecretBathroomKey, {0.0f, 1.6f, 1.2f});
    f.Build();
    f.inventory->AddItem(*key);
    engine::Ref<Item> ref(key);
    std::vector<bool> events;
    engine::Subscription s = Inventory::ItemPickedUpEvent.Subscribe([&](bool up) { events.push_back(up); });
    gametest::StartAnalyticsInMemory();
    f.inventory->RemoveItem();
    EXPECT_EQ(f.inventory->Item(), nullptr);
    EXPECT_EQ(events, std::vector<bool>{false});
    ASSERT_EQ(f.AnalyticsEvents().size(), 1u);
    EXPECT_EQ(f.AnalyticsEvents()[0].name, "item_destroyed");
    EXPECT_EQ(f.AnalyticsEvents()[0].parameters[0], sdk::analytics::Parameter("item_id", "SecretBathroomKey"));
    EXPECT_TRUE(ref.IsAlive() == false);
    f.Frame();
    EXPECT_FALSE(ref);
}
