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
// Focus rules: the window's focus and its being minimised are two separate
// states (the Runtime's background reasons FocusLost and Minimised). Losing
// focus or being minimised lifts every key, button and finger; regaining
// focus clears the first, being restored the second. FrameEvents reports the
// state after the frame's events and whether it differs from the previous
// frame's (a minimise and restore within one frame is no change). A mobile
// system's "entering the background" counts as minimised. Closing the window
// requests quit.
//
// Game controllers: opened when connected (also those there at the start),
// closed when pulled out (their buttons lift, their sticks centre); every
// open one feeds Input's pad state.
//
// Pointer capture: SetPointerCaptureWanted(true) asks for the window's
// relative mouse mode (the cursor hidden and held, motion reported as
// deltas into Input::MouseMotion, the mouse no UI pointer). It is in force
// only while the window has focus and is not minimised, and is given up and
// taken again as those change. Headless there is no pointer to capture
// unless SetHeadlessPointerCapture(true) lets the wish take effect (tests
// and runs that stand in for a window).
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
        bool focusLost = false;  // the states after this frame's events
        bool minimised = false;
        bool focusChanged = false;  // differs from the previous frame's
        bool minimisedChanged = false;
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
    void SetPointerCaptureWanted(bool wanted);
    bool PointerCaptured() const { return _captured; }
    void SetHeadlessPointerCapture(bool allowed) { _headlessCapture = allowed; }
    bool FocusLost() const { return _focusLost; }
    bool Minimised() const { return _minimised; }
    // What the window's focus and minimise events do (a replay of a
    // recorded window stands in for them headless); call between the
    // frame's start and the end of its sources' poll, as the events come.
    void SetFocusLost(bool lost);
    void SetMinimised(bool minimised);
    // Headless only: the screen takes this size, reported as a resize in the
    // frame's events, as a window's resize is (a replay's resized window).
    void SetHeadlessScreenSize(int width, int height);

    // Waits up to `seconds` for a window event (left in the queue for the
    // next PumpEvents); true when one is there. Headless: sleeps, false.
    bool WaitForEvent(double seconds);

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
    void ApplyPointerCapture();
    void UpdateScreen();

    void CloseControllers();

    std::unique_ptr<Window> _window;
    std::vector<void*> _controllers;  // the open game controllers (the library's handles)
    bool _controllersStarted = false;
    Input _input;
    Screen _screen;
    Vibration _vibration;
    std::vector<InputSource*> _sources;
    bool _focusLost = false;
    bool _captureWanted = false;
    bool _captured = false;
    bool _headlessCapture = false;
    bool _captureFailureLogged = false;
    bool _minimised = false;
    bool _eventsStarted = false;
    bool _resizePending = false;  // SetHeadlessScreenSize in this frame
};

}  // namespace engine
