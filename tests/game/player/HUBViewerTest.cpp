// The HUD follows the player's events: interact button and label while
// something is aimed at, drop while holding, unhide while hidden, the crouch
// button's two images.
#include <gtest/gtest.h>

#include "tests/game/fixtures/PlayerFixture.h"

using gametest::PlayerFixture;

namespace {
bool Shown(engine::SceneObject* button) { return button->GetComponent<engine::Image>()->Enabled(); }
}  // namespace

TEST(HUBViewer, StartsWithNoDropNoUnhideAndTheStandingImage) {
    PlayerFixture f;
    EXPECT_FALSE(Shown(f.dropButton));
    EXPECT_FALSE(Shown(f.unhideButton));
    EXPECT_TRUE(f.standImage->Enabled());
    EXPECT_FALSE(f.crouchImage->Enabled());
    EXPECT_FALSE(Shown(f.interactButton));  // nothing aimed at in the first frame
    EXPECT_FALSE(f.interactText->Owner().ActiveSelf());
}

TEST(HUBViewer, CrouchButtonSwapsItsImages) {
    PlayerFixture f;
    f.Tap(f.crouchButton);
    f.Frame();
    EXPECT_FALSE(f.standImage->Enabled());
    EXPECT_TRUE(f.crouchImage->Enabled());
    f.Tap(f.crouchButton);  // the crouching image takes the tap now
    f.Frame();
    EXPECT_TRUE(f.standImage->Enabled());
    EXPECT_FALSE(f.crouchImage->Enabled());
}

TEST(HUBViewer, LabelFollowsTheAimedObjectEveryFrame) {
    PlayerFixture f(false);
    gametest::CountingInteractable* door = f.Interactable("Door", {0.0f, 1.6f, 1.5f});
    f.Build();
    EXPECT_EQ(f.interactText->text, "Door");
    door->label = "Door (locked)";
    f.Frame();
    EXPECT_EQ(f.interactText->text, "Door (locked)");
    f.LookAt({0.0f, 1.6f, -1.0f});
    f.Frame();
    EXPECT_FALSE(Shown(f.interactButton));
    EXPECT_FALSE(f.interactText->Owner().ActiveSelf());
}

TEST(HUBViewer, DisabledHudMissesEventsAndDoesNotCatchUp) {
    PlayerFixture f;
    f.hud->SetEnabled(false);
    f.Tap(f.crouchButton);
    f.Frame();
    ASSERT_TRUE(f.player->IsCrouch());
    f.hud->SetEnabled(true);
    f.Frame();
    EXPECT_TRUE(f.standImage->Enabled());
    EXPECT_FALSE(f.crouchImage->Enabled());
}
