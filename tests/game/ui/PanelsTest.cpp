// Fades, pop-ups and panels: dropped fade requests, the pop-up animation on
// real time, the pause panel's frozen time and delayed button, the
// auto-disabler restart, bars, the rotator, the score label and the links.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsMain.h"
#include "game/ui/AdBannerEnabler.h"
#include "game/ui/AutoDisabler.h"
#include "game/ui/HealthBarDrawer.h"
#include "game/ui/JoinUsLink.h"
#include "game/ui/MoreGamesLink.h"
#include "game/ui/PausePanel.h"
#include "game/ui/PopUpEnabler.h"
#include "game/ui/ProgressBarDrawer.h"
#include "game/ui/Rotator.h"
#include "game/ui/ScreenFader.h"
#include "game/ui/ScreenFaderTween.h"
#include "game/ui/UI_PopUpAnimator.h"
#include "game/ui/UI_Viewer.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

// A quarter of a second is exact in binary, so adding frames gives no rounding error and checks at
// times such as 1.25 and 1.5 s fall on the intended frame.
constexpr float kFrame = 0.25f;

// Creates objects asleep, so that a test can bind fields, set sizes or deactivate them before Wake
// completes them. Time then moves through world.Advance or single frames, and Ads adds an ad
// service where a test needs one.
class PanelsTest : public ::testing::Test {
protected:
    engine::SceneObject* Object(const std::string& name, engine::SceneObject* parent = nullptr) {
        return world.runtime.CreateObjectDeferred(name, parent);
    }
    void Wake(engine::SceneObject& o) { world.runtime.CompleteCreation(o); }
    // A policy with a scripted back end that is ready.
    adstest::ScriptedMediator* Ads() {
        AdsMain* ads = world.runtime.CreateObject("Ads")->AddComponent<AdsMain>();
        auto owned = std::make_unique<adstest::ScriptedMediator>();
        // Kept before the move into Init, which leaves owned empty. The calls made while
        // initialising are dropped below, so the caller sees just its own.
        adstest::ScriptedMediator* mediator = owned.get();
        ads->Init(std::move(owned));
        mediator->InitializedEvent.Raise();
        mediator->Take();
        return mediator;
    }

    adstest::World world;
    // Built from the runtime in world, so it must stay declared after it.
    adstest::Fields fields{world.runtime};
};

// With a duration of 2 s the alpha moves by 0.5 per second, or 0.125 per frame. It goes from 1 to
// 0.875 in the first frame and to 0.5 after three more. The initial 0.3 shows that waking covers
// the screen whatever the scene had.
TEST_F(PanelsTest, ScreenFaderStartsCoveredFadesInAndDropsRequestsWhileFading) {
    engine::SceneObject* o = Object("Fader");
    auto* group = o->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.3f;
    auto* fader = o->AddComponent<ScreenFader>();
    fields.Set(*fader, "_fadeDuration", 2.0f);
    Wake(*o);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    world.runtime.Frame(kFrame);  // Start: the fade-in begins with its first step
    EXPECT_TRUE(fader->IsFading());
    EXPECT_FLOAT_EQ(group->alpha, 0.875f);
    EXPECT_TRUE(group->blocksRaycasts);
    int outs = 0;
    // A request made during a fade is lost, not queued. Its callback must not run later either,
    // which the count of 0 confirms once the fade-in has ended.
    fader->FadeOut([&] { ++outs; });  // dropped, callback and all
    world.Advance(0.75, kFrame);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f) << "0.5 alpha per second";
    world.runtime.Time().SetTimeScale(0.0f);
    world.Advance(5.0, kFrame);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f) << "stands still while paused";
    world.runtime.Time().SetTimeScale(1.0f);
    world.Advance(1.0, kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(fader->IsFading()) << "ends one frame after the target";
    world.runtime.Frame(kFrame);
    EXPECT_FALSE(fader->IsFading());
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_EQ(outs, 0);

    fader->FadeOut([&] { ++outs; });
    // The fade takes 2 s; the extra half second covers the frame after the target in which it ends
    // and calls back.
    world.Advance(2.5, kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(group->blocksRaycasts) << "no blocking after a fade-out either";
}

// Half a second is two frames, and the fade runs although the time scale is 0. FadeOut changes
// nothing until a frame passes. The FadeIn one frame later replaces it, so the alpha returns to 1
// and the callback of the replaced fade is not called.
TEST_F(PanelsTest, ScreenFaderTweenFadesOnEnableAndDisableInRealTime) {
    engine::SceneObject* o = Object("Panel");
    auto* group = o->AddComponent<engine::CanvasGroup>();
    auto* fader = o->AddComponent<ScreenFaderTween>();
    fields.Set(*fader, "_canvasGroup", adstest::Ref("Panel"));
    fields.Set(*fader, "_fadeDuration", 0.5f);
    Wake(*o);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    world.runtime.Time().SetTimeScale(0.0f);
    world.Advance(0.5, kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    int done = 0;
    fader->FadeOut([&] { ++done; });
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    world.runtime.Frame(kFrame);
    fader->FadeIn(nullptr);  // kills the fade-out without its callback
    world.Advance(0.5, kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(done, 0);
}

// The pop-up's scale and position over real time, with the game paused.
TEST_F(PanelsTest, PopUpAnimatorTimeline) {
    // The points of one timeline have to be in rising order, since time only moves forward from
    // one check to the next.
    struct Case {
        const char* name;
        bool zoomOut;
        std::vector<std::pair<double, float>> scaleAt;  // (time, scale); -1: object inactive
    };
    const Case cases[] = {
        {"Defaults", true, {{0.0, 0.0f}, {0.25, 1.0f}, {1.75, 1.0f}, {2.0, -1.0f}}},
        {"NoZoomOut", false, {{0.25, 1.0f}, {3.0, 1.0f}, {10.0, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* o = Object(std::string("PopUp") + c.name);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->anchoredPosition = {10.0f, 20.0f};
        auto* animator = o->AddComponent<UI_PopUpAnimator>();
        fields.Set(*animator, "_zoomOut", c.zoomOut);
        world.runtime.Time().SetTimeScale(0.0f);
        // The clock runs on between the cases, so each timeline is measured from its own start.
        const double start = world.Now();
        Wake(*o);
        bool shook = false;
        for (const auto& [time, scale] : c.scaleAt) {
            // Small frames let the test see the movement between the checks. The margin of 1e-6
            // absorbs the rounding from adding 0.05 many times, which could otherwise cost one
            // frame too many.
            while (world.Now() - start < time - 1e-6) {
                world.runtime.Frame(0.05f);
                // The shake ends where it began, so a look at the end would miss it. The flag
                // remembers whether some frame had the pop-up more than one unit off its place.
                shook |= std::fabs(rect->anchoredPosition.x - 10.0f) > 1.0f;
            }
            if (scale < 0.0f) {
                EXPECT_FALSE(o->ActiveSelf()) << "at " << time;
            } else {
                EXPECT_TRUE(o->ActiveSelf()) << "at " << time;
                EXPECT_NEAR(o->Transform().LocalScale().x, scale, 1e-4f) << "at " << time;
            }
        }
        EXPECT_TRUE(shook);
        EXPECT_NEAR(rect->anchoredPosition.x, 10.0f, 1e-3f) << "the punch ends where it started";
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 20.0f);
    }
}

TEST_F(PanelsTest, PopUpEnablerShowsEachPopUpOnce) {
    engine::SceneObject* enablerObject = Object("PopUps");
    auto* enabler = enablerObject->AddComponent<PopUpEnabler>();
    const char* names[] = {"AdsError", "RateUs", "Thanks"};
    for (const char* n : names) {
        engine::SceneObject* p = Object(n);
        // Deactivated before waking, so the animation does not begin until the enabler shows the
        // pop-up.
        p->SetActive(false);
        p->AddComponent<engine::RectTransform>();
        p->AddComponent<UI_PopUpAnimator>();
        Wake(*p);
    }
    fields.Set(*enabler, "_adsErrorPopUp", adstest::Ref("AdsError"));
    fields.Set(*enabler, "_rateUsPopUp", adstest::Ref("RateUs"));
    fields.Set(*enabler, "_rateUsThanksPopUp", adstest::Ref("Thanks"));
    Wake(*enablerObject);
    EXPECT_EQ(PopUpEnabler::Instance, enabler);
    enabler->ShowAdsErrorPopUp();
    enabler->ShowRateUsPopUp();
    enabler->ShowRateUsThanksPopUp();
    world.Advance(1.0, kFrame);
    for (const char* n : names) {
        engine::SceneObject* p = world.runtime.FindObject(n, true);
        EXPECT_TRUE(p->ActiveSelf()) << n;
    }
    // A pop-up with default settings lasts 2 s and this call comes after 1 s. If it restarted the
    // animation, the pop-up would still be visible one second later; instead it is gone at 2 s.
    enabler->ShowAdsErrorPopUp();  // already visible: the animation goes on
    world.Advance(1.0, kFrame);
    EXPECT_FALSE(world.runtime.FindObject("AdsError", true)->ActiveSelf());
}

TEST_F(PanelsTest, PausePanelFreezesTimeAndShowsItsButtonAfterRealSeconds) {
    adstest::ScriptedMediator* ads = Ads();
    engine::SceneObject* button = Object("Resume");
    button->SetActive(false);
    Wake(*button);
    engine::SceneObject* o = Object("Pause");
    o->SetActive(false);
    auto* panel = o->AddComponent<PausePanel>();
    fields.Set(*panel, "_button", adstest::Ref("Resume"));
    fields.Set(*panel, "_showAdBanner", true);
    fields.Set(*panel, "_hideAdBanner", true);
    Wake(*o);
    // An unusual scale is set first to show that closing does not bring it back: the panel sets 1,
    // not the value it found.
    world.runtime.Time().SetTimeScale(0.7f);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(world.runtime.Time().TimeScale(), 0.0f);
    EXPECT_EQ(ads->Take(), adstest::Calls{"ShowBanner Banner"});
    world.Advance(1.25, kFrame);
    EXPECT_FALSE(button->ActiveSelf());
    world.Advance(0.25, kFrame);
    EXPECT_TRUE(button->ActiveSelf()) << "1.5 s of real time";
    o->SetActive(false);
    EXPECT_FLOAT_EQ(world.runtime.Time().TimeScale(), 1.0f) << "always back to 1";
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(ads->Take(), adstest::Calls{"HideBanner"});

    // Closed before the delay: the button stays hidden.
    o->SetActive(true);
    // Closing after 0.5 s has to cancel the wait, or the button would appear during the 2 s that
    // follow. With hiding switched off at run time, this second round records the banner being
    // shown and no call to hide it.
    world.Advance(0.5, kFrame);
    panel->SetHideAdBanner(false);
    o->SetActive(false);
    world.Advance(2.0, kFrame);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(ads->Take(), adstest::Calls{"ShowBanner Banner"});
}

// Disabling after 2 s throws the elapsed time away. A count that merely went on would end 1 s
// after the second enabling, but the object is still there at 2.75 s and goes at 3 s.
TEST_F(PanelsTest, AutoDisablerRestartsItsCountOnEveryEnabling) {
    engine::SceneObject* o = Object("Hint");
    o->AddComponent<AutoDisabler>();
    Wake(*o);
    world.Advance(2.0, kFrame);
    o->SetActive(false);
    o->SetActive(true);
    world.Advance(2.75, kFrame);
    EXPECT_TRUE(o->ActiveSelf());
    world.Advance(0.25, kFrame);
    EXPECT_FALSE(o->ActiveSelf()) << "a full 3 s after the second enabling";
}

// Waking an active object counts as enabling, so the banner is requested without a further call.
// The list checks the order too: shown first, then hidden.
TEST_F(PanelsTest, AdBannerEnablerShowsTheBannerWhileEnabled) {
    adstest::ScriptedMediator* ads = Ads();
    engine::SceneObject* o = Object("Menu");
    o->AddComponent<AdBannerEnabler>();
    Wake(*o);
    o->SetActive(false);
    EXPECT_EQ(ads->Take(), (adstest::Calls{"ShowBanner Banner", "HideBanner"}));
}

// The mask's width at waking is the full width, so the size is set before that. Of 400, a value of
// 1 out of 4 gives 100 and 4 out of 4 gives 400. A maximum of 0 gives an empty bar instead of a
// division by zero, and the height stays at 30.
TEST_F(PanelsTest, ProgressBarWidthAndScrollingStripes) {
    engine::SceneObject* mask = Object("Mask");
    auto* rect = mask->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {400.0f, 30.0f};
    auto* stripes = Object("Stripes", mask)->AddComponent<engine::RawImage>();
    engine::SceneObject* o = Object("Bar");
    auto* bar = o->AddComponent<ProgressBarDrawer>();
    fields.Set(*bar, "_barMaskRectTransform", adstest::Ref("Mask"));
    fields.Set(*bar, "_barRawImage", adstest::Ref("Stripes"));
    fields.Set(*bar, "_speed", 0.5f);
    Wake(*mask);
    Wake(*o);
    struct Case {
        float newValue, maxValue, width;
    };
    for (const Case c : {Case{1, 4, 100}, Case{4, 4, 400}, Case{3, 0, 0}, Case{0.5f, 2.0f, 100}}) {
        // Whole numbers go through the integer overload and the rest through the float one. With 1
        // and 4 a plain integer division would give 0 instead of the expected 100.
        if (c.newValue == std::floor(c.newValue) && c.maxValue == std::floor(c.maxValue))
            bar->SetValue(int(c.newValue), int(c.maxValue));
        else
            bar->SetValue(c.newValue, c.maxValue);
        EXPECT_FLOAT_EQ(rect->Size().x, c.width) << c.newValue << "/" << c.maxValue;
        EXPECT_FLOAT_EQ(rect->Size().y, 30.0f);
    }
    world.runtime.Frame(kFrame);  // first frame: Start
    // Measured after the first frame so that the start does not count. A speed of 0.5 over one
    // real second then moves the stripes by 0.5, although game time stands still.
    const float x = stripes->uvRect.x;
    world.runtime.Time().SetTimeScale(0.0f);
    world.Advance(1.0, kFrame);
    EXPECT_NEAR(stripes->uvRect.x - x, 0.5f, 1e-5f) << "scrolls in real time";
}

// The fill begins at 1 and moves by 2 per second: one frame takes it to 0.5, and the next stops at
// the target 0.25 without passing it. The bar stands at x = 3 and the camera at the origin, so
// facing away means a forward of +x.
TEST_F(PanelsTest, HealthBarMovesTowardItsTargetAndFacesAwayFromTheCamera) {
    engine::SceneObject* camera = Object("Camera");
    camera->AddComponent<engine::Camera>();
    camera->Transform().SetPosition({0.0f, 0.0f, 0.0f});
    Wake(*camera);
    engine::SceneObject* o = Object("HealthBar");
    o->Transform().SetPosition({3.0f, 0.0f, 0.0f});
    auto* fill = o->AddComponent<engine::Image>();
    fill->type = engine::Image::Type::Filled;
    auto* bar = o->AddComponent<HealthBarDrawer>();
    fields.Set(*bar, "_healthBarImage", adstest::Ref("HealthBar"));
    Wake(*o);
    bar->SetValue(1, 4);
    world.Advance(0.25, kFrame);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-5f) << "2 per second";
    world.Advance(1.0, kFrame);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    const engine::Vec3 forward = o->Transform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    // A maximum of 0 counts as empty, so the fill runs down to 0 instead of using 3 / 0.
    bar->SetValue(3, 0);
    world.Advance(1.0, kFrame);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
}

// Four frames of 22.5 degrees add up to 90. A rotator without a set rotation must leave its object
// exactly as it was.
TEST_F(PanelsTest, RotatorTurnsByDegreesPerSecond) {
    engine::SceneObject* o = Object("Fan");
    auto* rotator = o->AddComponent<Rotator>();
    fields.Set(*rotator, "_rotation", engine::Json::array({0.0, 90.0, 0.0}));
    engine::SceneObject* still = Object("Still");
    still->AddComponent<Rotator>();
    Wake(*o);
    Wake(*still);
    world.Advance(1.0, kFrame);
    EXPECT_NEAR(o->Transform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(engine::math::Approximately(still->Transform().LocalRotation(), engine::math::Identity()));
}

TEST_F(PanelsTest, ScoreLabelCountsInRealTimeWithSeparators) {
    engine::SceneObject* o = Object("Score");
    auto* label = o->AddComponent<engine::Text>();
    auto* viewer = o->AddComponent<UI_Viewer>();
    fields.Set(*viewer, "_scoreText", adstest::Ref("Score"));
    Wake(*o);
    world.runtime.Time().SetTimeScale(0.0f);
    // The label shows the old score at once and reaches the new one after 0.5 s of real time.
    // Halfway the test asks only for something in between, so the curve of the count can change.
    viewer->OnScoreChanged(1000, 1234567);
    EXPECT_EQ(label->text, "1,000");
    world.Advance(0.25, kFrame);
    EXPECT_NE(label->text, "1,000");
    EXPECT_NE(label->text, "1,234,567");
    world.Advance(0.25, kFrame);
    EXPECT_EQ(label->text, "1,234,567");
    struct Case {
        long long value;
        const char* text;
    };
    // The cases sit at the edges of the grouping: 999 needs no separator and 1000 the first,
    // 100000 must not begin with a comma, and the minus sign is not counted as a digit.
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{-45678, "-45,678"},
                         Case{100000, "100,000"}})
        EXPECT_EQ(UI_Viewer::WithThousandsSeparators(c.value), c.text);
}

TEST_F(PanelsTest, LinkButtonsOpenTheirAddresses) {
    std::vector<std::string> opened;
    // The launcher is replaced by one that records the last argument, which is the address, and
    // reports success, so no outside program is started.
    world.services->Application().SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    engine::SceneObject* more = Object("MoreGames");
    auto* moreButton = more->AddComponent<engine::Button>();
    auto* link = more->AddComponent<MoreGamesLink>();
    fields.Set(*link, "_appID", "com.example.othergame");
    engine::SceneObject* join = Object("JoinUs");
    auto* joinButton = join->AddComponent<engine::Button>();
    auto* joinLink = join->AddComponent<JoinUsLink>();
    fields.Set(*joinLink, "_telegramButton", adstest::Ref("JoinUs"));
    Wake(*more);
    Wake(*join);
    moreButton->Press();
    joinButton->Press();
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.othergame",
                                                std::string(JoinUsLink::TelegramChannelLink)}));
    opened.clear();
    // Disabling has to remove the listener that enabling added; otherwise one press after the
    // second enabling would open the same address twice.
    more->SetActive(false);
    join->SetActive(false);
    more->SetActive(true);
    join->SetActive(true);
    moreButton->Press();
    joinButton->Press();
    EXPECT_EQ(opened.size(), 2u) << "re-enabling listens once, not twice";

    opened.clear();
    engine::LogCapture log;
    // One id carries a further query parameter, one has no dot, one an empty part, one a path, and
    // the last is empty. They are put in after waking, so the id has to be checked at the press,
    // before an address is built from it.
    for (const char* bad : {"com.example.game&x=1", "nodots", "com..game", "com.example.game/../x", ""}) {
        fields.Set(*link, "_appID", bad);
        moreButton->Press();
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.ContainsError("_appID"));
}

}  // namespace
