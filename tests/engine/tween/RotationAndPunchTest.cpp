// Rotation modes and punches, through getters and setters.
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::TweenFixture;

class RotationTest : public ::testing::Test, public TweenFixture {
protected:
    Quat rotation = math::Identity();
    // Linear over one second, so the angle turned is proportional to the time passed and the
    // expected yaws can be worked out by hand.
    Tween RotateTo(const Vec3& euler, RotateMode mode) {
        return tweens
            .Rotate([this] { return rotation; }, [this](Quat q) { rotation = q; }, euler, 1.0f, mode)
            .SetEase(Ease::Linear);
    }
    // Yaw of the current rotation as a signed angle, -180..180.
    float Yaw() const {
        // Reads the yaw from where the forward vector points in the XZ plane, so a yaw of 270
        // comes back as -90. It means something only while forward is not vertical.
        const Vec3 f = rotation * math::Forward;
        return std::atan2(f.x, f.z) * math::Rad2Deg;
    }
};

TEST_F(RotationTest, ShortestAndFullTurnsTo270DegreesOfYaw) {
    struct Case {
        RotateMode mode;
        float yawAtQuarter, yawAtHalf;
    };
    // The full turn covers 270 * 0.25 = 67.5 and 270 * 0.5 = 135 degrees. Sampling stops at half
    // time because at three quarters it would stand at 202.5, which Yaw() reports as -157.5.
    const Case cases[] = {
        {RotateMode::Shortest, -22.5f, -45.0f},  // the -90 degree way
        {RotateMode::Full, 67.5f, 135.0f},       // three quarters of a turn, the positive way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == RotateMode::Full ? "full" : "shortest");
        // Each case must start from identity again, since a tween reads its start from the getter.
        // The previous one has used up its full second by now and writes no more.
        rotation = math::Identity();
        RotateTo({0.0f, 270.0f, 0.0f}, c.mode);
        tweens.Update(0.25f, 0.25f);
        EXPECT_NEAR(Yaw(), c.yawAtQuarter, 1e-3f);
        tweens.Update(0.25f, 0.25f);
        EXPECT_NEAR(Yaw(), c.yawAtHalf, 1e-3f);
        tweens.Update(0.5f, 0.5f);
        // Both modes end in the same orientation; only the way there differs, which is why the yaw
        // is sampled on the way.
        EXPECT_TRUE(math::Approximately(rotation, math::FromEuler({0.0f, 270.0f, 0.0f})));
    }
}

// An installed bolt spins once about X: 0 -> 360 is a real turn in full mode
// and no motion at all the shortest way.
TEST_F(RotationTest, FullModeTurnsOnceTo360) {
    RotateTo({360.0f, 0.0f, 0.0f}, RotateMode::Full);
    tweens.Update(0.5f, 0.5f);
    // Half of a 360 degree turn about X leaves up pointing straight down.
    EXPECT_NEAR(math::Angle(rotation * math::Up, math::Up), 180.0f, 1e-2f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_TRUE(math::Approximately(rotation, math::Identity()));

    RotateTo({360.0f, 0.0f, 0.0f}, RotateMode::Shortest);
    // Checked at half time, because at the end a full turn would be back at identity as well.
    tweens.Update(0.5f, 0.5f);
    EXPECT_TRUE(math::Approximately(rotation, math::Identity()));
}

TEST_F(RotationTest, ShortestWayToAQuaternion) {
    // From 170 to -170 is 20 degrees across the 180 mark, so the midpoint is 180; the long way
    // round would pass 0 at half time.
    rotation = math::FromEuler({0.0f, 170.0f, 0.0f});
    tweens.Rotate([this] { return rotation; }, [this](Quat q) { rotation = q; },
                  math::FromEuler({0.0f, -170.0f, 0.0f}), 1.0f)
        .SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    // The sign is dropped because rounding can put the midpoint on either side of the wrap, at 180
    // or -180.
    EXPECT_NEAR(std::fabs(Yaw()), 180.0f, 1e-2f) << "through 180, not back through 0";
}

class PunchTest : public ::testing::Test, public TweenFixture {
protected:
    Vec2 position{100.0f, 40.0f};
    // Each value the setter receives, in order, so that the tests can judge the whole path and not
    // just where it ends.
    std::vector<Vec2> written;
    Tween PunchBy(const Vec2& punch, float elasticity, bool snapping) {
        return tweens.Punch([this] { return position; },
                            [this](Vec2 v) {
                                position = v;
                                written.push_back(v);
                            },
                            punch, 1.0f, 10, elasticity, snapping)
            .SetEase(Ease::Linear);
    }
    // Offsets along the punch direction, relative to the start.
    std::pair<float, float> Extremes(const Vec2& start, const Vec2& dir) const {
        // Both begin at 0, so lo is never above 0 and hi never below it. A lo of exactly 0 means
        // that no written value lay behind the start.
        float lo = 0.0f, hi = 0.0f;
        for (const Vec2& v : written) {
            // Signed distance along the unit direction; dir must not be zero, as it could not be
            // normalized.
            const float along = glm::dot(v - start, glm::normalize(dir));
            lo = std::min(lo, along);
            hi = std::max(hi, along);
        }
        return {lo, hi};
    }
};

TEST_F(PunchTest, SwingsAndReturnsExactlyToTheStart) {
    struct Case {
        const char* name;
        float elasticity;
        bool snapping;
        float minAlong;  // how far it went to the other side, at least / at most
    };
    const Case cases[] = {{"elastic", 1.0f, false, -20.0f}, {"stiff", 0.0f, false, 0.0f}, {"snapped", 1.0f, true, -20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        position = {100.0f, 40.0f};
        // Values left from the previous case would otherwise count towards this one's extremes.
        written.clear();
        const Vec2 start = position;
        PunchBy({50.0f, 0.0f}, c.elasticity, c.snapping);
        // 250 frames of 1/240 s make about 1.04 s, a little more than the punch's one second, so
        // it has ended.
        Frames(250, 1.0f / 240.0f);
        EXPECT_EQ(position, start);
        // Offsets, not positions: a hi between 40 and 50 means that x peaked between 140 and 150.
        const auto [lo, hi] = Extremes(start, {1.0f, 0.0f});
        EXPECT_GT(hi, 40.0f) << "the first swing goes most of the way to the punch";
        EXPECT_LE(hi, 50.0f);
        if (c.elasticity == 0.0f) EXPECT_GE(lo, 0.0f) << "never past the start";
        else EXPECT_LT(lo, c.minAlong);
        for (const Vec2& v : written) EXPECT_EQ(v.y, 40.0f) << "only along the punch";
        if (c.snapping) {
            for (const Vec2& v : written) EXPECT_EQ(v.x, std::round(v.x));
        }
    }
}

TEST_F(PunchTest, KilledWithCompletionItIsBackAtTheStart) {
    const Vec2 start = position;
    Tween t = PunchBy({0.0f, 30.0f}, 1.0f, false);
    Frames(3, 0.01f);
    // Makes sure the punch has moved the value, or the check after the kill would prove nothing.
    EXPECT_NE(position, start);
    // Completing jumps to the end of the tween, and a punch ends where it began, not at start plus
    // punch.
    t.Kill(true);
    EXPECT_EQ(position, start);
}

TEST_F(PunchTest, Punches3DValues) {
    Vec3 v{1.0f, 2.0f, 3.0f};
    tweens.Punch([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{0.0f, 0.0f, 1.0f}, 0.5f, 4, 0.5f);
    // One percent of the half second, early enough to still be in the first swing.
    tweens.Update(0.005f, 0.005f);
    EXPECT_GT(v.z, 3.0f) << "the first swing goes towards the punch";
    // Another 0.5 s, more than the 0.495 s that remain.
    Frames(10, 0.05f);
    EXPECT_EQ(v, (Vec3{1.0f, 2.0f, 3.0f}));
}

}  // namespace
}  // namespace engine
