// The main scene as shipped: generated, loaded headless by the game host with
// the game's build table, and played through the UI's pointer events on its
// own controls, as a finger does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/GameHost.h"
#include "tests/content/LevelHost.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Bitmap.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/GameServices.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameControll.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/player/CustomInputs.h"
#include "game/enemy/Enemy.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"
#include "game/ui/PopUpEnabler.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "sdk/ads/MediationManager.h"
#include "sdk/analytics/AnalyticsService.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

// Frame counts in these tests convert to game time at this step: 20 frames are a third of a
// second, 90 are one and a half seconds, 120 are two.
constexpr float kFrame = 1.0f / 60.0f;

// Joins the error-level lines, one per row. The tests use it both as the message when loading
// fails and, compared with an empty string, as the check that nothing was logged as an error.
std::string Errors(const engine::LogCapture& log) {
    std::string out;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) out += line.text + "\n";
    return out;
}

// The game as it starts: the main scene (build index 0) with the level behind it.
class Menu {
    ScratchDir _dir{"menu"};  // first: removed after the host's last write

public:
    explicit Menu(bool window = false) {
        app::HostSettings s;
        s.headless = !window;
        s.hiddenWindow = window;
        s.width = 1280;
        s.height = 720;
        s.dataDirectory = _dir;
        const char* content = std::getenv("SHUTIN_CONTENT_DIR");
        s.contentDirectory = content ? content : SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        EXPECT_TRUE(host.Start(s));
        // Answered before, so the ads back end does not cover the menu with its question.
        host.Services().Prefs().SetInt("sdk_ads_consent", 1);
        loaded = host.LoadScene(0);
        Frame(2);
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) host.Runtime().Frame(kFrame);
    }
    // Runs frames until `done` holds or `limit` frames have run; whether it held.
    bool FrameUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds runs none. The
        // default limit of 600 frames is ten seconds of game time. `done` is called once more at
        // the end, so it must be repeatable.
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    engine::SceneObject* Object(const std::string& id) { return host.Scenes().FindById(id); }
    // Null when either the object or the component is missing. The helpers and tests that
    // dereference the result at once rely on the id being in the shipped scene.
    template <typename T> T* Get(const std::string& id) {
        engine::SceneObject* o = Object(id);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Active(const std::string& id) { return Object(id) && Object(id)->ActiveInHierarchy(); }
    // Only x is read: the panels open and close by scaling between 0 and 1, and the countdown's
    // bar shrinks along x.
    float Scale(const std::string& id) { return Object(id)->Transform().LocalScale().x; }
    std::string TextOf(const std::string& id) { return Get<engine::Text>(id)->text; }
    std::string Translate(const std::string& term) { return host.Services().Localization().Translate(term); }
    // A finger tap on the element's centre; the UI delivers it in the next frame.
    void Tap(const std::string& id) {
        const Vec2 at = Get<engine::RectTransform>(id)->WorldRect().Center();
        // Down and up carry the same pointer id and position, so together they make one click.
        // Both are sent before a frame runs; the two frames after them let the click's effects
        // settle before the caller looks.
        host.Ui().PointerDown(40, engine::PointerButton::Left, at);
        host.Ui().PointerUp(40, engine::PointerButton::Left, at);
        Frame(2);
    }

    // Whether an analytics event `name` was recorded with `fragment` in its line.
    bool Logged(const std::string& name, const std::string& fragment = "") {
        // The recorder is reached statically, not through this menu's host, and all its recent
        // events are searched, so a match says the event happened but not when or how often.
        for (const auto& e : sdk::analytics::AnalyticsService::Recorder()->RecentEvents())
            if (e.name == name && e.line.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Declared before the host, so it is constructed first and destroyed last, and hears the
    // host's start as well as its shutdown.
    engine::LogCapture log;
    app::GameHost host;
    bool loaded = false;
};

}  // namespace

TEST(MainScene, LoadsWithoutErrorsAndBootsTheServicesOffline) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    // These must be fatal checks: the lines below call through the same static pointers.
    ASSERT_NE(GameLogic::Instance, nullptr);
    ASSERT_NE(AnalyticsManager::Instance, nullptr);
    ASSERT_NE(AdsMain::Agent, nullptr);
    ASSERT_NE(PopUpEnabler::Instance, nullptr);
    ASSERT_NE(DifficultyLevelManager::Instance, nullptr);
    ASSERT_NE(Settings::Instance, nullptr);
    EXPECT_TRUE(menu.FrameUntil([] { return GameLogic::Instance->IsBooted(); })) << "the offline fetch settles";
    EXPECT_TRUE(menu.FrameUntil([] { return AdsMain::Agent->IsInitialized(); }));
    // Half a second more after both services have settled, so that errors logged late still count
    // in the check below.
    menu.Frame(30);
    EXPECT_EQ(Errors(menu.log), "");
    EXPECT_EQ(menu.TextOf("menu_version"), menu.host.Services().Application().Version());
    EXPECT_EQ(menu.TextOf("menu_title"), menu.Translate("menu_title"));
    EXPECT_TRUE(menu.Active("menu_canvas"));
    EXPECT_FALSE(menu.Active("menu_loading"));
    EXPECT_TRUE(menu.Get<engine::AudioListener>("menu_camera")->IsActiveListener());
    EXPECT_TRUE(menu.Active("menu_dev_button")) << "the developer panel shows its button when it starts";
    EXPECT_FALSE(menu.Active("menu_dev_items"));
    EXPECT_TRUE(menu.Get<engine::AudioSource>("menu_music_source")->IsPlaying()) << "the menu music";
    // Settings restores and applies the music volume through the mixer group the menu music plays in.
    float decibels = 0;
    ASSERT_TRUE(menu.host.Runtime().GetModule<engine::AudioSystem>()->Mixer().GetFloat("MusicVolume", &decibels));
    // The test stores no music volume, so 0.7 is what Settings must start from with nothing saved.
    // The mixer holds decibels, so the expected value goes through the same conversion.
    EXPECT_NEAR(decibels, Settings::Decibels(0.7f), 1e-3f);
}

// Each step of the difficulty control, tapped on its name: the level, the rules, the play button, dark mode.
TEST(MainScene, TheDifficultyStepsChooseTheLevelAndItsRules) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    DifficultyLevelManager& levels = *DifficultyLevelManager::Instance;
    EXPECT_EQ(levels.LevelIndex(), 1) << "every run starts at Easy";
    // Easy (1) is the starting level, so it comes last and each tap here is a real change. Going
    // from 4 to 3 shows that dark mode is released again, and from 0 to 1 that the ghost play
    // button gives way to the normal one.
    for (int step : {2, 4, 3, 0, 1}) {
        SCOPED_TRACE("step " + std::to_string(step));
        menu.Tap("menu_step_" + std::to_string(step));
        EXPECT_EQ(levels.LevelIndex(), step);
        EXPECT_FLOAT_EQ(menu.Get<engine::Slider>("menu_difficulty")->Value(), float(step));
        EXPECT_EQ(menu.TextOf("menu_rules"), menu.Translate(levels.Difficulty().DifficultyRules));
        EXPECT_EQ(menu.Active("menu_play_ghost"), step == 0);
        EXPECT_EQ(menu.Active("menu_play"), step != 0);
        auto* dark = menu.Get<engine::Toggle>("menu_dark_toggle");
        EXPECT_EQ(dark->IsOn(), step == 4) << "Extreme forces dark mode";
        EXPECT_EQ(dark->interactable, step != 4) << "and locks the switch";
        EXPECT_EQ(levels.DarkMode(), step == 4);
    }
    // The loop ended on step 1, where the switch is off and unlocked, so one tap turns it on.
    menu.Tap("menu_dark_toggle");
    EXPECT_TRUE(levels.DarkMode()) << "the player's own dark mode";
}

TEST(MainScene, TheSettingsScreenOpensChangesTheSettingsAndCloses) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    Settings& settings = *Settings::Instance;
    engine::PreferenceStore& prefs = menu.host.Services().Prefs();
    auto* group = menu.Get<engine::CanvasGroup>("menu_settings_panel");
    EXPECT_EQ(menu.Scale("menu_settings_panel"), 0.0f) << "closed";
    EXPECT_EQ(group->alpha, 0.0f) << "and nothing of it drawn";
    menu.Tap("menu_settings_button");
    menu.Frame(20);
    EXPECT_FLOAT_EQ(menu.Scale("menu_settings_panel"), 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    struct Case {
        const char* slider;
        float value;
        std::function<bool()> applied;
    };
    const Case sliders[] = {
        {"menu_sensitivity", 2.5f, [&] { return settings.Sensitivity() == 2.5f; }},
        {"menu_sound", 0.25f, [&] { return settings.SoundVolume() == 0.25f; }},
        {"menu_music", 0.5f, [&] { return prefs.GetFloat("MusicVolume", 0) == 0.5f; }},
        {"menu_quality", 0, [&] { return menu.host.Renderer().Quality().QualityLevel() == 0; }},
        {"menu_quality", 2, [&] { return menu.host.Renderer().Quality().QualityLevel() == 2; }},
        {"menu_ads_volume", 0, [&] { return prefs.GetFloat("AdsVolume", 1) == 0.001f; }},
    };
    for (const Case& c : sliders) {
        // A slider's change reaches Settings as a finger's drag would: through its value-changed event.
        menu.Get<engine::Slider>(c.slider)->SetValue(c.value);
        EXPECT_TRUE(c.applied()) << c.slider << " = " << c.value;
    }
    menu.Tap("menu_vibration");
    EXPECT_EQ(prefs.GetInt("VibroEnabled", 1), 0);
    EXPECT_FALSE(menu.host.Platform().GetVibration().Enabled());

    engine::Localization& localization = menu.host.Services().Localization();
    EXPECT_EQ(menu.TextOf("menu_language_button_label"), "English");
    menu.Tap("menu_language_button");
    EXPECT_EQ(localization.CurrentLanguage(), "ru");
    EXPECT_EQ(menu.TextOf("menu_language_button_label"), "Русский");
    EXPECT_EQ(menu.TextOf("menu_play_label"), "Играть") << "fixed labels follow the language";
    menu.Frame(1);
    EXPECT_EQ(menu.TextOf("menu_quality_value"), "Высокая") << "the graphics level's name, in the language";
    EXPECT_EQ(menu.TextOf("menu_rules"), localization.Translate("difficulty_level_info/easy"));
    menu.Tap("menu_language_button");
    EXPECT_EQ(localization.CurrentLanguage(), "ar");
    EXPECT_TRUE(menu.Get<engine::Text>("menu_language_button_label")->rightToLeft);
    menu.Tap("menu_language_button");
    EXPECT_EQ(localization.CurrentLanguage(), "en");

    int announced = 0;
    auto subscription = Settings::ChangedAdsVolumeEvent.Subscribe([&] { ++announced; });
    menu.Tap("menu_settings_close");
    menu.Frame(20);
    EXPECT_EQ(announced, 1) << "the ads volume changed while the screen was open";
    EXPECT_EQ(menu.Scale("menu_settings_panel"), 0.0f);
    EXPECT_EQ(group->alpha, 0.0f);
    // Closed, it takes no touches: the dark-mode switch it covered answers again.
    menu.Tap("menu_dark_toggle");
    EXPECT_TRUE(DifficultyLevelManager::Instance->DarkMode());
}

TEST(MainScene, ThePopUpsOpenAndClose) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    // Rate us: a rating closes it and thanks the player; the thanks go away by themselves.
    menu.Tap("menu_rate_button");
    menu.Frame(20);
    EXPECT_TRUE(menu.Active("menu_rate_popup"));
    EXPECT_FLOAT_EQ(menu.Scale("menu_rate_popup"), 1.0f);
    menu.Tap("menu_rate_popup_star_3");
    EXPECT_TRUE(AnalyticsManager::Instance->IsRated());
    EXPECT_TRUE(menu.Active("menu_thanks_popup"));
    menu.Frame(20);
    EXPECT_FALSE(menu.Active("menu_rate_popup")) << "closed means switched off";
    menu.Frame(120);
    EXPECT_FALSE(menu.Active("menu_thanks_popup")) << "gone after its two seconds";
    // It opens again, and "later" closes it without a thanks.
    menu.Tap("menu_rate_button");
    menu.Frame(20);
    EXPECT_FLOAT_EQ(menu.Scale("menu_rate_popup"), 1.0f);
    menu.Tap("menu_rate_popup_later");
    menu.Frame(20);
    EXPECT_FALSE(menu.Active("menu_rate_popup"));
    EXPECT_FALSE(menu.Active("menu_thanks_popup"));
    // The game's own prompt (the analytics manager's, when it is time to
    // ask) shows a closed pop-up again.
    PopUpEnabler::Instance->ShowRateUsPopUp();
    menu.Frame(20);
    EXPECT_TRUE(menu.Active("menu_rate_popup"));
    EXPECT_FLOAT_EQ(menu.Scale("menu_rate_popup"), 1.0f);
    menu.Tap("menu_rate_popup_later");
    menu.Frame(20);

    PopUpEnabler::Instance->ShowAdsErrorPopUp();
    EXPECT_TRUE(menu.Active("menu_ads_error_popup"));
    menu.Frame(130);
    EXPECT_FALSE(menu.Active("menu_ads_error_popup"));

    // The ads countdown's bar runs out over its three seconds.
    menu.Object("menu_ads_info")->SetActive(true);
    menu.Frame(90);
    EXPECT_NEAR(menu.Scale("menu_ads_info_bar"), 0.5f, 0.05f);
    menu.Object("menu_ads_info")->SetActive(false);

    // The hidden developer button opens its panel; its ghost switch sets ghost mode.
    menu.Tap("menu_dev_button");
    menu.Frame(20);
    EXPECT_FLOAT_EQ(menu.Scale("menu_dev_panel"), 1.0f);
    menu.Tap("menu_dev_ghost");
    EXPECT_TRUE(DifficultyLevelManager::Instance->GhostMode());
    menu.Tap("menu_dev_items_toggle");
    EXPECT_TRUE(menu.Active("menu_dev_items"));
    menu.Tap("menu_dev_close");
    menu.Frame(20);
    EXPECT_EQ(menu.Scale("menu_dev_panel"), 0.0f);
}

// Play loads the level behind the loading screen (whatever level.json holds now); exit brings the menu back.
TEST(MainScene, PlayLoadsTheLevelAndExitReturnsToTheMenu) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    auto* listener = menu.Get<engine::AudioListener>("menu_camera");
    menu.Tap("menu_step_2");
    menu.Tap("menu_play");
    EXPECT_TRUE(menu.Logged("click_main_menu_playbutton"));
    EXPECT_TRUE(menu.Logged("start_new_game", "\"Normal\"")) << "the start carries the chosen level";
    EXPECT_FALSE(menu.Active("menu_canvas"));
    EXPECT_FALSE(listener->Enabled());
    EXPECT_TRUE(menu.FrameUntil([&] { return menu.host.Scenes().IsLoaded(GameLogic::LevelSceneIndex); }));
    EXPECT_TRUE(menu.FrameUntil([&] { return !menu.Active("menu_loading"); }));
    EXPECT_FALSE(menu.Active("menu_canvas"));
    EXPECT_TRUE(menu.Active("menu_overlay")) << "pop-ups and the ads countdown stay available in the game";

    // The static instances: the level's go with it, the menu's stay.
    struct Instance {
        const char* name;
        bool level;
        std::function<engine::Component*()> get;
    };
    const Instance instances[] = {
        {"Player", true, [] { return Player::Instance.Get(); }},
        {"CustomInputs", true, [] { return MyFPSController::CustomInputs::Instance.Get(); }},
        {"LevelLogic", true, [] { return LevelLogic::Instance.Get(); }},
        {"GameControll", true, [] { return GameControll::Instance.Get(); }},
        {"SoundManager", true, [] { return SoundManager::Instance.Get(); }},
        {"Settings", true, [] { return Settings::Instance.Get(); }},  // the level's own took over
        {"GameLogic", false, [] { return GameLogic::Instance.Get(); }},
        {"AnalyticsManager", false, [] { return AnalyticsManager::Instance.Get(); }},
        {"AdsMain", false, [] { return AdsMain::Agent.Get(); }},
        {"PopUpEnabler", false, [] { return PopUpEnabler::Instance.Get(); }},
        {"DifficultyLevelManager", false, [] { return DifficultyLevelManager::Instance.Get(); }},
    };
    for (const Instance& i : instances) EXPECT_NE(i.get(), nullptr) << i.name << " in the level";

    GameLogic::Instance->ExitToMainMenu();
    EXPECT_TRUE(menu.Active("menu_canvas"));
    EXPECT_TRUE(menu.FrameUntil([&] { return !menu.host.Scenes().IsLoaded(GameLogic::LevelSceneIndex); }));
    menu.Frame(2);
    EXPECT_TRUE(listener->Enabled());
    EXPECT_TRUE(listener->IsActiveListener());
    for (const Instance& i : instances)
        EXPECT_EQ(i.get() == nullptr, i.level) << i.name << (i.level ? " outlived the level" : " went with the level");
}

// Leaving the level during the three seconds that announce a paced
// interstitial: the exit kills every tween without completing it, so the
// announcement's own end never comes. The exit takes the panel down itself,
// and no ad follows in the menu.
TEST(MainScene, LeavingDuringTheAdCountdownTakesItsPanelDown) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    menu.Tap("menu_step_2");
    menu.Tap("menu_play");
    ASSERT_TRUE(menu.FrameUntil([&] { return menu.host.Scenes().IsLoaded(GameLogic::LevelSceneIndex); }));
    ASSERT_TRUE(menu.FrameUntil([&] { return !menu.Active("menu_loading"); }));
    auto* ads = sdk::ads::MediationManager::Instance();
    ASSERT_NE(ads, nullptr);
    if (ads->IsShowing()) ads->Close();  // the greeting interstitial, if one was ready
    // The pacing interval of real time passes in one frame (the game's own
    // time moves by at most a third of a second): an interstitial has
    // loaded, and the level's next second asks for it with the countdown.
    menu.host.Runtime().Frame(float(RemoteConfigVariables::IntervalInterstitialSeconds()) + 10.0f);
    ASSERT_TRUE(menu.FrameUntil([&] { return menu.Active("menu_ads_info"); }, 600)) << "no countdown began";

    GameLogic::Instance->ExitToMainMenu();
    EXPECT_TRUE(menu.FrameUntil([&] { return !menu.host.Scenes().IsLoaded(GameLogic::LevelSceneIndex); }));
    EXPECT_FALSE(menu.Active("menu_ads_info"));
    menu.Frame(int((AdsMain::CountdownSeconds + 1.0f) / kFrame));
    EXPECT_FALSE(menu.Active("menu_ads_info"));
    EXPECT_FALSE(ads->IsShowing()) << "the announced ad came in the menu";
}

// A full-screen ad takes the game to the background, as on a phone: under an
// open interstitial the house stands still (the enemy does not walk, game
// time does not pass) while the ad's own clock runs; closing it lets the
// house go on. The game's time scale is never touched, so an ad over the
// pause panel leaves the game paused when it closes.
TEST(MainScene, AFullScreenAdStopsTheHouseAndLeavesTheTimeScaleAlone) {
    using Reason = engine::Runtime::BackgroundReason;
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    engine::Runtime& rt = menu.host.Runtime();
    menu.Tap("menu_step_2");
    menu.Tap("menu_play");
    ASSERT_TRUE(menu.FrameUntil([&] { return menu.host.Scenes().IsLoaded(GameLogic::LevelSceneIndex); }));
    ASSERT_TRUE(menu.FrameUntil([&] { return !menu.Active("menu_loading"); }));
    auto* ads = sdk::ads::MediationManager::Instance();
    ASSERT_NE(ads, nullptr);
    if (ads->IsShowing()) ads->Close();
    engine::SceneObject* enemy = menu.Object("enemy");
    ASSERT_NE(enemy, nullptr);
    // An interstitial loads on real time; the house barely moves meanwhile.
    const auto showAd = [&] {
        for (int i = 0; i < 10 && !ads->IsReady(sdk::ads::AdType::Interstitial); ++i) {
            rt.Frame(30.0f);
            menu.Frame(2);
        }
        if (!ads->IsReady(sdk::ads::AdType::Interstitial)) return false;
        AdsMain::Agent->ShowInterstitialAd();
        menu.Frame(2);
        return ads->IsShowing() && rt.HasBackgroundReason(Reason::FullScreenAd);
    };
    ASSERT_TRUE(menu.FrameUntil([&] { return enemy->GetComponent<Enemy>()->Magnitude() > 0.5f; }, 600))
        << "the enemy is walking";
    ASSERT_TRUE(showAd());

    const Vec3 at = enemy->Transform().Position();
    const double gameTime = rt.Time().TimeSinceStart(), realTime = rt.Time().UnscaledTimeSinceStart();
    menu.Frame(120);
    EXPECT_LT(glm::distance(enemy->Transform().Position(), at), 1e-4f) << "the enemy walked on under the ad";
    EXPECT_EQ(rt.Time().TimeSinceStart(), gameTime);
    EXPECT_NEAR(rt.Time().UnscaledTimeSinceStart() - realTime, 2.0, 0.05);
    EXPECT_EQ(rt.Time().TimeScale(), 1.0f);
    ASSERT_TRUE(menu.FrameUntil([&] { return ads->IsCloseEnabled(); }, 600));
    ads->Close();
    menu.Frame(2);
    EXPECT_FALSE(rt.HasBackgroundReason(Reason::FullScreenAd));
    menu.Frame(60);
    EXPECT_GT(rt.Time().TimeSinceStart(), gameTime + 0.9) << "the house goes on";

    // Over the pause panel: paused before, paused after.
    menu.Tap("hud_pause_button");
    ASSERT_EQ(rt.Time().TimeScale(), 0.0f);
    ASSERT_TRUE(showAd());
    ASSERT_TRUE(menu.FrameUntil([&] { return ads->IsCloseEnabled(); }, 600));
    ads->Close();
    menu.Frame(2);
    EXPECT_FALSE(rt.HasBackgroundReason(Reason::FullScreenAd));
    EXPECT_EQ(rt.Time().TimeScale(), 0.0f);
    EXPECT_TRUE(menu.Active("hud_pause_panel"));
    menu.Tap("hud_pause_resume_button");
    EXPECT_EQ(rt.Time().TimeScale(), 1.0f);
}

TEST(MainScene, RendersInAWindow) {
    Menu menu(true);
    // Tested before `loaded`, so a machine that cannot open a window or create the GL context
    // skips the test.
    if (menu.host.IsHeadless() || !menu.host.Renderer().HasGl()) GTEST_SKIP() << "no display or no GL 3.3";
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    ASSERT_TRUE(menu.host.Run(5));
    const engine::Bitmap pixels = menu.host.Renderer().Server().ReadPixels();
    ASSERT_FALSE(pixels.Empty());
    // A picture of one single colour would mean that nothing of the menu was drawn.
    EXPECT_FALSE(pixels.IsUniform());
}

namespace {

// The overlay text the renderer would draw for the Text of `id` this frame.
const engine::OverlayText* DrawnText(Menu& menu, engine::OverlayList& overlay, const std::string& id) {
    menu.host.Ui().Layout();
    menu.host.Renderer().BuildOverlay(overlay);
    const engine::UiSystem::Element* element = nullptr;
    for (const auto& e : menu.host.Ui().Elements())
        if (&e.graphic->Owner() == menu.Object(id)) element = &e;
    if (!element) return nullptr;
    for (const engine::OverlayText& t : overlay.Texts())
        if (t.box.x == element->rect.x && t.box.y == element->rect.y && t.text == menu.TextOf(id)) return &t;
    return nullptr;
}

engine::Rect RectOf(Menu& menu, const std::string& id) {
    return menu.Get<engine::RectTransform>(id)->WorldRect();
}

const char* const kSettingsLabels[] = {
    "menu_quality_label", "menu_music_label",     "menu_sound_label",    "menu_sensitivity_label",
    "menu_ads_volume_label", "menu_vibration_label", "menu_language_label", "menu_settings_title",
    "menu_settings_close_label", "menu_quality_value",
};

}  // namespace

// At every window size every settings label shows on one line in every
// language, shrunk where its translation is too long, never broken inside a
// word (glyph widths do not scale exactly with the window: at 1920 x 1080
// "Громкость рекламы" once wrapped onto two lines where it fitted one at
// 1280 x 720).
TEST(MainScene, SettingsLabelsFitOnOneLineInEveryLanguage) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    menu.Tap("menu_settings_button");
    menu.Frame(20);
    engine::FontLibrary fonts;
    engine::TextLayout layout;
    bool shrunk = false;
    for (const Vec2 screen : {Vec2(800, 600), Vec2(1200, 500), Vec2(1280, 720), Vec2(1920, 1080)}) {
        menu.host.Ui().SetScreenSize(screen);
        const std::string at = " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        for (const char* language : {"en", "ru", "ar"}) {
            menu.host.Services().Localization().SetLanguage(language);
            menu.Frame(1);
            for (const char* id : kSettingsLabels) {
                engine::OverlayList overlay;
                const engine::OverlayText* t = DrawnText(menu, overlay, id);
                ASSERT_NE(t, nullptr) << id << " in " << language << at;
                const auto a = layout.Arrange(fonts.Stack(t->font), t->text, t->box.Size(), t->style);
                EXPECT_EQ(a.lines.size(), 1u) << id << " in " << language << at << ": " << t->text;
                EXPECT_FALSE(a.brokeInsideWord) << id << " in " << language << at;
                EXPECT_LE(a.lines[0].width, t->box.width + 0.5f) << id << " in " << language << at;
                shrunk = shrunk || a.pixelSize < static_cast<int>(t->style.fontSize);
            }
        }
    }
    EXPECT_TRUE(shrunk) << "some Russian label needs best fit (\"Чувствительность\")";
}

// In Arabic the settings rows are mirrored: the label on the right, the
// control on the left, the slider filling from the right, left-aligned text
// aligned right; centred elements stay. A language switch re-lays out at once.
TEST(MainScene, ArabicMirrorsTheSettingsRows) {
    Menu menu;
    ASSERT_TRUE(menu.loaded) << Errors(menu.log);
    menu.Tap("menu_settings_button");
    menu.Frame(20);
    engine::Localization& localization = menu.host.Services().Localization();
    menu.Get<engine::Slider>("menu_music")->SetValue(0.25f);
    struct Rects {
        engine::Rect label, slider, fill, languageLabel, languageButton, title, dialog;
    };
    auto take = [&] {
        return Rects{RectOf(menu, "menu_music_label"),    RectOf(menu, "menu_music"),
                     RectOf(menu, "menu_music_fill"),     RectOf(menu, "menu_language_label"),
                     RectOf(menu, "menu_language_button"), RectOf(menu, "menu_settings_title"),
                     RectOf(menu, "menu_settings_dialog")};
    };
    const Rects en = take();
    EXPECT_LT(en.label.XMax(), en.slider.x + 1.0f) << "left to right: the label, then the slider";
    EXPECT_NEAR(en.fill.x, en.slider.x, 1.0f);

    localization.SetLanguage("ar");
    const Rects ar = take();  // no frame between: the layout follows the language at once
    const float mid = ar.dialog.Center().x;
    auto mirroredX = [&](const engine::Rect& r) { return 2.0f * mid - r.XMax(); };
    struct Case {
        const char* what;
        engine::Rect english, arabic;
    };
    for (const Case& c : {Case{"label", en.label, ar.label}, Case{"slider", en.slider, ar.slider},
                          Case{"language label", en.languageLabel, ar.languageLabel},
                          Case{"language button", en.languageButton, ar.languageButton},
                          Case{"title", en.title, ar.title}}) {
        EXPECT_NEAR(c.arabic.x, mirroredX(c.english), 1.0f) << c.what << " mirrored about the dialog's centre";
        EXPECT_NEAR(c.arabic.y, c.english.y, 0.01f) << c.what;
        EXPECT_NEAR(c.arabic.width, c.english.width, 0.01f) << c.what;
    }
    EXPECT_GT(ar.label.x, ar.slider.XMax() - 1.0f) << "the label on the right of its slider";
    EXPECT_GT(ar.languageLabel.x, ar.languageButton.XMax()) << "the language button on the left";
    EXPECT_NEAR(ar.title.x, en.title.x, 0.01f) << "a centred title stays";
    EXPECT_NEAR(ar.fill.XMax(), ar.slider.XMax(), 1.0f) << "the fill grows from the right";
    EXPECT_NEAR(ar.fill.width, en.fill.width, 1.0f);

    // A finger near the right end of the track sets a small value.
    auto* music = menu.Get<engine::Slider>("menu_music");
    const Vec2 nearRight{ar.slider.XMax() - ar.slider.width * 0.1f, ar.slider.Center().y};
    menu.host.Ui().PointerDown(41, engine::PointerButton::Left, nearRight);
    menu.host.Ui().PointerUp(41, engine::PointerButton::Left, nearRight);
    menu.Frame(2);
    EXPECT_LT(music->NormalizedValue(), 0.3f);

    engine::OverlayList overlay;
    const engine::OverlayText* label = DrawnText(menu, overlay, "menu_music_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->style.alignment, engine::TextAnchor::MiddleRight) << "a left-aligned label aligns right";
    EXPECT_TRUE(label->style.rightToLeft);

    localization.SetLanguage("en");
    EXPECT_NEAR(RectOf(menu, "menu_music_label").x, en.label.x, 0.01f) << "and back at once";
}
