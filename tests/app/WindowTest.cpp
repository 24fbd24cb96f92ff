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

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/GameHost.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderServer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/DifficultyLevelManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The game in a window, driven at a fixed 1/60 s step so that the runs are
// the same whatever the machine's speed; every frame is drawn and presented.
class WindowedGame {
public:
    WindowedGame() : _data(fs::temp_directory_path() / ("shutin-window-" + std::to_string(::getpid()))) {
        fs::remove_all(_data);
        {
            // The mouse here plays a finger (drags on the look field): the
            // setting that keeps the pointer free in the level.
            engine::DataDirectory::Ensure(_data);
            engine::PreferenceStore(_data).SetInt(engine::DesktopControls::CapturePreference, 0);
        }
        engine::Random::Seed(7);
        app::HostSettings s;
        s.headless = false;
        s.width = kWidth;
        s.height = kHeight;
        s.dataDirectory = _data;
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        started = host.Start(s) && !host.IsHeadless() && host.LoadScene(0);
    }
    ~WindowedGame() {
        std::error_code ec;
        fs::remove_all(_data, ec);
    }

    engine::SceneObject* Find(const std::string& idOrName) {
        if (engine::SceneObject* o = host.Scenes().FindById(idOrName)) return o;
        return host.Runtime().FindObject(idOrName);
    }
    bool Active(const std::string& id) {
        engine::SceneObject* o = Find(id);
        return o && o->ActiveInHierarchy();
    }

    void Frames(int64_t n) { engine::FixedStepDriver(host.Runtime()).Run(n); }
    // Runs frames until `until` holds; false after `seconds` of frames.
    bool RunUntil(const std::function<bool()>& until, double seconds) {
        engine::FixedStepDriver driver(host.Runtime());
        driver.RunFor(seconds, until);
        return until();
    }

    // Mouse events in window coordinates (origin top left), as SDL delivers them.
    static void PostButton(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(std::lround(x));
        e.button.y = int(std::lround(y));
        SDL_PushEvent(&e);
    }
    static void PostMotion(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = int(std::lround(x));
        e.motion.y = int(std::lround(y));
        SDL_PushEvent(&e);
    }
    // The centre of a UI element in window coordinates.
    bool CentreOf(const std::string& id, float& x, float& y) {
        engine::SceneObject* o = Find(id);
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return false;
        const engine::Vec2 c = rect->WorldRect().Center();  // screen pixels, origin bottom left
        x = c.x;
        y = float(kHeight) - c.y;
        return true;
    }
    // A click on the element's centre: down in one frame, up in the next.
    bool Click(const std::string& id) {
        float x = 0, y = 0;
        if (!CentreOf(id, x, y)) return false;
        PostMotion(x, y);
        PostButton(SDL_MOUSEBUTTONDOWN, x, y);
        Frames(1);
        PostButton(SDL_MOUSEBUTTONUP, x, y);
        Frames(2);
        return true;
    }
    // A drag from the element's centre by (dx, dy) window pixels over `frames` frames.
    bool Drag(const std::string& id, float dx, float dy, int frames) {
        float x = 0, y = 0;
        if (!CentreOf(id, x, y)) return false;
        PostMotion(x, y);
        PostButton(SDL_MOUSEBUTTONDOWN, x, y);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            PostMotion(x + dx * float(i) / float(frames), y + dy * float(i) / float(frames));
            Frames(1);
        }
        PostButton(SDL_MOUSEBUTTONUP, x + dx, y + dy);
        Frames(2);
        return true;
    }
    // The joystick held at `deflection` (-1..1 each; y up) for `frames` frames.
    bool Stick(float deflectionX, float deflectionY, int frames) {
        float x = 0, y = 0;
        if (!CentreOf("hud_joystick", x, y)) return false;
        auto* rect = Find("hud_joystick")->GetComponent<engine::RectTransform>();
        const engine::Vec2 half = rect->WorldRect().Size() * 0.5f;
        PostMotion(x, y);
        PostButton(SDL_MOUSEBUTTONDOWN, x, y);
        PostMotion(x + deflectionX * half.x, y - deflectionY * half.y);
        Frames(frames);
        PostButton(SDL_MOUSEBUTTONUP, x + deflectionX * half.x, y - deflectionY * half.y);
        Frames(2);
        return true;
    }

    // The level is in and its fade from black no longer takes the touches.
    bool LevelReady() {
        engine::SceneObject* fade = Find("hud_fade_screen");
        auto* group = fade ? fade->GetComponent<engine::CanvasGroup>() : nullptr;
        return Find("level_logic") && !Active("menu_loading") && group && group->alpha == 0.0f &&
               !group->blocksRaycasts;
    }
    bool CloseEnabled() {
        engine::SceneObject* close = Find("AdClose");
        auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable;
    }
    // Starts a game from the menu with a click on the play button and waits
    // for the house; an interstitial that may follow the loading is closed.
    void Play() {
        ASSERT_TRUE(Click("menu_play"));
        ASSERT_FALSE(Active("menu_canvas")) << "the click reached the play button";
        ASSERT_TRUE(RunUntil([&] { return Find("level_logic") && !Active("menu_loading"); }, 20))
            << "the house did not load";
        // The interstitial, when one is ready, shows as the loading screen
        // goes; the house (and its fade from black) stands still under it.
        RunUntil([&] { return Active("AdHouseAd"); }, 0.2);
        if (Active("AdHouseAd")) {
            ASSERT_TRUE(RunUntil([&] { return CloseEnabled(); }, 10));
            ASSERT_TRUE(Click("AdClose"));
        }
        ASSERT_TRUE(RunUntil([&] { return LevelReady(); }, 20)) << "the fade from black did not lift";
        ASSERT_FALSE(Active("AdHouseAd"));
    }

    engine::Bitmap Shot(const std::string& name) {
        engine::Bitmap frame = host.Renderer().Server().ReadPixels();
        if (const char* dir = std::getenv("SHUTIN_SCREENSHOT_DIR"); dir && *dir && !frame.Empty())
            frame.WritePng((fs::path(dir) / (name + ".png")).string());
        return frame;
    }

    bool started = false;
    app::GameHost host;

private:
    fs::path _data;
};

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
