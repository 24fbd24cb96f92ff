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
