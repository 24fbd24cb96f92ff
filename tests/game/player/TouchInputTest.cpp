// The touch controls: the look field's per-frame drag and its finger rules,
// the press-and-hold button, and the input reader's pause rule.
#include <gtest/gtest.h>

#include "tests/game/fixtures/PlayerFixture.h"

using engine::Vec2;
using gametest::PlayerFixture;

TEST(FixedTouchField, StillFingerGivesNoLook) {
    PlayerFixture f;
    f.LookDown(1, f.lookFieldCentre);
    f.Frame(10);
    EXPECT_EQ(f.inputs->Look(), Vec2(0.0f));
    EXPECT_FLOAT_EQ(f.fps->Pitch(), 0.0f);
}

// The drag of a frame is read once: the same drag is neither lost nor counted twice.
TEST(FixedTouchField, EachFramesDragIsReadOnce) {
    PlayerFixture f;
    std::vector<Vec2> outputs;
    engine::Subscription s = f.touchField->TouchChanged.Subscribe([&](Vec2 v) { outputs.push_back(v); });
    f.LookDown(1, f.lookFieldCentre);
    f.Frame();
    for (int i = 1; i <= 4; ++i) {
        f.LookMove(1, f.lookFieldCentre + Vec2(0.0f, 20.0f * float(i)));
        f.Frame();
    }
    EXPECT_NEAR(f.fps->Pitch(), -4 * 3.0f, 1e-4f);
    // Each move outputs its drag; each frame end outputs zero.
    ASSERT_GE(outputs.size(), 8u);
    EXPECT_NEAR(outputs[1].y, -3.0f, 1e-5f);
    EXPECT_EQ(outputs[2], Vec2(0.0f));
}

TEST(FixedTouchField, CanvasScaleConvertsPixelsToUnits) {
    PlayerFixture f(false);
    f.canvas->scaleFactor = 2.0f;  // two pixels per canvas unit
    f.Build();
    const Vec2 look = f.Drag({0.0f, 100.0f});
    EXPECT_NEAR(look.y, -7.5f, 1e-4f);
}

// Two fingers both feed the field; lifting either stops the look until a
// pointer goes down on the field again.
TEST(FixedTouchField, TwoFingerRule) {
    PlayerFixture f;
    const Vec2 a = f.lookFieldCentre + Vec2(-100.0f, 0.0f);
    const Vec2 b = f.lookFieldCentre + Vec2(100.0f, 0.0f);
    f.LookDown(1, a);
    f.LookDown(2, b);
    f.Frame();
    f.LookMove(2, b + Vec2(0.0f, 40.0f));
    f.Frame();
    EXPECT_NEAR(f.inputs->Look().y, -6.0f, 1e-4f);
    // In one frame the last move wins.
    f.LookMove(1, a + Vec2(0.0f, 20.0f));
    f.LookMove(2, b + Vec2(0.0f, 60.0f));
    f.Frame();
    EXPECT_NEAR(f.inputs->Look().y, -3.0f, 1e-4f);
    // Lift one finger: the other no longer turns the view.
    f.LookUp(1, a + Vec2(0.0f, 20.0f));
    f.Frame();
    f.LookMove(2, b + Vec2(0.0f, 100.0f));
    f.Frame();
    EXPECT_EQ(f.inputs->Look(), Vec2(0.0f));
    // A new press on the field brings it back.
    f.LookDown(3, a);
    f.Frame();
    f.LookMove(2, b + Vec2(0.0f, 120.0f));
    f.Frame();
    EXPECT_NEAR(f.inputs->Look().y, -3.0f, 1e-4f);
}

TEST(FixedTouchField, JoystickFingerDoesNotLook) {
    PlayerFixture f;
    f.HoldJoystick({0.5f, 0.5f});
    f.Frame(5);
    EXPECT_EQ(f.inputs->Look(), Vec2(0.0f));
    EXPECT_GT(glm::length(f.inputs->Move()), 0.6f);
}

TEST(FixedButton, ReportsStateAndFiresOnDown) {
    PlayerFixture f;
    auto* button = f.interactButton->GetComponent<FixedButton>();
    f.LookAt({0.0f, 0.0f, -1.0f});
    f.Frame();
    // The HUD hides the interact button while nothing is aimed at; use the drop
    // button's sibling, the crouch button, which is always shown.
    auto* crouch = f.crouchButton->GetComponent<FixedButton>();
    std::vector<std::string> seen;
    crouch->OnStateChanged.AddListener([&](const bool& down) { seen.push_back(down ? "state:true" : "state:false"); });
    crouch->OnDown.AddListener([&] { seen.push_back("down"); });
    const engine::Vec2 at = f.crouchButton->GetComponent<engine::RectTransform>()->WorldRect().Center();
    f.ui->PointerDown(5, engine::PointerButton::Left, at);
    f.Frame();
    EXPECT_TRUE(crouch->IsPressed());
    f.ui->PointerUp(5, engine::PointerButton::Left, at);
    f.Frame();
    EXPECT_FALSE(crouch->IsPressed());
    EXPECT_EQ(seen, (std::vector<std::string>{"state:true", "down", "state:false"}));
    EXPECT_FALSE(button->IsPressed());
}

TEST(CustomInputs, ApplicationPauseAndResumeClearMoveAndLook) {
    for (bool paused : {true, false}) {
        PlayerFixture f;
        if (!paused) f.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, true);
        f.HoldJoystick({1.0f, 0.0f});
        f.inputs->OnLookInput({3.0f, 4.0f});
        ASSERT_NE(f.inputs->Move(), Vec2(0.0f));
        f.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, paused);
        EXPECT_EQ(f.inputs->Move(), Vec2(0.0f));
        EXPECT_EQ(f.inputs->Look(), Vec2(0.0f));
    }
}

TEST(CustomInputs, ActivatesTheControlsAndIsTouchOnly) {
    PlayerFixture f(false);
    f.canvas->Owner().SetActive(true);
    f.Build();
    EXPECT_EQ(MyFPSController::CustomInputs::Instance, f.inputs);
    EXPECT_TRUE(f.inputs->IsMobile());
    EXPECT_TRUE(f.canvas->Owner().ActiveSelf());
}

// The on-screen controls are switched on by the reader on creation, also when
// the scene stores them switched off.
TEST(CustomInputs, SwitchesOnInactiveControlsOnCreation) {
    PlayerFixture f(false);
    engine::SceneObject* controls = f.Box("Controls", {100.0f, 100.0f, 100.0f}, {0.1f, 0.1f, 0.1f});
    controls->SetActive(false);
    f.Set(*f.inputs, "_mobileControll", engine::Json{{"ref", "Controls"}});
    f.Build();
    EXPECT_TRUE(controls->ActiveSelf());
}
