// The pause switch: the toggle and its time scale, the flag kept apart from
// the panel, and what time scale 0 freezes (scaled routines and tweens) and
// what it does not (unscaled tweens).
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameControll.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using flowtest::Ref;

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject* hud = world.New("Hud");
        panel = world.New("PausePanel", hud);
        // Hidden before the wake, so the first press has a closed panel to open.
        panel->SetActive(false);
        control = hud->AddComponent<GameControll>();
        // The name resolves because New has registered it, and the field is set before Wake so
        // that the control wakes with its panel in place.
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

// The second press has to go by the pause flag. A toggle that only flipped the panel would show it
// again here and leave the time scale at 0.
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
    // SetUpdate(true) puts this tween on unscaled time; otherwise it is the same as the one above,
    // so any difference in the results comes from the clock.
    world.tweens->To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f).SetUpdate(true);
    control->PauseGame();
    // 1.2 s is 72 frames, longer than both the 0.5 s wait and the 1 s tweens. All three would have
    // ended by now if the pause did not hold them, and the unscaled tween has reached exactly 1.
    world.Run(1.2f);
    EXPECT_FALSE(waited);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    control->PauseGame();
    // 36 frames of running time are enough for the whole 0.5 s wait but not for the 1 s tween,
    // which is why the tween is only expected to have moved.
    world.Run(0.6f);
    EXPECT_TRUE(waited);
    EXPECT_GT(scaled, 0.0f);
}

// Counts the physics steps its object gets.
class StepCounter : public engine::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

TEST_F(Pause, WhilePausedNoPhysicsStepRuns) {
    // The fixture's Wake has already run, so the body is made with CreateObject, which needs no
    // later completion.
    auto* counter = world.runtime.CreateObject("Body")->AddComponent<StepCounter>();
    world.Run(0.5f);
    // Without steps before the pause, the equality below would hold even if physics never ran at
    // all.
    ASSERT_GT(counter->steps, 0);
    control->PauseGame();
    const int before = counter->steps;
    world.Run(1.0f);
    EXPECT_EQ(counter->steps, before);
    control->PauseGame();
    world.Run(0.5f);
    EXPECT_GT(counter->steps, before);
}

// The level's HUD pause button, bound to PauseGame; on the desktop P and
// Escape press it like a finger, so each key press toggles once.
TEST(PauseKeys, PAndEscapePressTheHudPauseButtonOnce) {
    // Declared before the world, and so destroyed after it: the platform module inside the runtime
    // is handed a reference to this object.
    engine::Platform platform;
    platform.Start(engine::Platform::Mode::Headless);
    flowtest::FlowWorld world;
    world.runtime.AddModule<engine::PlatformModule>(world.runtime, platform);
    world.runtime.AddModule<engine::UiSystem>(world.runtime);
    engine::SceneObject* hud = world.runtime.CreateObject("Hud");
    hud->AddComponent<engine::Canvas>();
    hud->AddComponent<engine::RectTransform>();
    engine::SceneObject* panel = world.runtime.CreateObject("PausePanel", hud);
    world.fields.Name(*panel);
    panel->SetActive(false);
    engine::SceneObject* buttonObject = world.runtime.CreateObject("PauseButton", hud);
    auto* rect = buttonObject->AddComponent<engine::RectTransform>();
    // Equal anchors tie the button to a single corner of the HUD, so sizeDelta is its full size,
    // 80 by 80, and the negative offset moves it inwards. It needs a real area on the screen
    // because the keys press it as a finger would.
    rect->anchorMin = rect->anchorMax = {1.0f, 1.0f};
    rect->anchoredPosition = {-60.0f, -60.0f};
    rect->sizeDelta = {80.0f, 80.0f};
    buttonObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<engine::Button>();
    auto* control = hud->AddComponent<GameControll>();
    world.Set(*control, "pausePanel", Ref("PausePanel"));
    button->onClick.AddListener([control] { control->PauseGame(); });
    auto* keys = world.runtime.CreateObject("Desktop")->AddComponent<engine::DesktopControls>();
    // The desktop controls get the button's rectangle and not the pause control, so a key can
    // reach PauseGame only through the button's onClick.
    keys->pauseButton = rect;
    world.Frame();

    // Key down and key up fall in different frames, with frames run after each, so the whole press
    // has been handled before the state is checked.
    auto tap = [&](engine::Key key) {
        platform.GetInput().KeyDown(key);
        world.Frame(3);
        platform.GetInput().KeyUp(key);
        world.Frame(2);
    };
    tap(engine::Key::P);
    EXPECT_TRUE(control->IsPaused());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(world.runtime.Time().TimeScale(), 0.0f);
    // The other key undoes the first one's pause, which shows that both work the same toggle.
    tap(engine::Key::Escape);
    EXPECT_FALSE(control->IsPaused());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(world.runtime.Time().TimeScale(), 1.0f);
}

}  // namespace
