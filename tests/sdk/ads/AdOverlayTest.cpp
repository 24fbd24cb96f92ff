// The overlay that draws the mediation stand-in: consent dialog, house ad
// with countdown and close button, banner strip, and their clicks.
#include "sdk/ads/AdOverlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../SdkTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/ads/MediationManager.h"
#include "sdk/core/MainThreadQueue.h"

namespace sdk::ads {
namespace {

// Holds an overlay in a bare runtime with an 800 x 600 screen. No manager exists until a test
// calls Make(), and that manager moves just when Advance() ticks it, so a lone runtime.Frame()
// redraws the overlay without passing ad time.
class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are static and shared between tests, so they are reset on both sides;
        // otherwise a volume set in one test would reach the next.
        AdsSettings::Reset();
        ui = runtime.AddModule<engine::UiSystem>(runtime);
        ui->SetScreenSize({800.0f, 600.0f});
        overlay = AdOverlay::Create(runtime);
    }
    void TearDown() override { AdsSettings::Reset(); }

    // Initialisation takes 0.5 s and loading another 1.0 s, so full-screen ads are ready 1.5 s
    // after Make(false) and the tests advance 2.0 s before showing one. With `consent` true the
    // manager waits for an answer first.
    std::unique_ptr<MediationManager> Make(bool consent) {
        MediationOptions o;
        o.InitDelaySeconds = 0.5;
        o.LoadDelaySeconds = 1.0;
        o.FullscreenDurationSeconds = 5.0;
        o.CloseEnabledAfterSeconds = 3.0;
        o.Seed = 1;
        o.Queue = &queue;
        o.Preferences = &prefs;
        o.TickWithSdkRuntime = false;
        return std::make_unique<MediationManager>([](const InitResult&) {},
                                                  ConsentFlow{consent, "https://maker.example/privacy"}, o);
    }
    // Real seconds in frames of 0.25 s: the manager ticks, then the game's frame.
    void Advance(MediationManager& m, double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.25) {
            // The order carries a change to the screen within one step: the tick changes state and
            // queues events, the pump delivers them, and the frame lets the overlay draw the
            // result. Steps of 0.25 are exact in binary, so 1.0 s is exactly four of them.
            m.Update(0.25);
            queue.Pump();
            runtime.Frame(0.25f);
        }
    }
    // Presses and releases at the button's centre through the UI system, as a real pointer would.
    // The position comes from the laid-out rectangle, so a frame must have run since the button
    // was shown or the screen resized.
    void ClickAt(engine::Button& button) {
        const engine::Vec2 at = button.Owner().GetComponent<engine::RectTransform>()->WorldRect().Center();
        ui->PointerDown(-1, engine::PointerButton::Left, at);
        ui->PointerUp(-1, engine::PointerButton::Left, at);
        runtime.Frame(0.25f);
    }

    // Declared before the store that uses its path, and therefore destroyed after it.
    test::TempDir dir;
    engine::PreferenceStore prefs{dir.Path()};
    MainThreadQueue queue;
    engine::Runtime runtime;
    engine::UiSystem* ui = nullptr;
    AdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayTest, NothingShowsWithoutAManager) {
    runtime.Frame(0.25f);
    EXPECT_FALSE(overlay->ConsentShown());
    EXPECT_FALSE(overlay->HouseAdShown());
    EXPECT_FALSE(overlay->BannerShown());
}

TEST_F(AdOverlayTest, TheConsentDialogIsAnsweredByAClick) {
    auto m = Make(true);
    // The request exists as soon as the manager does, but the overlay shows it from its next
    // frame.
    runtime.Frame(0.25f);
    ASSERT_TRUE(overlay->ConsentShown());
    ClickAt(*overlay->AcceptButton());
    EXPECT_FALSE(m->IsConsentRequested());
    EXPECT_EQ(m->Consent(), ConsentStatus::Granted);
    runtime.Frame(0.25f);
    EXPECT_FALSE(overlay->ConsentShown());
}

TEST_F(AdOverlayTest, HouseAdCountsDownAndClosesOnlyOnceAllowed) {
    AdsSettings::SetAdsVolume(0.3f);
    auto m = Make(false);
    Advance(*m, 2.0);
    ASSERT_TRUE(m->Show(AdType::RewardedVideo, "reward_1"));
    // The manager is not ticked here, so the countdown still stands at the full 5 seconds.
    runtime.Frame(0.25f);
    ASSERT_TRUE(overlay->HouseAdShown());
    EXPECT_EQ(overlay->CountdownText()->text, "5");
    EXPECT_FLOAT_EQ(overlay->JingleSource()->Volume(), 0.3f);
    EXPECT_EQ(overlay->JingleSource()->OutputGroup(), "Ads") << "under the settings' ads volume";
    EXPECT_FALSE(overlay->CloseButton()->interactable);
    // Press() bypasses the pointer path of ClickAt(); even so the ad has to stay up.
    overlay->CloseButton()->Press();
    EXPECT_TRUE(m->IsShowing()) << "close does not work yet";
    Advance(*m, 1.0);
    EXPECT_EQ(overlay->CountdownText()->text, "4");
    // Brings the ad to 1.0 + 2.0 = 3.0 s, exactly CloseEnabledAfterSeconds, with 2 s of the
    // countdown still to run.
    Advance(*m, 2.0);
    EXPECT_TRUE(overlay->CloseButton()->interactable);
    AdsSettings::SetAdsVolume(0.8f);
    runtime.Frame(0.25f);
    EXPECT_FLOAT_EQ(overlay->JingleSource()->Volume(), 0.8f) << "the ads volume applies at once";
    ClickAt(*overlay->CloseButton());
    EXPECT_FALSE(m->IsShowing());
    runtime.Frame(0.25f);
    EXPECT_FALSE(overlay->HouseAdShown());
}

TEST_F(AdOverlayTest, BannerStripFollowsTheView) {
    auto m = Make(false);
    // A banner needs no more than the finished initialisation at 0.5 s, so the 1.5 s for
    // full-screen ads need not pass.
    Advance(*m, 1.0);
    std::shared_ptr<BannerView> banner = m->GetBannerView(BannerSize::Adaptive);
    runtime.Frame(0.25f);
    EXPECT_FALSE(overlay->BannerShown()) << "hidden until activated";
    EXPECT_EQ(overlay->BannerRect().height, 0.0f);
    banner->Activate();
    EXPECT_GT(overlay->BannerRect().height, 0.0f) << "known in the frame it is asked for, before it is drawn";
    runtime.Frame(0.25f);
    ASSERT_TRUE(overlay->BannerShown());
    auto* rect = overlay->Banner()->GetComponent<engine::RectTransform>();
    // The y axis points up: the bottom strip starts at 0, and the top one further down ends at the
    // screen height of 600.
    EXPECT_FLOAT_EQ(rect->WorldRect().y, 0.0f);
    EXPECT_FLOAT_EQ(rect->WorldRect().width, 800.0f);
    EXPECT_EQ(overlay->BannerRect(), rect->WorldRect());
    banner->SetPosition(BannerPosition::TopCenter);
    runtime.Frame(0.25f);
    EXPECT_FLOAT_EQ(rect->WorldRect().YMax(), 600.0f);
    EXPECT_EQ(overlay->BannerRect(), rect->WorldRect());
    banner->Dispose();
    runtime.Frame(0.25f);
    EXPECT_FALSE(overlay->BannerShown());
    EXPECT_EQ(overlay->BannerRect().height, 0.0f);
}

// The overlay is laid out in the units of a 1280 x 720 screen, halfway
// between width and height, as the game's canvases are: the dialog and the
// banner grow and shrink with the window instead of keeping their pixels.
// The banner's adaptive height is worked out in those units (90 from 728
// units wide, 50 below).
TEST_F(AdOverlayTest, ScalesWithTheScreenAsTheGamesCanvasesDo) {
    auto m = Make(false);
    Advance(*m, 1.0);
    std::shared_ptr<BannerView> banner = m->GetBannerView(BannerSize::Adaptive);
    banner->Activate();
    struct Case {
        engine::Vec2 screen;
        float scale;  // screen pixels per unit
        float bannerUnits;
    };
    // Halfway is the geometric mean of the two ratios: 800/1280 = 0.625 and 600/720 = 0.8333 give
    // sqrt(0.5208) = 0.72169, where a plain average would give 0.729. For 360 x 640 it is
    // sqrt(0.28125 * 0.8889) = 0.5, so the screen is 360 / 0.5 = 720 units wide, just under 728,
    // and the banner is 50 units or 25 pixels high.
    const Case cases[] = {
        {{1280, 720}, 1.0f, 90},       {{2560, 1440}, 2.0f, 90},    {{800, 600}, 0.72169f, 90},
        {{1200, 500}, 0.80687f, 90},   {{360, 640}, 0.5f, 50},
    };
    for (const Case& c : cases) {
        // The same overlay and banner live through the sizes, so each pass checks a new layout of
        // existing objects after a single frame.
        ui->SetScreenSize(c.screen);
        runtime.Frame(0.25f);
        const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        ASSERT_TRUE(overlay->BannerShown()) << at;
        // The consent dialog is laid out while hidden too.
        const engine::Rect dialog = overlay->Consent()->Transform().Children().front()->Owner()
                                        .GetComponent<engine::RectTransform>()->WorldRect();
        // The dialog measures 640 x 340 units; at 800 x 600 that is about 461.9 x 245.4 pixels.
        EXPECT_NEAR(dialog.width, 640.0f * c.scale, 0.01f) << at;
        EXPECT_NEAR(dialog.height, 340.0f * c.scale, 0.01f) << at;
        const engine::Rect strip = overlay->Banner()->GetComponent<engine::RectTransform>()->WorldRect();
        EXPECT_NEAR(strip.height, c.bannerUnits * c.scale, 0.01f) << at;
        // The strip spans the full screen in pixels, so its width is not multiplied by the scale.
        EXPECT_FLOAT_EQ(strip.width, c.screen.x) << at;
        EXPECT_EQ(overlay->BannerRect(), strip) << at;
    }
}

// The overlay's words come from the game's localization tables and follow
// a language change at once; a term the tables lack, or a game without
// tables, shows the overlay's English.
TEST_F(AdOverlayTest, TextsFollowTheGamesLanguage) {
    test::TempDir data;
    auto* services = runtime.AddModule<engine::Services>(data.Path(), std::filesystem::path());
    engine::Localization& loc = services->Localization();
    const char* tables[] = {
        R"json({"language": "en", "name": "English", "terms": {"ads_consent_question": "May we?",
            "ads_accept": "Accept", "ads_rewarded_video": "Rewarded", "ads_close_no_reward": "Close (no reward)"}})json",
        R"json({"language": "ru", "name": "Русский", "terms": {"ads_consent_question": "Можно?",
            "ads_accept": "Принять", "ads_rewarded_video": "С наградой", "ads_close_no_reward": "Закрыть (без награды)"}})json",
        R"json({"language": "ar", "name": "العربية", "rtl": true, "terms": {"ads_consent_question": "هل تسمح؟",
            "ads_accept": "موافق", "ads_rewarded_video": "بمكافأة", "ads_close_no_reward": "إغلاق (بلا مكافأة)"}})json",
    };
    for (const char* t : tables) ASSERT_TRUE(loc.LoadFromString(t, "table.json"));
    // A second overlay is needed because the one from SetUp() was created before the localization
    // service existed; the last check uses that older one.
    AdOverlay* localized = AdOverlay::Create(runtime);
    auto m = Make(false);  // the dialog's texts are set whether it shows or not
    Advance(*m, 2.0);
    ASSERT_TRUE(m->Show(AdType::RewardedVideo, "reward_1"));
    runtime.Frame(0.25f);
    // A button's label is its only child (found also while the dialog is hidden).
    auto label = [](engine::Button* b) {
        return b->Owner().Transform().Children().front()->Owner().GetComponent<engine::Text>()->text;
    };
    struct Case {
        const char* language;
        const char* question;
        const char* accept;
        const char* kind;
        const char* close;
    };
    // English comes last, so the texts must also change back after two other languages.
    const Case cases[] = {
        {"ru", "Можно?", "Принять", "С наградой", "Закрыть (без награды)"},
        {"ar", "هل تسمح؟", "موافق", "بمكافأة", "إغلاق (بلا مكافأة)"},
        {"en", "May we?", "Accept", "Rewarded", "Close (no reward)"},
    };
    for (const Case& c : cases) {
        // The manager is not ticked in this loop either, so the ad stays at the same point and
        // differences in the texts come from the language alone.
        loc.SetLanguage(c.language);  // no frame: the static texts change at the event
        EXPECT_EQ(localized->ConsentQuestionText()->text, c.question) << c.language;
        EXPECT_EQ(label(localized->AcceptButton()), c.accept) << c.language;
        EXPECT_EQ(localized->HouseAdKindText()->text, c.kind) << c.language;
        EXPECT_EQ(localized->CloseLabel()->text, c.close) << c.language;
        EXPECT_EQ(label(localized->DeclineButton()), "No, thanks") << "not in the tables: the overlay's English";
    }
    // The expected sentence is 30 characters long; whatever follows it in the question is not
    // compared.
    EXPECT_EQ(overlay->ConsentQuestionText()->text.substr(0, 30), "Shut In is free thanks to ads.")
        << "made before the game had tables: English";
}

}  // namespace
}  // namespace sdk::ads
