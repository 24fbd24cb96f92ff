// The game in a real window (the suite runs under a virtual X server): it
// starts in the menu, draws it, and mouse clicks posted to the window's event
// queue (the path a desktop player's mouse takes) answer the ad consent
// question and start a game; the house loads and draws behind the HUD. The
// frames read back from the renderer (menu, house, HUD with the interaction
// prompt, the house in dark mode with the flashlight on) are real pictures
// and differ from each other. A game paused by a minimised window while the
// house fades in from black shows its pause panel over the fade, and resumes.
//
// With SHUTIN_SCREENSHOT_DIR set, the four frames are written there as
// menu.png, house.png, hud.png and dark.png (docs/screenshots holds a set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Bitmap.h"
#include "game/flow/DifficultyLevelManager.h"
#include "tests/app/WindowedGame.h"

namespace {

using windowtest::WindowedGame;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Mean absolute difference of two frames per channel (0..255).
double MeanDifference(const engine::Bitmap& a, const engine::Bitmap& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    return sum / double(a.rgba.size() / 4 * 3);
}

// Mean brightness (0..255) of the frame's top band, left of the pause button:
// the ceiling, outside the flashlight's cone when the player looks ahead.
double TopBandBrightness(const engine::Bitmap& frame) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < frame.height / 6; ++y)
        for (int x = 0; x < frame.width * 4 / 5; ++x, ++n) {
            const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
            sum += (frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2]) / 3.0;
        }
    return n ? sum / n : 0;
}

}  // namespace

TEST(Window, TheGameStartsInTheMenuAndAClickOnPlayLoadsTheHouse) {
    WindowedGame game;
    if (!game.started) GTEST_SKIP() << "no display or no OpenGL 3.3 window";

    // The menu, and the consent question of a first run, answered by a click.
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("AdConsent"); }, 10));
    ASSERT_TRUE(game.Click("AdConsentDecline"));
    game.Frames(10);
    ASSERT_TRUE(game.Active("menu_canvas"));
    EXPECT_EQ(game.host.Renderer().OutputWidth(), kWidth);
    const engine::Bitmap menu = game.Shot("menu");
    ASSERT_FALSE(menu.Empty());
    EXPECT_EQ(menu.width, kWidth);
    EXPECT_EQ(menu.height, kHeight);
    EXPECT_FALSE(menu.IsUniform());

    game.Play();
    if (HasFatalFailure()) return;
    const engine::Bitmap house = game.Shot("house");
    EXPECT_FALSE(house.IsUniform());

    // The HUD at work: a walk up to the table ahead and a look down at the
    // brick on it bring up the interaction button with the brick's name.
    ASSERT_TRUE(game.Drag("hud_look_field", 33, 0, 15));
    ASSERT_TRUE(game.Stick(0, 0.5f, 78));
    game.Frames(30);
    ASSERT_TRUE(game.Drag("hud_look_field", 7, 167, 15));
    ASSERT_TRUE(game.Drag("hud_look_field", 0, 166, 15));
    game.Frames(12);
    EXPECT_TRUE(game.Active("hud_interact_label"));
    const engine::Bitmap hud = game.Shot("hud");
    EXPECT_FALSE(hud.IsUniform());

    // Back to the menu through the pause panel; dark mode on; a second game.
    ASSERT_TRUE(game.Click("hud_pause_button"));
    ASSERT_TRUE(game.Active("hud_pause_panel"));
    ASSERT_TRUE(game.Click("hud_pause_exit_button"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("menu_canvas") && !game.Find("level_logic"); }, 10));
    ASSERT_TRUE(game.Click("menu_dark_toggle"));
    ASSERT_NE(DifficultyLevelManager::Instance, nullptr);
    EXPECT_TRUE(DifficultyLevelManager::Instance->DarkMode());
    game.Play();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(game.Active("player_flashlight"));
    const engine::Bitmap dark = game.Shot("dark");
    EXPECT_FALSE(dark.IsUniform());
    // Dark mode puts the lamps out: away from the flashlight the house is black.
    EXPECT_LT(TopBandBrightness(dark), TopBandBrightness(house) / 2) << "dark mode did not darken the house";

    struct Pair {
        const char* what;
        const engine::Bitmap& a;
        const engine::Bitmap& b;
    };
    const Pair pairs[] = {{"menu / house", menu, house}, {"menu / hud", menu, hud}, {"menu / dark", menu, dark},
                          {"house / hud", house, hud},   {"house / dark", house, dark}, {"hud / dark", hud, dark}};
    for (const Pair& p : pairs) EXPECT_GT(MeanDifference(p.a, p.b), 2.0) << p.what;
}

// Paused while the house still fades in from black (the window minimised
// and restored then, or a press of the pause button at once): the
// pause panel is drawn over the fade, which stands still while the game is
// paused, so its words read and its Resume button takes the click.
TEST(Window, PausedDuringTheFadeInThePausePanelReadsAndResumes) {
    WindowedGame game;
    if (!game.started) GTEST_SKIP() << "no display or no OpenGL 3.3 window";
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("AdConsent"); }, 10));
    ASSERT_TRUE(game.Click("AdConsentDecline"));
    game.Frames(10);
    ASSERT_TRUE(game.Click("menu_play"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("level_logic") && !game.Active("menu_loading"); }, 20));
    game.RunUntil([&] { return game.Active("AdHouseAd"); }, 0.2);
    if (game.Active("AdHouseAd")) {
        ASSERT_TRUE(game.RunUntil([&] { return game.CloseEnabled(); }, 10));
        ASSERT_TRUE(game.Click("AdClose"));
    }
    engine::SceneObject* fade = game.Find("hud_fade_screen");
    auto* group = fade ? fade->GetComponent<engine::CanvasGroup>() : nullptr;
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->alpha, 0.5f) << "the fade from black is still under way";

    // Minimised and restored, as the window manager tells the platform:
    // the application pauses, and the game with it.
    game.host.Runtime().SetBackgroundReason(engine::Runtime::BackgroundReason::Minimised, true);
    game.Frames(5);
    game.host.Runtime().SetBackgroundReason(engine::Runtime::BackgroundReason::Minimised, false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Active("hud_pause_panel"); }, 2));
    game.Frames(30);
    EXPECT_GT(group->alpha, 0.5f) << "the fade stands still while paused";
    // The title's words are white on the black panel: its brightest pixel
    // is near white unless something dark is drawn over it.
    const engine::Bitmap frame = game.host.Renderer().Server().ReadPixels();
    engine::SceneObject* title = game.Find("hud_pause_title");
    ASSERT_TRUE(title && !frame.Empty());
    const engine::Rect box = title->GetComponent<engine::RectTransform>()->WorldRect();
    int brightest = 0;
    for (int y = int(box.y); y < int(box.YMax()); ++y)
        for (int x = int(box.x); x < int(box.XMax()); ++x) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            // The frame's rows run from the top; the layout's from the bottom.
            const size_t i = (size_t(frame.height - 1 - y) * size_t(frame.width) + size_t(x)) * 4;
            brightest = std::max(brightest, (frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2]) / 3);
        }
    EXPECT_GT(brightest, 200) << "the pause panel's title is dimmed by what is drawn over it";

    ASSERT_TRUE(game.Click("hud_pause_resume_button"));
    EXPECT_TRUE(game.RunUntil([&] { return !game.Active("hud_pause_panel"); }, 2)) << "Resume took the click";
    // Paused again at once with the pause button, the fade still running.
    ASSERT_GT(group->alpha, 0.2f);
    ASSERT_TRUE(game.Click("hud_pause_button"));
    EXPECT_TRUE(game.RunUntil([&] { return game.Active("hud_pause_panel"); }, 2)) << "the pause button took the click";
    ASSERT_TRUE(game.Click("hud_pause_resume_button"));
    EXPECT_TRUE(game.RunUntil([&] { return game.LevelReady(); }, 5)) << "the fade lifts once resumed";
}
