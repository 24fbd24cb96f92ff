// Window: the game's SDL window with an OpenGL 3.3 core context.
//
// Sizes: Width()/Height() are in window points (what the desktop calls the
// window size); DrawableWidth()/DrawableHeight() are in pixels, which differ
// on high-DPI displays. The renderer draws at the drawable size.
// Open() fails (logged, returns false) without a display or without GL 3.3;
// the Platform then runs headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    // Points; 0 (either): the default size, DefaultSize() of the display's
    // usable area (the desktop less its panels), centred.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // desktop-sized borderless fullscreen
    std::string title = "Shut In";
    // 0: no vertical sync, 1: every refresh, 2: every second refresh (where
    // the driver cannot, 1 is used and logged).
    int vsyncCount = 1;
    bool highDpi = true;
    bool hidden = false;  // for tests and screenshots
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open(const WindowSettings& settings);
    // The largest 16:9 size up to 1280 x 720 that fits 90 % of a usable
    // area of `usableWidth` x `usableHeight` points (never below 320 x 180).
    static void DefaultSize(int usableWidth, int usableHeight, int& width, int& height);
    void Close();
    bool IsOpen() const;

    int Width() const;
    int Height() const;
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Dots per inch of the display the window is on; 0 when unknown.
    float Dpi() const;
    const std::string& Title() const { return _settings.title; }

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return _settings.fullscreen; }
    void SetVSyncCount(int count);
    int VSyncCount() const { return _settings.vsyncCount; }
    void SetTitle(const std::string& title);

    bool MakeCurrent();
    void SwapBuffers();
    // SDL's id of the window, to match window events.
    uint32_t Id() const;

private:
    struct Sdl;
    std::unique_ptr<Sdl> _sdl;
    WindowSettings _settings;
};

}  // namespace engine
