// The game in a real window (the suite runs under a virtual X server): it
// starts in the menu, draws it, and mouse clicks posted to the window's event
// queue (the path a desktop player's mouse takes) answer the ad consent
// question and start a game; the house loads and draws behind the HUD. The
// frames read back from the renderer (menu, house, HUD with the interaction
// prompt, the house in dark mode with the flashlight on) are real pictures
// and differ from each other.
//
// With SHUTIN_SCREENSHOT_DIR set, the four frames are written there as
// menu.png, house.png, hud.png and dark.png (docs/screenshots holds a set).
#include <gtest/gtest.h>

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
