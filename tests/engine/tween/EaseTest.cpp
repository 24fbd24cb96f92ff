/*
 * Pins down the easing curves through EaseValue, which takes a curve and a progress and returns
 * the eased progress. One test sweeps the whole curve list for properties that hold for each
 * curve, the next compares chosen points with known values, and a third samples the inside of the
 * back and bounce curves for overshoot. The last fixes which curve counts as the default. EaseName
 * only labels failures, so that a failing pass of a loop can be told from the others.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Kept by hand: a curve added to Ease is checked at its ends only once it is listed here too.
constexpr Ease kAllEases[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,     Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,    Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,  Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// Every curve starts exactly at 0 and ends exactly at 1, also for progress
// outside 0..1, and joins up with its ends (no jump just inside them).
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
        // The tolerance of 0.01 leaves room for curves that are steep at an end: a quarter circle
        // has already risen to about 0.0014 at a progress of 1e-6.
        EXPECT_NEAR(EaseValue(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(EaseValue(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Ease, CurvesHaveTheirShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // For example OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at 0.25 is 2 * 0.25 * 0.25
    // = 0.125. The in-out curves pass through 0.5 at half time, where their two halves meet.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InSine, 0.5f, 0.29289f},   {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.5f, 0.5f},   {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBack, 0.5f, 0.5f},   {Ease::InOutElastic, 0.5f, 0.5f}, {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, BackOvershootsAndBounceStaysInside) {
    float maxOutBack = 0.0f, minInBack = 0.0f;
    // Runs over 0.01 to 0.99, leaving out the ends, where the curves are pinned to 0 and 1 and
    // cannot show an overshoot.
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.0f;
        maxOutBack = std::max(maxOutBack, EaseValue(Ease::OutBack, t));
        minInBack = std::min(minInBack, EaseValue(Ease::InBack, t));
        EXPECT_GE(EaseValue(Ease::OutBounce, t), 0.0f);
        EXPECT_LE(EaseValue(Ease::OutBounce, t), 1.0f);
    }
    EXPECT_GT(maxOutBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(DefaultEase, Ease::OutQuad); }

}  // namespace
}  // namespace engine
