// Items between world, stash and hand: labels, the flight into the hand, the
// throw, the layer switches of the models only.
#include <gtest/gtest.h>

#include "tests/game/fixtures/PlayerFixture.h"

using engine::Vec3;
using gametest::PlayerFixture;

namespace {

constexpr const char* kTables[] = {
    R"({"language": "en", "name": "English", "terms": {"item/key": "Key"}})",
    R"({"language": "de", "name": "Deutsch", "terms": {"item/key": "Schluessel"}})",
};

struct ItemFixture : PlayerFixture {
    ItemFixture() : PlayerFixture(false) {
        item = MakeItem("Key", ItemID::MainDoorKey, {0.0f, 1.0f, 3.0f});
        model = runtime.FindObject("KeyModel", true);
        // A part of the item that is not one of its models.
        sticker = runtime.CreateObjectDeferred("Sticker", &item->Owner());
        sticker->SetLayer(Layers::Default);
        Set(*item, "_handPositionOffset", engine::Json::array({0.0f, 0.1f, 0.0f}));
        Set(*item, "_handRotationOffset", engine::Json::array({0.0f, 90.0f, 0.0f}));
        Set(*item, "_placementPositionOffset", engine::Json::array({0.0f, 0.0f, 0.5f}));
        Set(*item, "_placementRotationOffset", engine::Json::array({0.0f, 0.0f, 90.0f}));
        stash = runtime.CreateObject("Stash");
        stash->Transform().SetPosition({5.0f, 1.0f, 0.0f});
        body = item->GetComponent<engine::Rigidbody>();
    }
    Item* item = nullptr;
    engine::SceneObject* model = nullptr;
    engine::SceneObject* sticker = nullptr;
    engine::SceneObject* stash = nullptr;
    engine::Rigidbody* body = nullptr;
};

}  // namespace

// The label is fetched on every enable, so a language change shows after the
// next enable.
TEST(Item, LabelIsTranslatedOnEnable) {
    ItemFixture f;
    for (const char* table : kTables) ASSERT_TRUE(f.services->Localization().LoadFromString(table, "test"));
    f.Set(*f.item, "_itemLabelLocalizedString", "item/key");
    f.Build();
    EXPECT_EQ(f.item->GetLabel(), "Key");
    f.services->Localization().SetLanguage("de");
    EXPECT_EQ(f.item->GetLabel(), "Key");
    f.item->SetEnabled(false);
    f.item->SetEnabled(true);
    EXPECT_EQ(f.item->GetLabel(), "Schluessel");
}

TEST(Item, PickupFliesIntoTheHandOnTheHandLayer) {
    ItemFixture f;
    f.Build();
    f.item->Pickup(*f.hand);
    EXPECT_TRUE(f.body->isKinematic);
    EXPECT_EQ(f.item->Owner().Parent(), &f.hand->Owner());
    EXPECT_EQ(f.model->Layer(), Layers::Hand);
    EXPECT_EQ(f.sticker->Layer(), Layers::Default);  // not a model: never switched
    EXPECT_EQ(f.item->Owner().Layer(), Layers::Item);
    f.Frame(6);  // 0.1 s: the rotation has arrived, the position not yet
    EXPECT_TRUE(engine::math::Approximately(f.item->Transform().LocalRotation(),
                                            engine::math::FromEuler({0.0f, 90.0f, 0.0f})));
    EXPECT_GT(glm::distance(f.item->Transform().LocalPosition(), Vec3(0.0f, 0.1f, 0.0f)), 0.01f);
    f.Frame(6);
    EXPECT_NEAR(glm::distance(f.item->Transform().LocalPosition(), Vec3(0.0f, 0.1f, 0.0f)), 0.0f, 1e-4f);
}

// A drop during the flight stops it where it is; the item falls from there.
TEST(Item, DropDuringTheFlightStopsItWhereItIs) {
    ItemFixture f;
    f.Build();
    const Vec3 start = f.item->Transform().Position();
    f.item->Pickup(*f.hand);
    f.Frame(4);
    const Vec3 midway = f.item->Transform().Position();
    ASSERT_GT(glm::distance(midway, start), 0.05f);
    f.item->Drop({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(f.item->Owner().Parent(), nullptr);
    EXPECT_EQ(f.item->LastDropPosition(), midway);
    EXPECT_FALSE(f.body->isKinematic);
    EXPECT_EQ(f.model->Layer(), Layers::Item);
    f.Frame(8);  // the killed tweens write nothing more; physics moves it
    EXPECT_GT(f.item->Transform().Position().z, midway.z);
    EXPECT_LT(f.item->Transform().Position().y, midway.y);
}

// The push is an impulse of pushDir x 4: a velocity change of 4 / mass.
TEST(Item, DropPushesWithAnImpulseOfFour) {
    for (float mass : {1.0f, 2.0f}) {
        ItemFixture f;
        f.body->mass = mass;
        f.body->useGravity = false;
        f.Build();
        f.item->Pickup(*f.hand);
        f.Frame(15);
        f.item->Drop({1.0f, 0.0f, 0.0f});
        f.Frame();
        EXPECT_NEAR(f.body->Velocity().x, 4.0f / mass, 1e-3f);
    }
}

// Whatever layer a model was designed with, after a drop it is on the item layer.
TEST(Item, DropPutsModelsOnTheItemLayer) {
    ItemFixture f;
    f.model->SetLayer(Layers::Interact);
    f.Build();
    f.item->Pickup(*f.hand);
    f.item->Drop({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(f.model->Layer(), Layers::Item);
    EXPECT_EQ(f.sticker->Layer(), Layers::Default);
}

TEST(Item, PutInStashPlacesAtOnceAndKeepsLayers) {
    ItemFixture f;
    f.Build();
    f.item->PutInStash(f.stash->Transform());
    EXPECT_TRUE(f.body->isKinematic);
    EXPECT_EQ(f.item->Owner().Parent(), f.stash);
    EXPECT_EQ(f.item->Transform().LocalPosition(), Vec3(0.0f, 0.0f, 0.5f));
    EXPECT_TRUE(engine::math::Approximately(f.item->Transform().LocalRotation(),
                                            engine::math::FromEuler({0.0f, 0.0f, 90.0f})));
    EXPECT_EQ(f.model->Layer(), Layers::Item);
    // Taken from the stash and dropped, it is a free body that never goes back.
    f.item->Pickup(*f.hand);
    f.item->Drop({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(f.item->Owner().Parent(), nullptr);
    EXPECT_FALSE(f.body->isKinematic);
}

TEST(Item, BackToDropPositionMovesOnlyThePosition) {
    ItemFixture f;
    f.Build();
    f.item->Pickup(*f.hand);
    f.Frame(15);
    f.item->Drop({0.0f, 0.0f, 1.0f});
    const Vec3 dropped = f.item->LastDropPosition();
    f.Frame(30);
    f.item->BackToDropPosition();
    EXPECT_NEAR(glm::distance(f.item->Transform().Position(), dropped), 0.0f, 1e-5f);
    EXPECT_FALSE(f.body->isKinematic);
}

TEST(Item, InteractChangesNothing) {
    ItemFixture f;
    f.Build();
    const Vec3 at = f.item->Transform().Position();
    f.item->Interact();
    EXPECT_EQ(f.item->Transform().Position(), at);
    EXPECT_EQ(f.item->Owner().Parent(), nullptr);
    EXPECT_TRUE(f.body->isKinematic);
    EXPECT_EQ(f.item->KeyID(), ItemID::MainDoorKey);
}

// Scenes store the enumerations by name or number.
TEST(Item, SceneFieldsTakeEnumNamesAndNumbers) {
    ItemFixture f;
    f.Set(*f.item, "_itemID", 21);
    EXPECT_EQ(f.item->KeyID(), ItemID::Brick);
    f.Set(*f.item, "_itemID", "Soon");
    EXPECT_EQ(f.item->KeyID(), ItemID::Soon);
    f.Set(*f.item, "_stashType", "Big");
    EXPECT_EQ(f.item->StashType(), StashType::Big);
}
