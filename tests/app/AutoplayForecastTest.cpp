// The bot's forecast of the enemy's round, on four waypoints joined by
// straight ways: which waypoint a walking enemy heads for, where it is along
// that walk, its wait there, and where it may go after.
#include <gtest/gtest.h>

#include "app/autoplay/PatrolForecast.h"

namespace {

using autoplay::PatrolForecast;
using engine::Vec3;

constexpr float kSpeed = 2.0f;
constexpr float kWait = 5.0f;

//        C (0, 10)
//  D (-10, 0)   A (0, 0)   B (10, 0)
const std::vector<Vec3> kWaypoints = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {-10, 0, 0}};

PatrolForecast Forecast() {
    return PatrolForecast(kWaypoints, kSpeed, kWait, [](const Vec3& a, const Vec3& b) {
        return std::vector<Vec3>{a, b};
    });
}

// Seen walking from near A towards B, 2 m a second.
void WalkTowardsB(PatrolForecast& f) {
    f.Observe(10.0, {1, 0, 0}, true);
    f.Observe(10.5, {2, 0, 0}, true);
    f.Observe(11.0, {3, 0, 0}, true);
}

bool Near(const Vec3& a, const Vec3& b) { return glm::distance(a, b) < 0.05f; }

TEST(AutoplayForecastTest, AWalkingEnemyHeadsForTheWaypointItNears) {
    PatrolForecast f = Forecast();
    WalkTowardsB(f);
    EXPECT_EQ(f.Goals(), std::vector<int>{1});
    // On its way: 4 m further in 2 s, facing along it.
    const auto onTheWay = f.At(11.0, 2.0f);
    ASSERT_EQ(onTheWay.size(), 1u);
    EXPECT_TRUE(Near(onTheWay[0].at, {7, 0, 0}));
    EXPECT_TRUE(Near(onTheWay[0].facing, {1, 0, 0}));
    // At B after 3.5 s, and there for its wait.
    const auto waiting = f.At(11.0, 3.5f + kWait - 0.5f);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(Near(waiting[0].at, kWaypoints[1]));
    // Then off to any other waypoint, 2 m out after a second.
    const auto onwards = f.At(11.0, 3.5f + kWait + 1.0f);
    ASSERT_EQ(onwards.size(), 3u);
    for (const auto& spot : onwards) {
        EXPECT_NEAR(glm::distance(spot.at, kWaypoints[1]), 2.0f, 0.05f);
        EXPECT_FALSE(Near(spot.at, kWaypoints[1]));
    }
}

TEST(AutoplayForecastTest, AStandingEnemyWaitsOutItsTimeThenLeavesForAnyOtherWaypoint) {
    PatrolForecast f = Forecast();
    WalkTowardsB(f);
    f.Observe(14.5, kWaypoints[1], false);
    f.Observe(16.5, kWaypoints[1], false);  // still there 2 s later: 3 s left
    const auto still = f.At(16.5, 2.5f);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_TRUE(Near(still[0].at, kWaypoints[1]));
    // Leaving: one spot on each way out of B, 4 m along (towards A and D
    // they coincide), none staying at B.
    const auto leaving = f.At(16.5, 5.0f);
    ASSERT_EQ(leaving.size(), 3u);
    int towardsC = 0;
    for (const auto& spot : leaving) {
        EXPECT_NEAR(glm::distance(spot.at, kWaypoints[1]), 4.0f, 0.05f);
        if (spot.at.z > 0.5f) ++towardsC;
    }
    EXPECT_EQ(towardsC, 1);
}

TEST(AutoplayForecastTest, ANoiseTakesItOffItsRoundUntilItHasWaitedThere) {
    PatrolForecast f = Forecast();
    WalkTowardsB(f);
    const Vec3 noise{3, 0, -8};
    f.Noise(11.0, noise);
    EXPECT_EQ(f.Goals(), std::vector<int>{-1});
    const auto going = f.At(11.0, 2.0f);
    ASSERT_EQ(going.size(), 1u);
    EXPECT_TRUE(Near(going[0].at, {3, 0, -4}));
    // There, it waits, then patrols on to every waypoint.
    f.Observe(15.0, noise, false);
    EXPECT_EQ(f.At(15.0, kWait - 1.0f).size(), 1u);
    EXPECT_EQ(f.At(15.0, kWait + 1.0f).size(), kWaypoints.size());
}

TEST(AutoplayForecastTest, NothingIsForecastBeforeItIsHeardAndAfterAReset) {
    PatrolForecast f = Forecast();
    EXPECT_TRUE(f.At(0.0, 3.0f).empty());
    WalkTowardsB(f);
    EXPECT_FALSE(f.At(11.0, 3.0f).empty());
    f.Reset();
    EXPECT_FALSE(f.Known());
    EXPECT_TRUE(f.At(11.0, 3.0f).empty());
}

}  // namespace
