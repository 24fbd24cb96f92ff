// The first-run tutorial: its highlights step by step on the inventory's
// pick-up event, the drop button hidden after each step's pick-up, the
// padlock wait, and the preference key written only at the end.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/flow/Tutorial.h"
#include "game/player/Inventory.h"
#include "game/world/Padlock.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using flowtest::Ref;

class TutorialRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject* level = world.New("Level");
        brickFX = world.New("BrickFX", level);
        mouseTrapFX = world.New("MouseTrapFX", level);
        padlockFX = world.New("PadlockFX", level);
        for (engine::SceneObject* fx : {brickFX, mouseTrapFX, padlockFX}) fx->SetActive(false);
        dropImage = world.New("DropButton", level)->AddComponent<engine::Image>();
        padlock = world.New("Padlock", level)->AddComponent<Padlock>();
        tutorial = level->AddComponent<Tutorial>();
        world.Set(*tutorial, "_brickFX", Ref("BrickFX"));
        world.Set(*tutorial, "_dropButton", Ref("DropButton"));
        world.Set(*tutorial, "_mouseTrapFX", Ref("MouseTrapFX"));
        world.Set(*tutorial, "_padlockFX", Ref("PadlockFX"));
        world.Set(*tutorial, "_padlock", Ref("Padlock"));
    }

    void Start() {
        world.Wake();
        world.Frame();
    }

    // The inventory reports an item in the hand (the HUD shows the drop button).
    void PickUp() {
        dropImage->SetEnabled(true);
        Inventory::ItemPickedUpEvent.Raise(true);
        world.Frame();
    }

    bool Completed() { return world.Prefs().HasKey("tutorial_completed"); }

    flowtest::FlowWorld world;
    engine::SceneObject* brickFX = nullptr;
    engine::SceneObject* mouseTrapFX = nullptr;
    engine::SceneObject* padlockFX = nullptr;
    engine::Image* dropImage = nullptr;
    Padlock* padlock = nullptr;
    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialRun, WalksThroughTheThreeStepsAndWritesTheKeyAtTheEnd) {
    Start();
    EXPECT_TRUE(brickFX->ActiveSelf());

    PickUp();
    EXPECT_FALSE(brickFX->ActiveSelf());
    EXPECT_TRUE(mouseTrapFX->ActiveSelf());
    EXPECT_FALSE(dropImage->Enabled()) << "the brick cannot be dropped";

    PickUp();
    EXPECT_FALSE(mouseTrapFX->ActiveSelf());
    EXPECT_TRUE(padlockFX->ActiveSelf());
    EXPECT_FALSE(dropImage->Enabled()) << "nor what the trap freed";
    world.Frame(10);
    EXPECT_TRUE(padlockFX->ActiveSelf());
    EXPECT_FALSE(Completed());

    ASSERT_TRUE(padlock->TryUse(nullptr));
    world.Frame();
    EXPECT_FALSE(padlockFX->ActiveSelf());
    EXPECT_TRUE(Completed());
    EXPECT_EQ(world.Prefs().GetInt("tutorial_completed"), 1);
}

TEST_F(TutorialRun, WithTheKeyPresentNoHighlightIsShown) {
    world.Prefs().SetInt("tutorial_completed", 1);
    Start();
    PickUp();
    PickUp();
    for (engine::SceneObject* fx : {brickFX, mouseTrapFX, padlockFX}) EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_TRUE(dropImage->Enabled());
}

// The flag is cleared as step 2 begins: the item already in hand does not end it.
TEST_F(TutorialRun, TheItemStillInHandDoesNotEndTheSecondStep) {
    Start();
    PickUp();
    world.Frame(5);
    EXPECT_TRUE(mouseTrapFX->ActiveSelf());
    Inventory::ItemPickedUpEvent.Raise(false);
    world.Frame(5);
    EXPECT_TRUE(mouseTrapFX->ActiveSelf()) << "a drop is no pick-up";
}

TEST_F(TutorialRun, APadlockAlreadyOpenEndsTheLastStepAtItsFirstTest) {
    world.Set(*padlock, "_isLocked", false);
    Start();
    PickUp();
    PickUp();
    EXPECT_TRUE(padlockFX->ActiveSelf());
    world.Frame();
    EXPECT_FALSE(padlockFX->ActiveSelf());
    EXPECT_TRUE(Completed());
}

// Leaving the level mid-way writes nothing: the next level starts again.
TEST_F(TutorialRun, DeactivatedBeforeTheEndItWritesNothing) {
    Start();
    PickUp();
    tutorial->Owner().SetActive(false);
    ASSERT_TRUE(padlock->TryUse(nullptr));
    world.Frame(3);
    EXPECT_FALSE(Completed());
}

}  // namespace
