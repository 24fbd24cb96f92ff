/*
 * Drives mediation managers by hand through consent, initialisation, loading, showing and closing,
 * and checks their state and the order of their events. Update() moves a manager's clock, and
 * pumping the queue delivers what it raised, which the fixture records as short strings until
 * Take() removes them. State changes at once while events wait for the pump, so several tests look
 * before and after one. The closing tests cover the range of the ads volume and a manager driven
 * by the engine's frame instead of by hand.
 */
#include "sdk/ads/MediationManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../SdkTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Application.h"
#include "engine/services/PreferenceStore.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/SdkModule.h"
#include "sdk/core/SdkRuntime.h"

namespace sdk::ads {
namespace {

// A manager on its own queue and preference store, ticked by hand. What it
// raised is written to `events` in the order the game would see it.
class MediationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdsSettings::Reset();
        // Set explicitly because the tests rely on events staying queued until a pump; one test
        // below turns it off.
        AdsSettings::SetInvokeEventsOnMainThread(true);
        queue.Pump();
    }
    void TearDown() override { AdsSettings::Reset(); }

    // These delays are the timetable for the tests: initialised at 0.5 s, loaded at 0.5 + 2.0 =
    // 2.5 s, hence the frequent Advance(*m, 2.6). A shown ad can be closed from 3 s and ends at 5
    // s.
    MediationOptions Options() {
        MediationOptions o;
        o.InitDelaySeconds = 0.5;
        o.LoadDelaySeconds = 2.0;
        o.RetryDelaySeconds = 10.0;
        o.FullscreenDurationSeconds = 5.0;
        o.CloseEnabledAfterSeconds = 3.0;
        o.Seed = 7;
        o.Queue = &queue;
        o.Preferences = &prefs;
        o.TickWithSdkRuntime = false;
        return o;
    }

    std::unique_ptr<MediationManager> Make(MediationOptions options, ConsentFlow consent = {}) {
        auto m = std::make_unique<MediationManager>(
            [this](const InitResult& r) { events.push_back(r.Success ? "init ok" : "init failed: " + r.Error); },
            consent, std::move(options));
        // Listeners are attached before the first tick or pump, so no queued event is missed.
        Record(*m);
        return m;
    }

    // The fixture keeps the subscriptions, so they can outlive a manager local to a test. Tests
    // that make several managers clear them between runs.
    void Record(MediationManager& m) {
        subs.push_back(m.ConsentRequestedEvent.Subscribe([this] { events.push_back("consent?"); }));
        subs.push_back(m.InterstitialLoadedEvent.Subscribe([this] { events.push_back("i loaded"); }));
        subs.push_back(m.InterstitialFailedToLoadEvent.Subscribe(
            [this](const AdError& e) { events.push_back("i failed: " + e.Message); }));
        subs.push_back(m.InterstitialShownEvent.Subscribe([this] { events.push_back("i shown"); }));
        subs.push_back(m.InterstitialClosedEvent.Subscribe([this] { events.push_back("i closed"); }));
        subs.push_back(m.RewardedVideoLoadedEvent.Subscribe([this] { events.push_back("r loaded"); }));
        subs.push_back(m.RewardedVideoFailedToLoadEvent.Subscribe(
            [this](const AdError& e) { events.push_back("r failed: " + e.Message); }));
        subs.push_back(m.RewardedVideoShownEvent.Subscribe([this] { events.push_back("r shown"); }));
        subs.push_back(m.RewardedVideoCompletedEvent.Subscribe(
            [this](const Reward& r) { events.push_back("r completed: " + r.Placement); }));
        subs.push_back(m.RewardedVideoClosedEvent.Subscribe([this] { events.push_back("r closed"); }));
    }

    // Real time passing in frames of `step` seconds, pumping after each.
    void Advance(MediationManager& m, double seconds, double step = 0.1) {
        // Ten additions of 0.1 give 0.9999999999999999, so without the small slack a request for
        // 1.0 s would run an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            m.Update(step);
            queue.Pump();
        }
    }
    // Empties the list as it returns it, so each check sees just the events since the previous
    // one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    test::TempDir dir;
    engine::PreferenceStore prefs{dir.Path()};
    MainThreadQueue queue;
    std::vector<std::string> events;
    std::vector<engine::Subscription> subs;
};

using Events = std::vector<std::string>;

TEST_F(MediationManagerTest, TheConsentRequestWaitsForAnAnswerThatIsStoredAndNotAskedAgain) {
    for (const bool granted : {true, false}) {
        // The second pass must start without the answer the first one stored, or nothing would be
        // asked.
        prefs.DeleteAll();
        ConsentFlow consent{true, "https://maker.example/privacy"};
        {
            auto m = Make(Options(), consent);
            EXPECT_TRUE(m->IsConsentRequested());
            EXPECT_EQ(m->PrivacyPolicyUrl(), "https://maker.example/privacy");
            Advance(*m, 10.0);
            EXPECT_EQ(Take(), Events{"consent?"}) << "no initialisation before the answer";
            m->AnswerConsent(granted);
            EXPECT_FALSE(m->IsConsentRequested());
            EXPECT_EQ(m->Consent(), granted ? ConsentStatus::Granted : ConsentStatus::Denied);
            // The 0.5 s initialisation delay counts from the answer; the ten seconds before it did
            // not use it up.
            Advance(*m, 0.6);
            EXPECT_EQ(Take(), Events{"init ok"});
        }
        // A later run reads the answer from the store and goes straight on
        // (this one's quit wrote what was pending).
        prefs.Flush();
        // A second store on the same folder stands for the next run: it can see the answer only if
        // it reached the disk. It is declared before the manager that uses it, so it is destroyed
        // later.
        engine::PreferenceStore reopened(dir.Path());
        // The fallback of -1 tells a missing answer apart from a stored refusal, which is 0.
        EXPECT_EQ(reopened.GetInt(AdsSettings::kConsentKey, -1), granted ? 1 : 0);
        auto options = Options();
        options.Preferences = &reopened;
        auto again = Make(options, consent);
        EXPECT_FALSE(again->IsConsentRequested());
        again->AnswerConsent(!granted);  // not asked: ignored
        EXPECT_EQ(reopened.GetInt(AdsSettings::kConsentKey, -1), granted ? 1 : 0);
        Advance(*again, 0.6);
        EXPECT_EQ(Take(), Events{"init ok"});
        subs.clear();
    }
}

TEST_F(MediationManagerTest, WithoutAConsentFlowOrWithAFailureTheListenerIsToldOnce) {
    struct Case {
        bool succeeds;
        Events afterInit;
        bool readyLater;
    };
    const Case cases[] = {
        {true, {"init ok"}, true},
        {false, {"init failed: the mediation network could not be reached"}, false},
    };
    for (const auto& c : cases) {
        auto options = Options();
        options.InitSucceeds = c.succeeds;
        auto m = Make(options);
        Advance(*m, 0.4);
        EXPECT_TRUE(Take().empty()) << "not before the init delay";
        Advance(*m, 0.2);
        EXPECT_EQ(Take(), c.afterInit);
        EXPECT_EQ(m->IsInitialized(), c.succeeds);
        // Far longer than initialising and loading take, so after a failed start the ads are not
        // merely late.
        Advance(*m, 30.0);
        EXPECT_EQ(m->IsReady(AdType::Interstitial), c.readyLater);
        EXPECT_EQ(m->IsReady(AdType::RewardedVideo), c.readyLater);
        EXPECT_EQ(m->IsReady(AdType::Banner), c.readyLater);
        Take();
        subs.clear();
    }
}

TEST_F(MediationManagerTest, AdsBecomeReadyAfterTheLoadDelay) {
    auto m = Make(Options());
    Advance(*m, 0.5);
    Take();
    EXPECT_EQ(m->LoadState(AdType::Interstitial), AdLoadState::Loading);
    // Loading runs from 0.5 s to 2.5 s: this stops at 2.4 s, and the next 0.2 s crosses the end.
    Advance(*m, 1.9);
    EXPECT_FALSE(m->IsReady(AdType::Interstitial));
    EXPECT_FALSE(m->IsReady(AdType::RewardedVideo));
    Advance(*m, 0.2);
    EXPECT_TRUE(m->IsReady(AdType::Interstitial));
    EXPECT_TRUE(m->IsReady(AdType::RewardedVideo));
    EXPECT_EQ(Take(), (Events{"i loaded", "r loaded"}));
    Advance(*m, 10.0);
    EXPECT_TRUE(Take().empty()) << "a loaded ad is reported once";
}

TEST_F(MediationManagerTest, TheFillRateDecidesEachLoadAndASeedReplaysTheSameFills) {
    {
        auto options = Options();
        options.FillRate = 0.0;
        auto m = Make(options);
        Advance(*m, 2.6);
        EXPECT_EQ(Take(), (Events{"init ok", "i failed: no fill", "r failed: no fill"}));
        // The first loads fail at 2.5 s and the retry begins 10 s later, at 12.5 s. This stops at
        // 12.4 s; the next step reaches 14.7 s, past the second failure at 14.5 s.
        Advance(*m, 9.8);
        EXPECT_TRUE(Take().empty()) << "the retry waits its delay";
        Advance(*m, 2.3);
        EXPECT_EQ(Take(), (Events{"i failed: no fill", "r failed: no fill"}));
        EXPECT_FALSE(m->IsReady(AdType::RewardedVideo));
        subs.clear();
    }
    auto sequence = [&](uint32_t seed) {
        auto options = Options();
        options.FillRate = 0.5;
        options.Seed = seed;
        // With no pause between tries, 60 s leaves room for some 29 loads of 2 s for each ad type.
        options.RetryDelaySeconds = 0.0;
        auto m = Make(options);
        Advance(*m, 60.0);
        subs.clear();
        return Take();
    };
    const Events first = sequence(11);
    EXPECT_EQ(sequence(11), first);
    // With a one-in-two fill both outcomes show up over many loads.
    const auto count = [&](const std::string& e) { return std::count(first.begin(), first.end(), e); };
    // This depends on the seed: with another one both types could be filled at the first try. Each
    // loads exactly once because a filled ad is kept until it is shown, and nothing is shown here.
    EXPECT_GE(count("i failed: no fill") + count("r failed: no fill"), 1);
    EXPECT_EQ(count("i loaded"), 1);
    EXPECT_EQ(count("r loaded"), 1);
}

TEST_F(MediationManagerTest, AnInterstitialCountsDownClosesOnlyWhenAllowedAndLoadsTheNext) {
    auto options = Options();
    options.JingleClip = "jingle";
    auto m = Make(options);
    Advance(*m, 2.6);
    Take();
    ASSERT_TRUE(m->Show(AdType::Interstitial, "Interstitial"));
    EXPECT_TRUE(m->IsShowing());
    EXPECT_EQ(m->ShowingType(), AdType::Interstitial);
    EXPECT_EQ(m->ShowingPlacement(), "Interstitial");
    EXPECT_EQ(m->JingleClip(), "jingle");
    // Showing uses up the loaded ad, so the type is not ready again until another load finishes.
    EXPECT_FALSE(m->IsReady(AdType::Interstitial));
    EXPECT_FALSE(m->Show(AdType::RewardedVideo, "x")) << "one full-screen ad at a time";
    EXPECT_TRUE(Take().empty()) << "the shown event waits for the pump";
    queue.Pump();
    EXPECT_EQ(Take(), Events{"i shown"});

    EXPECT_EQ(m->CountdownSeconds(), 5);
    Advance(*m, 1.0);
    // Ten steps of 0.1 need not add up to exactly 1, hence the tolerance; the whole-second count
    // must read 4 all the same.
    EXPECT_NEAR(m->SecondsLeft(), 4.0, 1e-6);
    EXPECT_EQ(m->CountdownSeconds(), 4);
    EXPECT_FALSE(m->IsCloseEnabled());
    EXPECT_FALSE(m->Close());
    Advance(*m, 2.0);
    EXPECT_TRUE(m->IsCloseEnabled());
    EXPECT_TRUE(m->Close());
    EXPECT_FALSE(m->IsShowing());
    EXPECT_EQ(m->SecondsLeft(), 0.0);
    EXPECT_TRUE(Take().empty());
    queue.Pump();
    EXPECT_EQ(Take(), Events{"i closed"});
    EXPECT_FALSE(m->Close());

    // The next load starts at the close, not at the show: the 3 s on screen outlast a 2 s load,
    // yet no loaded event came during them.
    Advance(*m, 2.1);
    EXPECT_TRUE(m->IsReady(AdType::Interstitial));
    EXPECT_EQ(Take(), Events{"i loaded"});
}

TEST_F(MediationManagerTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    auto m = Make(Options());
    Advance(*m, 2.6);
    Take();

    ASSERT_TRUE(m->Show(AdType::RewardedVideo, "For_Supporting"));
    // Lies between the 3 s that allow closing and the 5 s that earn the reward.
    Advance(*m, 3.5);
    ASSERT_TRUE(m->Close()) << "close works from 3 s, forfeiting the reward";
    queue.Pump();
    EXPECT_EQ(Take(), (Events{"r shown", "r closed"}));

    Advance(*m, 2.1);
    Take();
    ASSERT_TRUE(m->Show(AdType::RewardedVideo, "Continue"));
    // The reward falls due at 5.0 s, between this 4.9 s and the 5.1 s reached next. It is raised
    // then, not at the close, and closing later does not repeat it.
    Advance(*m, 4.9);
    EXPECT_FALSE(m->WatchedToEnd());
    Advance(*m, 0.2);
    EXPECT_TRUE(m->WatchedToEnd());
    EXPECT_TRUE(m->IsShowing()) << "the player still closes it";
    EXPECT_EQ(Take(), (Events{"r shown", "r completed: Continue"}));
    EXPECT_TRUE(m->Close());
    queue.Pump();
    EXPECT_EQ(Take(), Events{"r closed"});
}

TEST_F(MediationManagerTest, WhatCannotBeShownIsRefused) {
    auto m = Make(Options());
    EXPECT_FALSE(m->Show(AdType::Interstitial)) << "not initialised";
    Advance(*m, 1.0);
    EXPECT_FALSE(m->Show(AdType::RewardedVideo)) << "still loading";
    // At 3.0 s the full-screen ads are loaded, so the refusal below is due to the type and not to
    // timing.
    Advance(*m, 2.0);
    EXPECT_FALSE(m->Show(AdType::Banner)) << "a banner is not full-screen";
    EXPECT_FALSE(m->IsShowing());
}

TEST_F(MediationManagerTest, AutoCloseEndsTheAdAtTheEndOfItsCountdown) {
    auto options = Options();
    options.AutoClose = true;
    auto m = Make(options);
    Advance(*m, 2.6);
    Take();
    ASSERT_TRUE(m->Show(AdType::RewardedVideo, "p"));
    // One advance past 5 s covers the whole sequence: the reward must come before the close it
    // leads to.
    Advance(*m, 5.1);
    EXPECT_FALSE(m->IsShowing());
    EXPECT_EQ(Take(), (Events{"r shown", "r completed: p", "r closed"}));
}

TEST_F(MediationManagerTest, TheBannerIsVisibleOnlyWhileActiveAfterASuccessfulInit) {
    auto m = Make(Options());
    auto banner = m->GetBannerView(BannerSize::Adaptive);
    EXPECT_EQ(m->GetBannerView(BannerSize::Adaptive), banner) << "one banner view";
    banner->Activate();
    EXPECT_FALSE(banner->IsVisible()) << "no ad before initialisation";
    // The activation made before initialisation is remembered, so the banner appears without a
    // second call.
    Advance(*m, 0.6);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(banner->Position(), BannerPosition::BottomCenter);
    banner->SetPosition(BannerPosition::TopCenter);
    EXPECT_EQ(banner->Position(), BannerPosition::TopCenter);
    banner->Deactivate();
    EXPECT_FALSE(banner->IsVisible());

    banner->Activate();
    banner->Dispose();
    EXPECT_FALSE(banner->IsVisible());
    // Neither call may change a disposed view: it stays hidden and keeps the top position it had
    // when disposed.
    banner->Activate();
    banner->SetPosition(BannerPosition::BottomCenter);
    EXPECT_FALSE(banner->IsVisible()) << "a disposed view stays inert";
    EXPECT_EQ(banner->Position(), BannerPosition::TopCenter);
    auto next = m->GetBannerView(BannerSize::Adaptive);
    EXPECT_NE(next, banner);
    next->Activate();
    EXPECT_TRUE(next->IsVisible());
    EXPECT_EQ(m->CurrentBanner(), next);

    auto options = Options();
    options.InitSucceeds = false;
    auto failed = Make(options);
    Advance(*failed, 0.6);
    auto dead = failed->GetBannerView(BannerSize::Adaptive);
    dead->Activate();
    EXPECT_FALSE(dead->IsVisible());

    // The height moves in steps with the width, here 40, 50 and 90, rather than in proportion to
    // it.
    EXPECT_EQ(BannerView::AdaptiveHeight(360.0f), 50.0f);
    EXPECT_EQ(BannerView::AdaptiveHeight(800.0f), 90.0f);
    EXPECT_EQ(BannerView::AdaptiveHeight(200.0f), 40.0f);
}

TEST_F(MediationManagerTest, EventsWaitForThePumpAndDieWithTheirManager) {
    auto m = Make(Options());
    // One 0.6 s tick passes the 0.5 s delay without a pump, leaving the result queued. That entry
    // outlives the manager, and pumping it must not reach the listener.
    m->Update(0.6);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(queue.PendingCount(), 1u);
    m.reset();
    EXPECT_EQ(MediationManager::Instance(), nullptr);
    queue.Pump();
    EXPECT_TRUE(Take().empty()) << "a destroyed manager delivers nothing";
}

TEST_F(MediationManagerTest, WithMainThreadDeliveryOffEventsAreRaisedAtOnce) {
    // Without the queue the listener runs inside Update(), so the result is there before any pump.
    AdsSettings::SetInvokeEventsOnMainThread(false);
    auto m = Make(Options());
    m->Update(0.6);
    EXPECT_EQ(Take(), Events{"init ok"});
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST_F(MediationManagerTest, TheNewestManagerIsTheOneTheUiDraws) {
    auto first = Make(Options());
    {
        auto second = Make(Options());
        EXPECT_EQ(MediationManager::Instance(), second.get());
    }
    // Destroying the newest manager hands the role back to the earlier one that still lives.
    EXPECT_EQ(MediationManager::Instance(), first.get());
}

TEST_F(MediationManagerTest, ThePrivacyPolicyOpensThroughTheApplication) {
    auto m = Make(Options(), ConsentFlow{true, {}});
    EXPECT_EQ(m->PrivacyPolicyUrl(), AdsSettings::kDefaultPrivacyPolicyUrl) << "the setting fills an empty link";
    engine::LogCapture log;
    EXPECT_FALSE(m->OpenPrivacyPolicy()) << "no application installed";

    engine::Application app;
    std::vector<std::string> opened;
    // Records the command instead of starting a browser, and reports success.
    app.SetLauncher([&](const std::vector<std::string>& argv) {
        opened = argv;
        return true;
    });
    SdkRuntime::Install(&app, nullptr);
    EXPECT_TRUE(m->OpenPrivacyPolicy());
    // The runtime was given a pointer to the local `app`, so it must be withdrawn before `app`
    // goes out of scope.
    SdkRuntime::Install(nullptr, nullptr);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), AdsSettings::kDefaultPrivacyPolicyUrl);
}

TEST(AdsSettingsTest, TheAdsVolumeIsClampedToZeroToOne) {
    const std::pair<float, float> cases[] = {{0.5f, 0.5f},
                                             {-1.0f, 0.0f},
                                             {3.0f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {0.001f, 0.001f}};
    // NaN compares false with both limits, so it needs its own expected result, 0. The small 0.001
    // shows that low volumes are not rounded away.
    for (const auto& [in, out] : cases) {
        AdsSettings::SetAdsVolume(in);
        EXPECT_EQ(AdsSettings::AdsVolume(), out) << in;
    }
    AdsSettings::Reset();
    EXPECT_EQ(AdsSettings::AdsVolume(), 1.0f);
}

TEST(SdkModuleTest, TheEngineFrameTicksManagersAndPumpsTheMainQueue) {
    AdsSettings::Reset();
    AdsSettings::SetInvokeEventsOnMainThread(true);
    // The options below name no queue, so this manager uses the shared default one.
    MainThreadQueue::Default().Pump();  // drop anything an earlier test left behind
    MediationOptions options;
    options.InitDelaySeconds = 0.5;
    options.Seed = 1;
    std::optional<InitResult> result;
    MediationManager manager([&](const InitResult& r) { result = r; }, ConsentFlow{}, options);

    engine::Runtime runtime;
    runtime.AddModule<SdkModule>();
    runtime.Time().SetTimeScale(0.0f);  // the ads clock is real time
    // 29 frames are 0.483 s, short of the 0.5 s delay; three more make 0.533 s, which leaves room
    // for rounding in the sum and for the pump to deliver the result.
    for (int i = 0; i < 29; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(result);
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Success);
    AdsSettings::Reset();
}

}  // namespace
}  // namespace sdk::ads
