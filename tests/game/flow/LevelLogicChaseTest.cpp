// The once-a-second interstitial attempt on the enemy's level: held back
// while the enemy chases the player, made when no chase is on. The pacing
// interval (150 s of real time) is passed with the game frozen, so the
// enemy's state stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdsMain.h"
#include "game/ads/IAdsMediator.h"
#include "game/analytics/AnalyticsManager.h"
#include "tests/game/enemy/EnemyFixture.h"

namespace {

class RecordingAds : public IAdsMediator {
public:
    explicit RecordingAds(std::shared_ptr<std::vector<std::string>> calls) : _calls(std::move(calls)) {}
    void ApplicationPaused(bool) override {}
    void Init() override { InitializedEvent.Raise(); }
    void ShowBanner(const std::string&) override {}
    void ShowInterstitial(const std::string& placement) override { _calls->push_back(placement); }
    void ShowRewarded(const std::string&) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedReady() override { return true; }

private:
    std::shared_ptr<std::vector<std::string>> _calls;
};

struct ChaseCase {
    const char* name;
    float enemyYaw;  // the enemy at (0, 0, -10), the player at (0, 0, -1.5) facing +z
    bool chasing;
};

class InterstitialAttempt : public ::testing::TestWithParam<ChaseCase> {};

TEST_P(InterstitialAttempt, IsSkippedWhileTheEnemyChases) {
    const ChaseCase& c = GetParam();
    gametest::EnemyFixture f;
    f.BuildLevel();
    auto calls = std::make_shared<std::vector<std::string>>();
    auto* ads = f.runtime.CreateObject("Ads")->AddComponent<AdsMain>();
    ads->Init(std::make_unique<RecordingAds>(calls));
    f.Place({0.0f, 0.0f, -10.0f}, c.enemyYaw);
    f.PlacePlayer({0.0f, 0.0f, -1.5f}, 0.0f);
    for (int i = 0; i < 3; ++i) f.runtime.Frame(gametest::kStep);
    ASSERT_EQ(f.enemy->IsChasingPlayer(), c.chasing);

    f.runtime.Time().SetTimeScale(0.0f);
    f.runtime.Frame(151.0f);
    AnalyticsManager::SecondTickedEvent.Raise();
    for (int i = 0; i < 240; ++i) f.runtime.Frame(gametest::kFrame);
    EXPECT_EQ(f.enemy->IsChasingPlayer(), c.chasing) << "the frozen game keeps its chase";
    EXPECT_EQ(std::count(calls->begin(), calls->end(), "Interstitial"), c.chasing ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, InterstitialAttempt,
                         ::testing::Values(ChaseCase{"Chase", 0.0f, true}, ChaseCase{"NoChase", 180.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
