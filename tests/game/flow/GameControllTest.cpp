// The pause switch: the toggle and its time scale, the flag kept apart from
// the panel, and what time scale 0 freezes (scaled routines and tweens) and
// what it does not (unscaled tweens).
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "game/flow/GameControll.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using flowtest::Ref;

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject* hud = world.New("Hud");
        panel = world.New("PausePanel", hud);
        panel->SetActive(false);
        control = hud->AddComponent<GameControll>();
        world.Set(*control, "pausePanel", Ref("PausePanel"));
        world.Wake();
        world.Frame();
    }

    float TimeScale() { return world.runtime.Time().TimeScale(); }

    flowtest::FlowWorld world;
    engine::SceneObject* panel = nullptr;
    GameControll* control = nullptr;
};

TEST_F(Pause, OnePressPausesAndTheSecondResumes) {
    EXPECT_EQ(GameControll::Instance, control);
    control->PauseGame();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(TimeScale(), 0.0f);
    control->PauseGame();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(Pause, APanelHiddenByOtherMeansLeavesThePauseOnAndTheNextPressResumes) {
    control->PauseGame();
    panel->SetActive(false);
    EXPECT_TRUE(control->IsPaused());
    control->PauseGame();
    EXPECT_FALSE(control->IsPaused());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(TimeScale(), 1.0f);
}

// A routine that counts scaled seconds on the pause control's object.
engine::Routine Waits(float seconds, bool* done) {
    co_await engine::WaitSeconds(seconds);
    *done = true;
}

TEST_F(Pause, WhilePausedScaledRoutinesAndTweensStandStillAndUnscaledTweensGoOn) {
    bool waited = false;
    control->StartRoutine(Waits(0.5f, &waited));
    float scaled = 0.0f, unscaled = 0.0f;
    world.tweens->To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f);
    world.tweens->To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f).SetUpdate(true);
    control->PauseGame();
    world.Run(1.2f);
    EXPECT_FALSE(waited);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    control->PauseGame();
    world.Run(0.6f);
    EXPECT_TRUE(waited);
    EXPECT_GT(scaled, 0.0f);
}

}  // namespace
