// Every screen of the game laid out in a real window at 800x600, 1200x500,
// 1280x720 and 1920x1080, and in the short windows 800x450 and 1920x480 (a
// wide one where the banner takes a sixth of the height), in English,
// Russian and Arabic: the menu, the settings, their controls and brightness
// screens, the quit and rate-us questions, the HUD, the gotcha, pause and
// end panels, and what the ads put on screen (the consent question, the
// banner, the house ad, the countdown panel, the ads error pop-up), the
// pop-ups with the banner up. In each, the layout check (LayoutCheck.h)
// finds no clipped text, no crossing controls or texts, nothing reading
// through a panel and nothing under the banner; the ads overlay scales as
// the game's canvases do.
//
// Each state is set up once and then shown at every size and language (a
// resize is a few frames; a language switch lays out at once), so the test
// stays short. With SHUTIN_SCREENSHOT_DIR set it writes the pictures of
// docs/screenshots: <state>_<language>_<size>.png for the sizes and
// languages each state lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/Settings.h"
#include "game/ui/PopUpEnabler.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/MediationManager.h"
#include "tests/app/LayoutCheck.h"
#include "tests/app/WindowedGame.h"

namespace {

using windowtest::WindowedGame;

struct Size {
    int width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{800, 600}, {1200, 500}, {1280, 720}, {1920, 1080}, {800, 450}, {1920, 480}};
const char* const kLanguages[] = {"en", "ru", "ar"};

// Which pictures a state leaves in SHUTIN_SCREENSHOT_DIR.
enum class Shots {
    Everywhere,  // every language at 800x600 and 1920x1080, English at 1200x500
    English,     // English at 800x600 and 1200x500
};
bool WantShot(Shots shots, const Size& size, const std::string& language) {
    const bool small = size.width == 800, low = size.width == 1200, large = size.width == 1920;
    if (shots == Shots::Everywhere) return small || large || (low && language == "en");
    return language == "en" && (small || low);
}

class Layouts {
public:
    explicit Layouts(WindowedGame& game) : _game(game) {}

    // Shows the current state at every size in every language; `prepare`
    // runs after each resize (a pop-up shown again), `canvas` is the game
    // canvas the overlay must scale with.
    void Check(const std::string& state, Shots shots, const std::string& canvas,
               const std::function<void()>& prepare = {}) {
        for (const Size& size : kSizes) {
            ASSERT_TRUE(_game.Resize(size.width, size.height)) << state << " at " << size.Name();
            if (prepare) prepare();
            ExpectOverlayScalesWith(canvas, state + " at " + size.Name());
            for (const char* language : kLanguages) {
                SetLanguage(language);
                _game.Frames(1);  // what follows the language in LateUpdate (level names)
                const std::string where = state + " in " + language + " at " + size.Name();
                for (const std::string& fault : Faults()) ADD_FAILURE() << where << ": " << fault;
                if (WantShot(shots, size, language)) _game.Shot(state + "_" + language + "_" + size.Name());
            }
        }
        SetLanguage("en");
        // Back to the smallest window, where the frames that follow cost least.
        ASSERT_TRUE(_game.Resize(kSizes[0].width, kSizes[0].height));
    }

private:
    // As the settings' language button sets it (its own label follows).
    void SetLanguage(const char* code) {
        if (Settings* settings = Settings::Instance.Get()) settings->OnChangedLanguage(code);
        else _game.host.Services().Localization().SetLanguage(code);
    }

    std::vector<std::string> Faults() {
        engine::UiSystem& ui = _game.host.Ui();
        ui.Layout();
        engine::OverlayList overlay;
        _game.host.Renderer().BuildOverlay(overlay);
        const sdk::ads::AdOverlay* ads = sdk::ads::AdOverlay::Of(_game.host.Runtime());
        return layoutcheck::Faults(ui, overlay, _fonts, _layout, ads ? ads->Banner() : nullptr);
    }

    void ExpectOverlayScalesWith(const std::string& canvasId, const std::string& where) {
        const sdk::ads::AdOverlay* ads = sdk::ads::AdOverlay::Of(_game.host.Runtime());
        engine::SceneObject* object = _game.Find(canvasId);
        const auto* canvas = object ? object->GetComponent<engine::Canvas>() : nullptr;
        ASSERT_TRUE(ads && canvas) << where;
        EXPECT_FLOAT_EQ(ads->OverlayCanvas()->ScaleFactor(), canvas->ScaleFactor()) << where;
    }

    WindowedGame& _game;
    engine::FontLibrary _fonts;
    engine::TextLayout _layout;
};

sdk::ads::MediationManager* Ads() { return sdk::ads::MediationManager::Instance(); }

// The brightness screen's point: its symbol (the cross in front of the menu
// camera) shows whole between the screen's top and bottom bands.
void ExpectSymbolBetweenTheBands(WindowedGame& game, const std::string& where) {
    engine::SceneObject* camera = game.Find("menu_camera");
    engine::SceneObject* target = game.Find("menu_brightness_target");
    engine::SceneObject* bar = game.Find("menu_brightness_bar_v");
    engine::SceneObject* top = game.Find("menu_brightness_top");
    engine::SceneObject* bottom = game.Find("menu_brightness_bottom");
    ASSERT_TRUE(camera && target && bar && top && bottom) << where;
    const auto* lens = camera->GetComponent<engine::Camera>();
    ASSERT_NE(lens, nullptr) << where;
    // The cross is the camera's child: its place is in the camera's space.
    const float z = target->Transform().LocalPosition().z;
    const float y = target->Transform().LocalPosition().y + bar->Transform().LocalPosition().y;
    const float half = bar->Transform().LocalScale().y * 0.5f;
    const float height = game.host.Ui().ScreenSize().y;
    const std::string at = where + " at " + std::to_string(int(game.host.Ui().ScreenSize().x)) + "x" +
                           std::to_string(int(height));
    const float tangent = std::tan(lens->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    auto screenY = [&](float up) { return height * 0.5f * (1.0f + up / (z * tangent)); };
    const float crossLow = screenY(y - half), crossHigh = screenY(y + half);
    game.host.Ui().Layout();
    const engine::Rect topBand = top->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Rect bottomBand = bottom->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_GE(topBand.y, crossHigh) << at << ": the top band covers the symbol";
    EXPECT_LE(bottomBand.YMax(), crossLow) << at << ": the bottom band covers the symbol";
}

}  // namespace

TEST(WindowLayout, TheMenuAndWhatTheAdsShowFitEverySizeAndLanguage) {
    WindowedGame game;
    if (!game.started) GTEST_SKIP() << "no display or no OpenGL 3.3 window";
    Layouts layouts(game);

    ASSERT_TRUE(game.RunUntil([&] { return game.Active("AdConsent"); }, 10));
    layouts.Check("consent", Shots::English, "menu_canvas");
    ASSERT_TRUE(game.Click("AdConsentDecline"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("AdBanner"); }, 10)) << "the menu's banner";
    layouts.Check("menu", Shots::Everywhere, "menu_canvas");

    ASSERT_TRUE(game.Click("menu_settings_button"));
    game.Frames(20);
    layouts.Check("settings", Shots::Everywhere, "menu_canvas");
    // The first start's brightness screen, as the settings open it again.
    ASSERT_TRUE(game.Click("menu_brightness_button"));
    game.Frames(2);
    ASSERT_TRUE(game.Active("menu_brightness_panel") && game.Active("AdBanner"));
    layouts.Check("brightness", Shots::English, "menu_brightness_canvas",
                  [&] { ExpectSymbolBetweenTheBands(game, "brightness"); });
    ASSERT_TRUE(game.Click("menu_brightness_done"));
    game.Frames(2);
    ASSERT_FALSE(game.Active("menu_brightness_panel"));
    ASSERT_TRUE(game.Click("menu_controls_button"));
    game.Frames(20);
    layouts.Check("controls", Shots::English, "menu_canvas");
    ASSERT_TRUE(game.Click("menu_controls_close"));
    game.Frames(20);
    ASSERT_TRUE(game.Click("menu_settings_close"));
    game.Frames(20);

    // The menu's other questions: quit (the desktop's) and rate us.
    ASSERT_TRUE(game.Click("menu_quit"));
    game.Frames(20);
    layouts.Check("quit", Shots::English, "menu_canvas");
    ASSERT_TRUE(game.Click("menu_quit_no"));
    game.Frames(20);
    ASSERT_TRUE(game.Click("menu_rate_button"));
    game.Frames(20);
    ASSERT_TRUE(game.Active("menu_rate_popup") && game.Active("AdBanner"));
    layouts.Check("rate_us", Shots::English, "menu_overlay");
    ASSERT_TRUE(game.Click("menu_rate_popup_later"));
    game.Frames(20);

    // The pop-up grows in a quarter of a second and shrinks from 1.75 s:
    // shown afresh at each size (the enabler leaves a shown one be).
    layouts.Check("ads_error", Shots::English, "menu_overlay", [&] {
        ASSERT_TRUE(PopUpEnabler::Instance);
        if (engine::SceneObject* shown = game.Find("menu_ads_error_popup")) shown->SetActive(false);
        PopUpEnabler::Instance->ShowAdsErrorPopUp();
        game.Frames(20);
        ASSERT_TRUE(game.Active("menu_ads_error_popup") && game.Active("AdBanner"));
    });

    ASSERT_TRUE(game.RunUntil([&] { return !game.Active("menu_ads_error_popup"); }, 3));
    engine::SceneObject* countdown = game.Find("menu_ads_info");
    ASSERT_NE(countdown, nullptr);
    countdown->SetActive(true);
    game.Frames(2);
    layouts.Check("ad_countdown", Shots::English, "menu_overlay");
    countdown->SetActive(false);

    ASSERT_TRUE(game.RunUntil([&] { return Ads() && Ads()->IsReady(sdk::ads::AdType::Interstitial); }, 10));
    ASSERT_TRUE(Ads()->Show(sdk::ads::AdType::Interstitial, "layout"));
    game.Frames(2);
    ASSERT_TRUE(game.Active("AdHouseAd"));
    layouts.Check("house_ad", Shots::English, "menu_canvas");
    ASSERT_TRUE(game.RunUntil([&] { return game.CloseEnabled(); }, 10));
    ASSERT_TRUE(game.Click("AdClose"));
    EXPECT_FALSE(game.Active("AdHouseAd"));
}

TEST(WindowLayout, TheHudAndItsPanelsFitEverySizeAndLanguage) {
    WindowedGame game;
    if (!game.started) GTEST_SKIP() << "no display or no OpenGL 3.3 window";
    Layouts layouts(game);
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("AdConsent"); }, 10));
    ASSERT_TRUE(game.Click("AdConsentDecline"));
    game.Play();
    if (HasFatalFailure()) return;

    // A first start: the tutorial's first line is up.
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("hud_tutorial_line_1_view"); }, 5));
    layouts.Check("hud", Shots::Everywhere, "hud_canvas");

    engine::SceneObject* countdown = game.Find("menu_ads_info");
    ASSERT_NE(countdown, nullptr);
    countdown->SetActive(true);
    game.Frames(2);
    layouts.Check("hud_ad_countdown", Shots::English, "hud_canvas");
    countdown->SetActive(false);

    // A catch that costs a life: the gotcha panel over the HUD, shown again at each size.
    layouts.Check("gotcha", Shots::English, "hud_canvas", [&] {
        engine::SceneObject* gotcha = game.Find("hud_gotcha_panel");
        ASSERT_NE(gotcha, nullptr);
        gotcha->SetActive(false);
        gotcha->SetActive(true);
        game.Frames(20);
    });
    ASSERT_TRUE(game.RunUntil([&] { return !game.Active("hud_gotcha_panel"); }, 3));

    ASSERT_TRUE(game.Click("hud_pause_button"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("hud_pause_panel") && game.Active("AdBanner"); }, 5))
        << "the pause panel, with the banner";
    layouts.Check("pause", Shots::Everywhere, "hud_canvas");
    ASSERT_TRUE(game.Click("hud_pause_resume_button"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Active("hud_pause_panel"); }, 5));

    // The end panels as the level logic shows them; their exit button comes after 1.5 s.
    for (const char* panel : {"hud_game_over_panel", "hud_win_panel"}) {
        engine::SceneObject* end = game.Find(panel);
        ASSERT_NE(end, nullptr);
        end->SetActive(true);
        const std::string exit = std::string(panel) + "_exit_button";
        ASSERT_TRUE(game.RunUntil([&] { return game.Active(exit); }, 3)) << panel;
        layouts.Check(std::string(panel).substr(4), Shots::English, "hud_canvas");
        end->SetActive(false);
        game.Frames(2);
    }
}
