// Platform: the window (or none), the frame's events and what they mean to
// the game: input, focus (application pause), quit, the screen's size, dpi
// and safe area, vibration.
//
// Windowed: Start() opens a Window with a GL 3.3 context; PumpEvents() reads
// SDL's events each frame. Headless (asked for, or when no window or GL can
// be made, logged once): no SDL at all; the screen has the requested size,
// input comes only from what tests or the headless runner feed into
// GetInput(), and PumpEvents() only starts the input frame and polls sources.
//
// Focus rules: losing focus or being minimised pauses the application
// (FrameEvents::pauseChanged with paused = true) and lifts every key, button
// and finger; regaining focus or being restored unpauses it. Each change is
// reported once. Closing the window requests quit.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/platform/Window.h"

namespace engine {

class InputSource;

class Platform {
public:
    enum class Mode { Windowed, Headless };

    struct FrameEvents {
        bool quitRequested = false;
        bool pauseChanged = false;
        bool paused = false;  // the state after this frame's events
        bool resized = false;
    };

    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Returns true when a window is open; false means headless (not an error).
    // Reads SHUTIN_SIMULATE_NOTCH into the screen.
    bool Start(Mode mode, const WindowSettings& settings = {});
    void Stop();
    bool IsHeadless() const { return !_window; }

    // Starts the frame's input and handles every pending window event, then
    // polls the input sources. Call once per frame, at its start.
    FrameEvents PumpEvents(float unscaledDeltaTime = 0.0f);
    bool Paused() const { return _paused; }

    // Shows the frame drawn into the window's back buffer (nothing headless).
    void Present();

    Input& GetInput() { return _input; }
    Screen& GetScreen() { return _screen; }
    Vibration& GetVibration() { return _vibration; }
    Window* GetWindow() { return _window.get(); }
    bool IsMobile() const { return _screen.IsMobile(); }

    // Sources polled after the events, in the order added. Not owned.
    void AddInputSource(InputSource* source);
    void RemoveInputSource(InputSource* source);

private:
    void SetPaused(bool paused, FrameEvents& events);
    void UpdateScreen();

    std::unique_ptr<Window> _window;
    Input _input;
    Screen _screen;
    Vibration _vibration;
    std::vector<InputSource*> _sources;
    bool _paused = false;
    bool _eventsStarted = false;
};

}  // namespace engine
