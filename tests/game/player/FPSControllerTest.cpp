// First-person movement through the real input path: joystick deflection
// walks, drags on the look field turn the view, crouching changes the capsule
// and stands up only with headroom.
#include <gtest/gtest.h>

#include "tests/game/fixtures/PlayerFixture.h"

using engine::Vec2;
using engine::Vec3;
using gametest::PlayerFixture;

TEST(FPSController, StandsOnTheFloorAndIsGrounded) {
    PlayerFixture f;
    f.Frame(30);
    EXPECT_TRUE(f.fps->IsGrounded());
    EXPECT_NEAR(f.playerObject->Transform().Position().y, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(f.fps->VerticalVelocity(), -2.0f + -9.81f * gametest::kFrame);
}

// Walking speed follows the stick's deflection at once; crouching slows it.
struct WalkCase {
    const char* name;
    Vec2 deflection;
    bool crouched;
    float speed;  // units per second
};

class FPSControllerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(FPSControllerWalk, SpeedFollowsDeflection) {
    const WalkCase& c = GetParam();
    PlayerFixture f;
    f.Frame(5);
    if (c.crouched) {
        f.Tap(f.crouchButton);
        f.Frame();
        ASSERT_TRUE(f.player->IsCrouch());
    }
    f.HoldJoystick(c.deflection);  // the first walking frame
    EXPECT_NEAR(f.fps->Speed(), c.speed, 1e-4f);
    const Vec3 start = f.playerObject->Transform().Position();
    f.Frame(30);
    Vec3 moved = f.playerObject->Transform().Position() - start;
    moved.y = 0.0f;
    EXPECT_NEAR(glm::length(moved), c.speed * 30 * gametest::kFrame, 0.01f);
    // Walking is relative to the body: right and forward of the player.
    const Vec2 dir = glm::normalize(c.deflection);
    EXPECT_NEAR(moved.x / glm::length(moved), dir.x, 1e-3f);
    EXPECT_NEAR(moved.z / glm::length(moved), dir.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Deflections, FPSControllerWalk,
                         ::testing::Values(WalkCase{"Full", {0.0f, 1.0f}, false, 4.0f},
                                           WalkCase{"Half", {0.0f, 0.5f}, false, 2.0f},
                                           WalkCase{"Sideways", {-1.0f, 0.0f}, false, 4.0f},
                                           WalkCase{"Diagonal", {0.70710678f, 0.70710678f}, false, 4.0f},
                                           WalkCase{"CrouchedFull", {0.0f, 1.0f}, true, 1.0f},
                                           WalkCase{"CrouchedHalf", {0.0f, -0.5f}, true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FPSController, ReleasingTheStickStopsAtOnce) {
    PlayerFixture f;
    f.HoldJoystick({0.0f, 1.0f});
    f.Frame(10);
    f.ReleaseJoystick();
    EXPECT_FLOAT_EQ(f.fps->Speed(), 0.0f);
    const Vec3 at = f.playerObject->Transform().Position();
    f.Frame(10);
    EXPECT_NEAR(glm::distance(f.playerObject->Transform().Position(), at), 0.0f, 1e-3f);
}

// Dragging upwards on the look field raises the view (y inverted by
// default): 100 units up give a look y of -15, a pitch of -15 degrees.
TEST(FPSController, DragUpRaisesTheViewByTheDragAmount) {
    PlayerFixture f;
    const Vec2 look = f.Drag({0.0f, 100.0f});
    EXPECT_NEAR(look.x, 0.0f, 1e-5f);
    EXPECT_NEAR(look.y, -15.0f, 1e-4f);
    EXPECT_NEAR(f.fps->Pitch(), -15.0f, 1e-4f);
    EXPECT_GT(f.eyes->Forward().y, 0.2f);
    // After the frame of the drag the look input is zero again.
    f.Frame();
    EXPECT_EQ(f.inputs->Look(), Vec2(0.0f));
    EXPECT_NEAR(f.fps->Pitch(), -15.0f, 1e-4f);
}

TEST(FPSController, DragRightTurnsTheBodyRight) {
    PlayerFixture f;
    f.Drag({200.0f, 0.0f});  // 30 degrees of yaw
    const Vec3 forward = f.playerObject->Transform().Forward();
    EXPECT_NEAR(forward.x, 0.5f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.8660254f, 1e-3f);
    EXPECT_NEAR(f.fps->Pitch(), 0.0f, 1e-5f);
}

TEST(FPSController, PitchStaysWithinTheClamps) {
    PlayerFixture f;
    for (int i = 0; i < 4; ++i) f.Drag({0.0f, 300.0f});  // 4 x -45 degrees
    EXPECT_FLOAT_EQ(f.fps->Pitch(), -89.0f);
    for (int i = 0; i < 8; ++i) f.Drag({0.0f, -300.0f});
    EXPECT_FLOAT_EQ(f.fps->Pitch(), 89.0f);
    EXPECT_LT(f.eyes->Forward().y, -0.99f);
}

TEST(FPSController, SensitivityScalesTheLook) {
    PlayerFixture f;
    f.settings->OnChangedSensitivity(2.0f);
    f.Drag({0.0f, 100.0f});
    EXPECT_NEAR(f.fps->Pitch(), -30.0f, 1e-4f);
}

// Gravity has no cap: the fall keeps accelerating past the terminal velocity.
TEST(FPSController, FallSpeedHasNoCap) {
    PlayerFixture f;
    f.playerObject->SetActive(false);
    f.playerObject->Transform().SetPosition({15.0f, 0.0f, 25.0f});  // off the floor's edge
    f.playerObject->SetActive(true);
    f.Frame(60 * 6);
    EXPECT_FALSE(f.fps->IsGrounded());
    EXPECT_LT(f.fps->VerticalVelocity(), -53.0f);
}

TEST(FPSController, CrouchLowersCapsuleAndCameraOverAQuarterSecond) {
    PlayerFixture f;
    const float standingPivot = f.cameraTarget->LocalPosition().y;  // 1.6: 0.4 below the top
    f.Tap(f.crouchButton);
    f.Frame();
    EXPECT_FLOAT_EQ(f.controller->height, 1.2f);
    EXPECT_FLOAT_EQ(f.controller->center.y, 0.6f);
    EXPECT_GT(f.cameraTarget->LocalPosition().y, 0.8f);  // still on its way
    f.Frame(15);
    EXPECT_NEAR(f.cameraTarget->LocalPosition().y, 0.8f, 1e-4f);
    f.Tap(f.crouchButton);
    f.Frame(16);
    EXPECT_FALSE(f.player->IsCrouch());
    EXPECT_FLOAT_EQ(f.controller->height, 2.0f);
    EXPECT_NEAR(f.cameraTarget->LocalPosition().y, standingPivot, 1e-4f);
}

// The headroom is a sphere cast from the feet; its distance must exceed the
// standing height. Ceiling bottoms at 2.4 (distance 1.9) and 2.5 (2.0) refuse,
// 2.6 (2.1) allows.
struct CeilingCase {
    float bottom;
    bool standsUp;
};

class FPSControllerHeadroom : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(FPSControllerHeadroom, StandsUpOnlyWithRoom) {
    PlayerFixture f;
    f.Tap(f.crouchButton);
    f.Frame(20);
    ASSERT_TRUE(f.player->IsCrouch());
    f.Box("Ceiling", {0.0f, GetParam().bottom + 0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    f.Build();
    int standUps = 0;
    engine::Subscription s = Player::StandUpEvent.Subscribe([&] { ++standUps; });
    f.Tap(f.crouchButton);
    f.Frame();
    EXPECT_EQ(!f.player->IsCrouch(), GetParam().standsUp);
    EXPECT_EQ(standUps, GetParam().standsUp ? 1 : 0);
    EXPECT_FLOAT_EQ(f.controller->height, GetParam().standsUp ? 2.0f : 1.2f);
}

INSTANTIATE_TEST_SUITE_P(Ceilings, FPSControllerHeadroom,
                         ::testing::Values(CeilingCase{2.4f, false}, CeilingCase{2.48f, false},
                                           CeilingCase{2.6f, true}));

// The headroom is at most 3, so a standing height of 3 or more never comes back.
TEST(FPSController, StandingHeightOfThreeCannotBeRestored) {
    PlayerFixture f(false);
    f.controller->height = 3.0f;
    f.controller->center = {0.0f, 1.5f, 0.0f};
    f.Build();
    f.Tap(f.crouchButton);
    f.Frame();
    ASSERT_TRUE(f.player->IsCrouch());
    EXPECT_FALSE(f.fps->TryStandUp());
    EXPECT_FLOAT_EQ(f.controller->height, 1.2f);
}

// The look speed is the sensitivity restored from the preference store.
TEST(FPSController, StoredSensitivityIsRestoredBeforeTheFirstLook) {
    PlayerFixture f(false);
    f.services->Prefs().SetFloat("Sensitivity", 0.5f);
    f.Build();
    EXPECT_FLOAT_EQ(f.settings->Sensitivity(), 0.5f);
    EXPECT_FLOAT_EQ(f.settings->SoundVolume(), 1.0f);
    f.Drag({0.0f, 100.0f});
    EXPECT_NEAR(f.fps->Pitch(), -7.5f, 1e-4f);
}
