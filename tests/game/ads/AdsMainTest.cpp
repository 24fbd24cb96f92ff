// The ad policy against a scripted back end: pacing over unscaled time, the
// countdown panel, rewards postponing interstitials, banner buffering, no-ads,
// the rewarded-not-available pop-up and the viewed-ads counters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdsMain.h"
#include "game/ads/IAdsMediator.h"
#include "game/analytics/AnalyticsData.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/ui/PopUpEnabler.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

using adstest::Calls;

using adstest::ScriptedMediator;

class AdsMainTest : public ::testing::Test {
protected:
    // Both pop-up objects start inactive, so a test that finds one active knows the policy opened
    // it. The serialized references are filled in by object name, which is why the objects are
    // created before the components that refer to them.
    void SetUp() override {
        engine::SceneObject* services = world.runtime.CreateObject("Services");
        panel = world.runtime.CreateObject("AdsInfoPanel");
        panel->SetActive(false);
        errorPopUp = world.runtime.CreateObject("AdsErrorPopUp");
        errorPopUp->SetActive(false);
        PopUpEnabler* popUps = services->AddComponent<PopUpEnabler>();
        fields.Set(*popUps, "_adsErrorPopUp", adstest::Ref("AdsErrorPopUp"));
        ads = services->AddComponent<AdsMain>();
        fields.Set(*ads, "_adsInfoPanel", adstest::Ref("AdsInfoPanel"));
    }

    // Creates the back end, starts it, and (optionally) reports it ready.
    void Init(bool reportReady = true) {
        auto owned = std::make_unique<ScriptedMediator>();
        // AdsMain takes ownership, so the fixture keeps a plain pointer for raising events and
        // reading calls. It must not be used once AdsMain has been destroyed.
        mediator = owned.get();
        ads->Init(std::move(owned));
        if (reportReady) mediator->InitializedEvent.Raise();
    }

    adstest::World world;
    // Built from world.runtime, so it must stay declared after world.
    adstest::Fields fields{world.runtime};
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* errorPopUp = nullptr;
    AdsMain* ads = nullptr;
    ScriptedMediator* mediator = nullptr;
};

// What happens to the back end, and when, while the level asks for a paced
// interstitial once a second of real time.
struct PacingCase {
    const char* name;
    bool showCountdown;
    // Seconds at which an interstitial becomes ready (none: ready throughout).
    std::optional<int> readyFrom;
    // Seconds at which a rewarded video is watched to the end.
    std::optional<int> rewardAt;
    // Seconds at which the shown interstitial is closed.
    std::optional<int> closeAt;
    // Length of the run in seconds; the test plays four frames for each.
    int until;
    // Expected seconds at which the panel appears and an interstitial is asked for.
    std::vector<int> panelAt;
    std::vector<int> showAt;
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

// AdsMainTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class AdsPacing : public AdsMainTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(AdsPacing, PacedInterstitials) {
    const PacingCase& c = GetParam();
    Init();
    // Drops the calls made while starting up, so the loop sees only what pacing causes.
    mediator->Take();
    mediator->interstitialReady = !c.readyFrom.has_value();
    std::vector<int> panelAt, showAt;
    bool panelWasActive = false;
    // Quarter-second frames are exact in binary, so whole seconds are hit without drift. Each pass
    // first records what the frame itself caused, such as a countdown running out, then plays the
    // scripted events and the level's request, and records what those caused at once.
    for (int frame = 1; frame <= c.until * 4; ++frame) {
        world.runtime.Frame(0.25f);
        const double now = world.Now();
        const bool wholeSecond = std::fabs(now - std::round(now)) < 1e-6;
        // Calls between whole seconds are filed under the nearest one: 152.5 to 153.25 all count
        // as 153.
        const int second = int(std::lround(now));
        for (const std::string& call : mediator->Take())
            if (call == "ShowInterstitial Interstitial") showAt.push_back(second);
        // Only the change from inactive to active is recorded. A panel that stays open from 150 to
        // 153 therefore gives one entry, and closing it rearms the check for the next opening.
        if (panel->ActiveSelf() && !panelWasActive) panelAt.push_back(second);
        panelWasActive = panel->ActiveSelf();
        if (!wholeSecond) continue;
        // Scripted events come before the request, so they already apply to it. With a close at
        // 152, the request made in that same second is turned down, and the last one to get
        // through is at 151.
        if (c.readyFrom && second == *c.readyFrom) mediator->interstitialReady = true;
        if (c.rewardAt && second == *c.rewardAt) mediator->GettingRewardEvent.Raise("reward_1", 0.0);
        if (c.closeAt && second == *c.closeAt) mediator->InterstitialClosedEvent.Raise();
        ads->TryShowInterstitialAdWithTimer(c.showCountdown);
        // Without a countdown the request reaches the back end inside the call above, so the log
        // is drained again before the next frame could file it under a later time.
        for (const std::string& call : mediator->Take())
            if (call == "ShowInterstitial Interstitial") showAt.push_back(second);
        if (panel->ActiveSelf() && !panelWasActive) panelAt.push_back(second);
        panelWasActive = panel->ActiveSelf();
    }
    EXPECT_EQ(panelAt, c.panelAt);
    EXPECT_EQ(showAt, c.showAt);
}

// Columns follow PacingCase: countdown, readyFrom, rewardAt, closeAt, until, then the expected
// panel and show times. The interval is 150 s and the countdown 3 s. A panel at 150 leads to a
// show at 153, and the next panel comes at 300, because the interval runs from the countdown's
// start. A close at 160 moves it to 310, and a reward at 100 moves the first panel to 250.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsPacing,
    ::testing::Values(
        PacingCase{"Every150sCountedFromEachCountdown", true, {}, {}, {}, 305, {150, 300}, {153, 303}},
        PacingCase{"NoSecondCountdownUntil150sAfterTheClose", true, {}, {}, 160, 320, {150, 310}, {153, 313}},
        PacingCase{"RewardPostponesByAFullInterval", true, {}, 100, {}, 260, {250}, {253}},
        PacingCase{"NotReadyIsTriedAgainEachSecond", true, 200, {}, {}, 210, {200}, {203}},
        PacingCase{"WithoutCountdownAskedEverySecondUntilClosed", false, {}, {}, 152, 160, {}, {150, 151}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsMainTest, CountdownRunsOnRealTimeWhileTheGameIsPaused) {
    Init();
    world.Advance(150.0);
    mediator->Take();
    // With the scale at zero, scaled time stands still, so the countdown can end only if it runs
    // on unscaled time.
    world.runtime.Time().SetTimeScale(0.0f);
    ads->TryShowInterstitialAdWithTimer(true);
    EXPECT_TRUE(panel->ActiveSelf());
    // The pacing clock is set when the countdown starts, not when the interstitial is shown three
    // seconds later.
    EXPECT_FLOAT_EQ(ads->LastTimeInterstitialShown(), 150.0f);
    // 2.75 s is one quarter-second short of the countdown, so nothing may be asked for yet; the
    // next 0.25 s completes it.
    world.Advance(2.75);
    EXPECT_TRUE(mediator->Take().empty());
    world.Advance(0.25);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(mediator->Take(), Calls{"ShowInterstitial Interstitial"});
}

// Each case plays its requests twice, once before Init when there is no back end and once between
// Init and the ready event. Only the last wish counts: hide then show gives one ShowBanner at
// ready, show then hide gives none.
TEST_F(AdsMainTest, BannerRequestsBeforeTheBackEndIsReady) {
    struct Case {
        const char* name;
        std::vector<const char*> before;  // "show" / "hide" before the back end is ready
        Calls atReady;
    };
    const Case cases[] = {
        {"WantedFromTheStart", {}, {"ShowBanner Banner"}},
        {"HiddenBeforeReady", {"hide"}, {}},
        {"HiddenThenShown", {"hide", "show"}, {"ShowBanner Banner"}},
        {"ShownThenHidden", {"show", "hide"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world per case keeps the banner wish of one case from leaking into the next; the
        // fixture's own AdsMain takes no part.
        adstest::World w;
        AdsMain* policy = w.runtime.CreateObject("Ads")->AddComponent<AdsMain>();
        for (const char* request : c.before)
            std::string(request) == "show" ? policy->ShowBannerAd() : policy->HideBannerAd();
        auto owned = std::make_unique<ScriptedMediator>();
        ScriptedMediator* backEnd = owned.get();
        policy->Init(std::move(owned));
        EXPECT_EQ(backEnd->Take(), Calls{"Init"});
        for (const char* request : c.before)
            std::string(request) == "show" ? policy->ShowBannerAd() : policy->HideBannerAd();
        backEnd->Take();  // hiding while not yet ready goes nowhere
        EXPECT_FALSE(policy->IsInitialized());
        backEnd->InitializedEvent.Raise();
        EXPECT_TRUE(policy->IsInitialized());
        EXPECT_EQ(backEnd->Take(), c.atReady);
    }
}

TEST_F(AdsMainTest, EverythingBeforeInitDoesNothing) {
    EXPECT_FALSE(ads->IsRewardedReady());
    EXPECT_FALSE(ads->IsInterstitialReady());
    // Longer than the 150 s interval, so the panel staying closed below is due to the lack of a
    // back end and not to pacing.
    world.Advance(200.0, 1.0f);
    ads->HideBannerAd();
    ads->DestroyBannerAd();
    ads->ShowInterstitialAd();
    ads->ShowRewarded("reward_1");
    ads->ForSupportingVideo();
    ads->TryShowInterstitialAdWithTimer(true);
    EXPECT_FALSE(panel->ActiveSelf());
    // The hide above cancelled the banner wanted from the start.
    Init();
    // Init also reports ready here, yet no ShowBanner follows, and none of the earlier requests
    // were saved up for replay.
    EXPECT_EQ(mediator->Take(), Calls{"Init"});
}

TEST_F(AdsMainTest, AfterReadyRequestsGoToTheBackEnd) {
    int completed = 0;
    const uint64_t id = AdsMain::InitAdsCompletedEvent.Add([&] { ++completed; });
    Init();
    // The event is static and outlives this test, while the listener refers to a local variable,
    // so it has to be removed before the test ends.
    AdsMain::InitAdsCompletedEvent.Remove(id);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(mediator->Take(), (Calls{"Init", "ShowBanner Banner"}));
    // The back end's log below starts with HideBanner, which shows that this second call did not
    // reach it.
    ads->Init();  // once only
    ads->HideBannerAd();
    ads->ShowBannerAd();
    ads->ShowInterstitialAd();
    ads->ShowInterstitialAd("Interstitial_Rewarded");
    ads->ShowRewardedAd("reward_2");
    ads->ForSupportingVideo();
    world.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, true);
    world.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, false);
    EXPECT_EQ(mediator->Take(),
              (Calls{"HideBanner", "ShowBanner Banner", "ShowInterstitial Interstitial",
                     "ShowInterstitial Interstitial_Rewarded", "ShowRewarded reward_2", "ShowRewarded For_Supporting",
                     "Paused", "Resumed"}));
    EXPECT_FLOAT_EQ(ads->LastTimeInterstitialShown(), 0.0f) << "unpaced interstitials leave the pacing clock alone";
}

TEST_F(AdsMainTest, WithNoAdsTheBannerIsDestroyedWheneverItWouldShow) {
    AnalyticsData noAds;
    noAds.IsNoAds = true;
    // The record is saved before the AnalyticsManager is created so that the manager can pick it
    // up; the assertion below confirms it did before the banner is tested.
    world.services->Saves().Save(AnalyticsManager::SaveId, noAds.ToJson(), true);
    world.runtime.CreateObject("Analytics")->AddComponent<AnalyticsManager>();
    ASSERT_TRUE(AnalyticsManager::Instance->IsNoAds());
    Init();
    ads->ShowBannerAd();
    // One DestroyBanner comes from the ready event, where the banner would first have been shown,
    // and one from the explicit ShowBannerAd.
    EXPECT_EQ(mediator->Take(), (Calls{"Init", "DestroyBanner", "DestroyBanner"}));
}

TEST_F(AdsMainTest, RewardAndAvailabilityArePassedOn) {
    Init();
    std::vector<std::string> rewards;
    std::vector<bool> availability;
    ads->GettingRewardEvent.Add([&](const std::string& name, double amount) {
        rewards.push_back(name + " " + std::to_string(int(amount)));
    });
    ads->RewardedAvailableStatusChangedEvent.Add([&](bool ready) { availability.push_back(ready); });
    mediator->RewardedAvailableStatusChangedEvent.Raise(false);
    mediator->RewardedAvailableStatusChangedEvent.Raise(true);
    mediator->GettingRewardEvent.Raise("reward_1", 0.0);
    EXPECT_EQ(rewards, std::vector<std::string>{"reward_1 0"});
    EXPECT_EQ(availability, (std::vector<bool>{false, true}));
}

TEST_F(AdsMainTest, NoRewardedVideoOpensTheErrorPopUp) {
    Init();
    EXPECT_FALSE(errorPopUp->ActiveSelf());
    mediator->RewardedNotAvailableEvent.Raise();
    EXPECT_TRUE(errorPopUp->ActiveSelf());
}

// Viewed ads are counted after each close or reward; milestones by the total.
TEST_F(AdsMainTest, ViewedAdsAreCountedWithMilestones) {
    // The counts are those stored before the event, and the milestone goes by their sum plus one.
    // For 3 and 1 that is 5, which adds ads_viewed_5; for 5 and 0 it is 6, which adds nothing.
    struct Case {
        int interstitialBefore, rewardedBefore;
        bool rewarded;  // a reward arrives (else an interstitial closes)
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, 0, true, {"ads_viewed"}},
        {4, 0, false, {"ads_viewed", "ads_viewed_5"}},
        {3, 1, true, {"ads_viewed", "ads_viewed_5"}},
        {5, 0, false, {"ads_viewed"}},
        {9, 0, true, {"ads_viewed", "ads_viewed_10"}},
        {10, 9, false, {"ads_viewed", "ads_viewed_20"}},
        {29, 0, false, {"ads_viewed", "ads_viewed_30"}},
        {30, 0, false, {"ads_viewed"}},
    };
    Init();
    engine::PreferenceStore& prefs = world.services->Prefs();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interstitialBefore) + "+" + std::to_string(c.rewardedBefore));
        // Overwrites what the previous case left in the counters, so the rows do not depend on
        // their order.
        prefs.SetInt("Ads_ViewedInterstitial", c.interstitialBefore);
        prefs.SetInt("Ads_ViewedRewarded", c.rewardedBefore);
        adstest::StartAnalyticsInMemory();
        if (c.rewarded)
            mediator->GettingRewardEvent.Raise("reward_1", 0.0);
        else
            mediator->InterstitialClosedEvent.Raise();
        EXPECT_EQ(adstest::RecordedNames(), c.events);
        const auto recorded = adstest::RecordedEvents();
        // Stops the test before recorded[0] is read from an empty list.
        ASSERT_FALSE(recorded.empty());
        // The event parameter and the stored value carry the count of this kind of ad, not the
        // total. With 3 interstitials and 1 rewarded before a reward, the milestone is 5 but the
        // count is 2.
        const int count = c.rewarded ? c.rewardedBefore + 1 : c.interstitialBefore + 1;
        EXPECT_EQ(recorded[0].parameters,
                  std::vector<sdk::analytics::Parameter>{
                      sdk::analytics::Parameter(c.rewarded ? "rewarded" : "interstitial", int32_t(count))});
        EXPECT_EQ(prefs.GetInt(c.rewarded ? "Ads_ViewedRewarded" : "Ads_ViewedInterstitial"), count);
    }
}

TEST_F(AdsMainTest, DestructionReleasesTheBanner) {
    Init();
    // The back end belongs to AdsMain and may go with it, so the test holds its own share of the
    // call log and reads that afterwards instead of going through mediator.
    std::shared_ptr<Calls> sink = mediator->sink;
    sink->clear();
    world.runtime.Destroy(&ads->Owner());
    // Runs a frame so that the destruction has been carried out before the log is checked.
    world.runtime.Frame(0.25f);
    EXPECT_EQ(*sink, Calls{"DestroyBanner"});
}

}  // namespace
