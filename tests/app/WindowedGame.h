// WindowedGame: the game in a real window for the window tests (the suite
// runs them under a virtual X server): a fresh data directory, the mouse
// playing a finger, a fixed 1/60 s frame step, clicks and drags posted to the
// window's event queue as SDL delivers a desktop player's mouse, resizing,
// and frames read back from the renderer (written as PNGs into
// SHUTIN_SCREENSHOT_DIR when it is set).
#pragma once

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
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderServer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/ScratchDir.h"

namespace windowtest {

namespace fs = std::filesystem;

// The game in a window, driven at a fixed 1/60 s step so that the runs are
// the same whatever the machine's speed; every frame is drawn and presented.
class WindowedGame {
    ScratchDir _data{"window"};  // first: removed after the host's last write

public:
    explicit WindowedGame(int width = 1280, int height = 720) {
        {
            // The mouse here plays a finger (drags on the look field): the
            // setting that keeps the pointer free in the level.
            engine::DataDirectory::Ensure(_data.Path());
            engine::PreferenceStore(_data.Path()).SetInt(engine::DesktopControls::CapturePreference, 0);
        }
        engine::Random::Seed(7);
        app::HostSettings s;
        s.headless = false;
        s.width = width;
        s.height = height;
        s.dataDirectory = _data.Path();
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        started = host.Start(s) && !host.IsHeadless() && host.LoadScene(0);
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
        y = host.Ui().ScreenSize().y - c.y;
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

    // Resizes the window (as a player dragging its corner would) and runs
    // frames until the game lays out for the new size; false if it never does.
    bool Resize(int width, int height) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (!window) return false;
        SDL_SetWindowSize(window, width, height);
        return RunUntil([&] { return host.Ui().ScreenSize() == engine::Vec2(float(width), float(height)); }, 1.0);
    }

    engine::Bitmap Shot(const std::string& name) {
        engine::Bitmap frame = host.Renderer().Server().ReadPixels();
        if (const char* dir = std::getenv("SHUTIN_SCREENSHOT_DIR"); dir && *dir && !frame.Empty())
            frame.WritePng((fs::path(dir) / (name + ".png")).string());
        return frame;
    }

    bool started = false;
    app::GameHost host;
};

}  // namespace windowtest
