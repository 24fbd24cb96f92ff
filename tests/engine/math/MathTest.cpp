#include "engine/math/Math.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::math;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Math, NormalizeTurnsTinyVectorsIntoZero) {
    // The cut-off lies between this length and the 0.00002 on the next line: below it the result
    // is exactly zero, above it a full unit vector.
    EXPECT_EQ(Normalize(Vec3(0.000009f, 0, 0)), Vec3(0.0f));
    ExpectVec(Normalize(Vec3(0.00002f, 0, 0)), Vec3(1, 0, 0));
    ExpectVec(Normalize(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
}

TEST(Math, AngleBetweenDirections) {
    struct Case { Vec3 a, b; float degrees; };
    // The last two rows have no usable direction and give 0 instead of NaN. In the fifth the
    // vectors are perpendicular, but their lengths multiply to 1e-16, so the answer is 0 and not
    // 90.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {-2, 0, 0}, 180},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 0, 0}, {1, 0, 0}, 0},          // zero vector
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},  // product of lengths below 1e-15
    };
    for (const auto& c : cases) EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 1e-3f);
}

TEST(Math, AxesFollowTheDocumentedConvention) {
    // Yaw +90 turns forward to the right; pitch +90 looks down.
    ExpectVec(FromEuler({0, 90, 0}) * Forward, Right);
    ExpectVec(FromEuler({90, 0, 0}) * Forward, {0, -1, 0});
    ExpectVec(FromEuler({0, 0, 90}) * Right, Up);
}

TEST(Math, EulerRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 0}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = FromEuler(e);
        // Compares rotations rather than angles, because different Euler triples can describe the
        // same rotation.
        const Quat back = FromEuler(ToEuler(q));
        EXPECT_TRUE(Approximately(q, back)) << e.x << "," << e.y << "," << e.z;
        const Vec3 r = ToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(r[i], 0.0f);
            EXPECT_LT(r[i], 360.0f);
        }
    }
    // Negative angles come back wrapped into 0 to 360, so -10 reads as 350.
    ExpectVec(ToEuler(FromEuler({-10, 0, 0})), {350, 0, 0}, 1e-3f);
}

TEST(Math, LookRotation) {
    ExpectVec(LookRotation({1, 0, 0}) * Forward, {1, 0, 0});
    ExpectVec(LookRotation({1, 0, 0}) * Up, Up);
    // Up is kept as close to world up as the forward allows.
    const Quat q = LookRotation({0, 1, 1});
    ExpectVec(q * Forward, Normalize(Vec3(0, 1, 1)));
    EXPECT_GT((q * Up).y, 0.0f);
    // A level right axis means the rotation has no roll.
    EXPECT_NEAR((q * Right).y, 0.0f, 1e-5f);
    // Degenerate cases never produce NaN.
    EXPECT_TRUE(Approximately(LookRotation({0, 0, 0}), Identity()));
    // Forward is parallel to world up here, so up gives no hint for the roll; only the forward
    // direction is checked.
    ExpectVec(LookRotation({0, 1, 0}) * Forward, {0, 1, 0});
}

TEST(Math, RotateTowardsIsBoundedAndExact) {
    const Quat from = Identity();
    const Quat to = FromEuler({0, 180, 0});
    // 220 degrees a second at 0.02 s steps: 4.4 degrees a step.
    Quat q = from;
    int steps = 0;
    // The step limit ends the loop if the rotation never reaches the target exactly.
    while (Angle(q, to) > 0.0f && steps < 1000) {
        const float before = Angle(q, to);
        q = RotateTowards(q, to, 4.4f);
        EXPECT_LE(before - Angle(q, to), 4.4f + 1e-2f);
        ++steps;
    }
    // Forty steps cover 176 degrees, and the 41st covers the remaining 4 without overshooting.
    EXPECT_EQ(steps, 41);  // ceil(180 / 4.4)
    EXPECT_TRUE(Approximately(RotateTowards(to, to, 1.0f), to));
    // The last step lands on the target exactly.
    EXPECT_EQ(RotateTowards(FromEuler({0, 1, 0}), to, 500.0f), to);
}

// The quaternion lerp: the ends exactly, t clamped, the short way round (a
// target written with the opposite sign is the same rotation), and between
// the ends a normalised mix, not the slerp's even turn.
TEST(Math, QuaternionLerp) {
    const Quat from = Identity();
    const Quat to = FromEuler({0, 90, 0});
    EXPECT_TRUE(Approximately(Lerp(from, to, 0.0f), from));
    EXPECT_TRUE(Approximately(Lerp(from, to, 1.0f), to));
    EXPECT_TRUE(Approximately(Lerp(from, to, 2.0f), to));
    EXPECT_TRUE(Approximately(Lerp(from, to, -1.0f), from));
    EXPECT_NEAR(Angle(Lerp(from, -to, 0.5f), to), 45.0f, 1e-3f) << "the short way round";
    EXPECT_NEAR(Angle(Lerp(from, to, 0.5f), from), 45.0f, 1e-3f) << "halfway is halfway";
    EXPECT_NEAR(Angle(Lerp(from, to, 0.25f), from), 21.60f, 0.01f) << "not the slerp's 22.5";
    EXPECT_NEAR(glm::length(Lerp(from, to, 0.3f)), 1.0f, 1e-6f);
}

TEST(Math, ApproximateEquality) {
    EXPECT_TRUE(Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.000005f)));
    // Near 3, a difference of 0.000005 counts as equal and 0.0001 does not.
    EXPECT_FALSE(Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
    EXPECT_TRUE(Approximately(Vec3(0), Vec3(1e-6f, 0, 0)));
    EXPECT_TRUE(Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(Math, ScalarHelpers) {
    // Lerp clamps its factor to 1, so 2 gives the end value; the unclamped form runs on to 20.
    EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 2), 20);
    // The signed shorter way round: from 350 up through 0 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    // Stops at the target rather than going on to 12.
    EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
    // Equal ends would divide by zero; the result is 0.
    EXPECT_FLOAT_EQ(InverseLerp(5, 5, 7), 0);
}
