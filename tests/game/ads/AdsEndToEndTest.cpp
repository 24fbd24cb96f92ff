// The ad policy over the real back end and the mediation stand-in as a player
// of the desktop build meets them: the consent dialog answered with a click,
// the menu banner once the network is up, a paced interstitial announced by
// its panel, shown full screen and closed with a click, then counted.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsMain.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/ads/MediationManager.h"
#include "sdk/core/SdkModule.h"
#include "sdk/core/SdkRuntime.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

// Drives AdsMain with its default back end through the overlay, using simulated frames and pointer
// clicks instead of real time and input. SetUp installs the world's services in the SDK runtime,
// then adds the SDK and UI modules, the overlay and finally the policy with its countdown panel.
// The test then checks the same ad from four sides: overlay state, pacing clock, analytics events
// and stored preferences. Ad settings and the SDK runtime are shared by the whole process, so
// TearDown resets both while the world they point into still exists.
class AdsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        sdk::ads::AdsSettings::Reset();
        sdk::ads::AdsSettings::Options().Seed = 5;
        sdk::SdkRuntime::Install(&world.services->Application(), &world.services->Prefs());
        world.runtime.AddModule<sdk::SdkModule>();
        ui = world.runtime.AddModule<engine::UiSystem>(world.runtime);
        ui->SetScreenSize({800.0f, 600.0f});
        overlay = sdk::ads::AdOverlay::Create(world.runtime);
        panel = world.runtime.CreateObject("AdsInfoPanel");
        panel->SetActive(false);
        engine::SceneObject* services = world.runtime.CreateObject("Services");
        ads = services->AddComponent<AdsMain>();
        fields.Set(*ads, "_adsInfoPanel", adstest::Ref("AdsInfoPanel"));
    }
    void TearDown() override {
        sdk::ads::AdsSettings::Reset();
        sdk::SdkRuntime::Install(nullptr, nullptr);
    }

    // Presses and releases at the button's centre, then runs one frame so the result can be seen.
    // Each click therefore also moves the clock on by 0.25 s. The button's object must have a
    // RectTransform.
    void Click(engine::Button& button) {
        const engine::Vec2 at = button.Owner().GetComponent<engine::RectTransform>()->WorldRect().Center();
        ui->PointerDown(-1, engine::PointerButton::Left, at);
        ui->PointerUp(-1, engine::PointerButton::Left, at);
        world.runtime.Frame(0.25f);
    }

    adstest::World world;
    // Built from world.runtime, so it has to be declared after world.
    adstest::Fields fields{world.runtime};
    engine::UiSystem* ui = nullptr;
    sdk::ads::AdOverlay* overlay = nullptr;
    engine::SceneObject* panel = nullptr;
    AdsMain* ads = nullptr;
};

TEST_F(AdsEndToEnd, ConsentBannerAndAPacedInterstitial) {
    ads->Init();
    world.runtime.Frame(0.25f);
    ASSERT_TRUE(overlay->ConsentShown());
    EXPECT_FALSE(overlay->BannerShown());
    Click(*overlay->AcceptButton());
    world.Advance(0.75);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_FALSE(overlay->ConsentShown());
    EXPECT_TRUE(overlay->BannerShown()) << "the menu banner wanted from the start";

    // Lands on second 150, when the first interval ends, whatever the steps before used up: here
    // 0.25 + 0.25 + 0.75 = 1.25 s, leaving 148.75.
    world.Advance(150.0 - world.Now());
    ASSERT_TRUE(ads->IsInterstitialReady());
    // Recording starts just before the ad, so the names checked below come from this ad alone.
    adstest::StartAnalyticsInMemory();
    ads->TryShowInterstitialAdWithTimer(true);
    EXPECT_TRUE(panel->ActiveSelf());
    world.Advance(3.0);
    EXPECT_FALSE(panel->ActiveSelf());
    ASSERT_TRUE(overlay->HouseAdShown());
    world.Advance(5.0);
    Click(*overlay->CloseButton());
    world.runtime.Frame(0.25f);
    EXPECT_FALSE(overlay->HouseAdShown());
    // The click's frame and the one after it add up to 0.5 s, so the close can lie that far back;
    // 0.6 leaves a small margin.
    EXPECT_NEAR(ads->LastTimeInterstitialShown(), world.Now(), 0.6) << "the close restarts the interval";
    EXPECT_EQ(adstest::RecordedNames(), std::vector<std::string>{"ads_viewed"});
    EXPECT_EQ(world.services->Prefs().GetInt("Ads_ViewedInterstitial"), 1);
    EXPECT_EQ(world.services->Prefs().GetInt(std::string(sdk::ads::AdsSettings::kConsentKey)), 1)
        << "the consent answer is kept for the next run";
}

}  // namespace
