// The SDK back end against the mediation stand-in: consent and start-up,
// readiness, the log lines, reward naming and the banner view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "game/ads/Empty_AdsMediator.h"
#include "game/ads/Sdk_AdsMediator.h"
#include "game/ui/GameLinks.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/ads/MediationManager.h"
#include "sdk/core/MainThreadQueue.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

using Events = std::vector<std::string>;

// Drives Sdk_AdsMediator on hand-stepped time and checks the events, log lines and banner state
// that result. SetUp fills the shared AdsSettings, and Make then builds the mediator, attaches the
// listeners and calls Init, so a test that changes an option must do so before Make. Each step of
// Advance updates the mediation manager and pumps the queue, the listeners append text to events,
// and Take hands over that text and empties it. MakeReady carries a test past consent, start-up
// and the first loads.
class Sdk_AdsMediatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdk::ads::AdsSettings::Reset();
        // A reference to the shared options, so a test can still override single values after
        // SetUp and before Make.
        sdk::ads::MediationOptions& o = sdk::ads::AdsSettings::Options();
        o.InitDelaySeconds = 0.5;
        o.LoadDelaySeconds = 1.0;
        o.RetryDelaySeconds = 10.0;
        o.FullscreenDurationSeconds = 5.0;
        // An ad can be closed from 3 s but runs for 5 s, which leaves a span in which a rewarded
        // video can be closed before it is complete.
        o.CloseEnabledAfterSeconds = 3.0;
        o.Seed = 3;
        // Events wait in the fixture's queue until Advance pumps it, so nothing arrives between
        // steps.
        o.Queue = &queue;
        // The consent answer is kept here, so a second mediator made in the same test finds the
        // first one's answer.
        o.Preferences = &prefs;
        o.TickWithSdkRuntime = false;
    }
    // The options hold pointers to queue and prefs, which die with the fixture, so they are reset
    // while both still exist.
    void TearDown() override { sdk::ads::AdsSettings::Reset(); }

    void Make() {
        ads = std::make_unique<Sdk_AdsMediator>();
        // The listeners are attached before Init so that nothing raised from start-up onwards can
        // be missed.
        ads->InitializedEvent.Add([this] { events.push_back("initialized"); });
        ads->GettingRewardEvent.Add([this](const std::string& name, double amount) {
            events.push_back("reward '" + name + "' " + std::to_string(int(amount)));
        });
        ads->InterstitialClosedEvent.Add([this] { events.push_back("interstitial closed"); });
        ads->RewardedNotAvailableEvent.Add([this] { events.push_back("rewarded not available"); });
        ads->RewardedAvailableStatusChangedEvent.Add(
            [this](bool ready) { events.push_back(ready ? "rewarded ready" : "rewarded failed"); });
        ads->Init();
        // Read after every Init, because a test may make a second mediator and must not keep the
        // earlier manager.
        manager = sdk::ads::MediationManager::Instance();
        ASSERT_NE(manager, nullptr);
    }

    // Consent answered, initialised and loaded.
    void MakeReady() {
        Make();
        ASSERT_TRUE(manager->IsConsentRequested());
        manager->AnswerConsent(true);
        // Start-up takes 0.5 s and loading 1.0 s more, so 2.0 s covers both; Take then drops the
        // start-up events, and the tests begin with an empty list.
        Advance(2.0);
        Take();
    }

    void Advance(double seconds, double step = 0.1) {
        // The margin absorbs rounding: ten additions of 0.1 give slightly less than 1.0, so
        // without it Advance(1.0) would run an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            manager->Update(step);
            // Pumped after the update, so that what a step queues is delivered within that same
            // step.
            queue.Pump();
        }
    }
    Events Take() { return std::exchange(events, {}); }

    // The order of these members matters: prefs is built from the path of dir, and ads, declared
    // after dir, prefs and queue, is destroyed before them.
    adstest::TempDir dir;
    engine::PreferenceStore prefs{dir.Path()};
    sdk::MainThreadQueue queue;
    std::unique_ptr<Sdk_AdsMediator> ads;
    sdk::ads::MediationManager* manager = nullptr;
    Events events;
};

TEST_F(Sdk_AdsMediatorTest, StartsWithTheConsentFlowAndReportsReadyOnce) {
    engine::LogCapture log;
    Make();
    EXPECT_TRUE(sdk::ads::AdsSettings::InvokeEventsOnMainThread());
    EXPECT_TRUE(manager->IsConsentRequested());
    EXPECT_EQ(manager->PrivacyPolicyUrl(), GameLinks::PrivacyPolicy);
    // Well beyond the 1.5 s that start-up and loading need, so the silence is due to the open
    // consent question and not to the delays.
    Advance(5.0);
    EXPECT_TRUE(Take().empty()) << "nothing before the consent answer";
    // A refusal lets start-up go on just as a consent does.
    manager->AnswerConsent(false);
    // 0.6 s passes the 0.5 s start-up but not the load, which ends at 1.5 s; the next 1.0 s brings
    // the total to 1.6 s and adds only the rewarded event.
    Advance(0.6);
    EXPECT_EQ(Take(), Events{"initialized"});
    EXPECT_EQ(log.Count("Ads Mediator Initialized"), 1);
    Advance(1.0);
    EXPECT_EQ(Take(), Events{"rewarded ready"});
    EXPECT_TRUE(ads->IsInterstitialReady());
    EXPECT_TRUE(ads->IsRewardedReady());
}

TEST_F(Sdk_AdsMediatorTest, AFailedStartStillReportsReadyAndNothingFills) {
    sdk::ads::AdsSettings::Options().InitSucceeds = false;
    engine::LogCapture log;
    Make();
    manager->AnswerConsent(true);
    Advance(2.0);
    EXPECT_EQ(Take(), Events{"initialized"});
    EXPECT_TRUE(log.Contains("Ads Mediator Initialized"));
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->IsRewardedReady());
    ads->ShowBanner("Banner");
    // A banner object exists even after the failed start, but showing it has no visible effect.
    EXPECT_FALSE(manager->CurrentBanner()->IsVisible());
}

TEST_F(Sdk_AdsMediatorTest, ConsentAnsweredInAnEarlierRunIsNotAskedAgain) {
    MakeReady();
    // Stands for the end of a run: the mediator goes, while prefs and its directory stay for the
    // next Make.
    ads.reset();
    events.clear();
    Make();
    EXPECT_FALSE(manager->IsConsentRequested());
    Advance(0.6);
    EXPECT_EQ(Take(), Events{"initialized"});
}

TEST_F(Sdk_AdsMediatorTest, LoadsThatFailReportTheRewardedVideoUnavailable) {
    // With a retry delay of 10 s the failed load at about 1.5 s is not repeated within the 2 s,
    // hence a single failure event.
    sdk::ads::AdsSettings::Options().FillRate = 0.0;
    Make();
    manager->AnswerConsent(true);
    Advance(2.0);
    EXPECT_EQ(Take(), (Events{"initialized", "rewarded failed"}));
}

TEST_F(Sdk_AdsMediatorTest, NotReadyAdsAreLogged) {
    Make();
    engine::LogCapture log;
    ads->ShowInterstitial("Interstitial");
    ads->ShowRewarded("reward_1");
    EXPECT_EQ(log.Count("Interstitial Ad are not ready. Please try again later."), 1);
    EXPECT_EQ(log.Count("Rewarded Video Ad are not ready. Please try again later."), 1);
    // Only the refused rewarded video raises an event; the refused interstitial is just logged.
    EXPECT_EQ(Take(), Events{"rewarded not available"});
    // A refused show must not leave its placement behind as the current reward.
    EXPECT_EQ(ads->CurrentReward(), (std::pair<std::string, double>{"", 0.0}));
    // Banner calls before the start-up ended do nothing.
    ads->ShowBanner("Banner");
    ads->HideBanner();
    ads->DestroyBanner();
    ads->BannerToTop();
    EXPECT_EQ(manager->CurrentBanner(), nullptr);
}

TEST_F(Sdk_AdsMediatorTest, EachRewardIsNamedAfterThePlacementThatStartedIt) {
    MakeReady();
    engine::LogCapture log;
    // Two placements in a row show that the second reward does not carry the first one's name.
    for (const std::string placement : {"reward_1", "For_Supporting"}) {
        SCOPED_TRACE(placement);
        ASSERT_TRUE(ads->IsRewardedReady());
        ads->ShowRewarded(placement);
        EXPECT_EQ(manager->ShowingPlacement(), placement);
        EXPECT_EQ(ads->CurrentReward(), (std::pair<std::string, double>{placement, 0.0}));
        Advance(5.0);
        // The reward arrives when the 5 s are over, while the ad is still open; Close comes only
        // afterwards.
        EXPECT_EQ(Take(), Events{"reward '" + placement + "' 0"});
        EXPECT_EQ(ads->CurrentReward(), (std::pair<std::string, double>{"", 0.0})) << "cleared after delivery";
        ASSERT_TRUE(manager->Close());
        // Closing starts the next load, which takes 1.0 s and makes the video ready for the second
        // pass.
        Advance(1.0);
        EXPECT_EQ(Take(), Events{"rewarded ready"});
    }
    EXPECT_EQ(log.Count("Rewarded ad closed"), 2);
}

TEST_F(Sdk_AdsMediatorTest, ARewardedVideoClosedEarlyGivesNoReward) {
    MakeReady();
    ads->ShowRewarded("reward_1");
    // Just enough for Close to be accepted, but 2 s short of the completion that gives the reward.
    Advance(3.0);
    ASSERT_TRUE(manager->Close());
    Advance(0.1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(ads->CurrentReward().first, "reward_1") << "kept until a completion";
}

TEST_F(Sdk_AdsMediatorTest, InterstitialShownAndClosed) {
    MakeReady();
    ads->ShowInterstitial("Interstitial");
    EXPECT_EQ(manager->ShowingType(), sdk::ads::AdType::Interstitial);
    EXPECT_FALSE(ads->IsInterstitialReady());
    Advance(3.0);
    ASSERT_TRUE(manager->Close());
    // One step is needed for the close event to pass through the queue.
    Advance(0.1);
    EXPECT_EQ(Take(), Events{"interstitial closed"});
}

TEST_F(Sdk_AdsMediatorTest, BannerViewFollowsTheCalls) {
    MakeReady();
    // The shared pointer keeps the view alive, so that it can still be examined after
    // DestroyBanner.
    const std::shared_ptr<sdk::ads::BannerView> banner = manager->CurrentBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->IsVisible()) << "hidden until shown";
    ads->ShowBanner("Banner");
    EXPECT_TRUE(banner->IsVisible());
    ads->BannerToTop();
    EXPECT_EQ(banner->Position(), sdk::ads::BannerPosition::TopCenter);
    ads->BannerToBottom();
    EXPECT_EQ(banner->Position(), sdk::ads::BannerPosition::BottomCenter);
    ads->HideBanner();
    EXPECT_FALSE(banner->IsVisible());
    ads->ShowBanner("Banner");
    ads->DestroyBanner();
    EXPECT_TRUE(banner->IsDisposed());
    // Showing again after the destruction does not bring the disposed view back.
    ads->ShowBanner("Banner");
    EXPECT_FALSE(banner->IsVisible());
}

TEST(Empty_AdsMediator, EventsWorkAndOperationsAreNotImplemented) {
    Empty_AdsMediator empty;
    int raised = 0;
    const uint64_t id = empty.InitializedEvent.Add([&] { ++raised; });
    empty.InitializedEvent.Raise();
    empty.InitializedEvent.Remove(id);
    // After the removal by id this second raise reaches nobody, so the count stays at 1.
    empty.InitializedEvent.Raise();
    EXPECT_EQ(raised, 1);
    EXPECT_THROW(empty.Init(), std::logic_error);
    EXPECT_THROW(empty.ShowBanner("Banner"), std::logic_error);
    EXPECT_THROW(empty.IsRewardedReady(), std::logic_error);
    EXPECT_THROW(empty.ApplicationPaused(true), std::logic_error);
}

}  // namespace
