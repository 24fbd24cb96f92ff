/*
 * Owns the optional SDL window and turns its events into Input calls and a per-frame summary.
 * Start opens the window and the SDL subsystems, or leaves the object headless, and Stop undoes
 * this and may be called repeatedly. PumpEvents is the frame's path: begin the input frame, drain
 * SDL's queue, settle the mouse capture, poll the input sources, then report the resulting states.
 * Positions are passed on in screen pixels with the origin at the bottom left, whatever SDL
 * delivers.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/InputSource.h"

namespace engine {
namespace {

// Letters, digits and F1 to F12 are mapped by offset, which needs those runs to be consecutive and
// in the same order in Key: SDLK_c is two past SDLK_a and gives Key::A + 2. Other keys go through
// the switch, and unlisted ones become Key::Unknown.
Key KeyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_PAUSE: return Key::Pause;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        default: return Key::Unknown;
    }
}

// False means the button has no counterpart here; out is then left unset, so the caller must not
// read it.
bool PadButtonFor(Uint8 sdlButton, PadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
        default: return false;
    }
}

// Same contract as PadButtonFor: extra mouse buttons return false and leave out unset.
bool MouseButtonFor(Uint8 sdlButton, MouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
        default: return false;
    }
}

}  // namespace

Platform::Platform() = default;

Platform::~Platform() { Stop(); }

bool Platform::Start(Mode mode, const WindowSettings& settings) {
    // Makes a second Start begin from a closed state. Registered input sources are not touched by
    // Stop and stay on the list.
    Stop();
    // The requested size holds for a headless run, including one caused by a window that fails to
    // open; with a window, UpdateScreen replaces it by the drawable size below.
    _screen.SetSize(settings.width, settings.height);
    _screen.SetDpi(Screen::DefaultDpi);
    if (const char* notch = std::getenv("SHUTIN_SIMULATE_NOTCH")) _screen.ApplyNotchSetting(notch);
    if (mode == Mode::Headless) {
        Log::Info("Platform: headless, " + std::to_string(settings.width) + "x" + std::to_string(settings.height));
        return false;
    }
    // Kept local until Open succeeds, so that after a failure _window is still null and
    // IsHeadless() is true.
    auto window = std::make_unique<Window>();
    if (!window->Open(settings)) return false;
    _window = std::move(window);
    // Each flag records a successful init, so Stop quits only the subsystems that were really
    // started.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) _eventsStarted = true;
    // Controllers already connected arrive as "added" events at the first pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) _controllersStarted = true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers only
    // The other direction: the mouse does not produce finger events too, which would report one
    // press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    _vibration.OpenDevice();
    // The drawable can differ from the requested size, for example on a high-density display, so
    // the screen takes the real figures before the first frame.
    UpdateScreen();
    return true;
}

// Reports one PadRemoved per handle, balancing the PadAdded sent when it was opened.
void Platform::CloseControllers() {
    for (void* c : _controllers) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
        _input.PadRemoved();
    }
    _controllers.clear();
}

void Platform::Stop() {
    // The handles have to be closed while the controller subsystem that issued them is still
    // running.
    CloseControllers();
    if (_controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _controllersStarted = false;
    if (_window) {
        // The window goes before the event subsystem is released. That subsystem is started only
        // after a window has opened, so checking its flag in here is enough.
        _window.reset();
        if (_eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
        _eventsStarted = false;
    }
    // The states are reset directly rather than through SetFocusLost and SetMinimised, so Input
    // gets no focus or minimise notice from a stop. The capture wish is dropped too and has to be
    // made again after a restart.
    _focusLost = false;
    _minimised = false;
    _captureWanted = _captured = false;
    _input.SetMouseCaptured(false);
}

void Platform::SetPointerCaptureWanted(bool wanted) {
    _captureWanted = wanted;
    ApplyPointerCapture();
}

// Compares the capture that should be in force with the one that is, and acts only on a
// difference. It runs after each change of the wish and once in every PumpEvents, so capture
// follows the window's focus without the caller asking again.
void Platform::ApplyPointerCapture() {
    const bool capture = _captureWanted && (_window ? !_focusLost && !_minimised : _headlessCapture);
    if (capture == _captured) return;
    // Only a failed capture returns early; a failed release still goes on to record the mouse as
    // free. After a failed capture _captured stays false, so the next frame tries again, while the
    // flag keeps the log to one message.
    if (_window && SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) != 0 && capture) {
        if (!_captureFailureLogged) Log::Error(std::string("Platform: cannot capture the mouse: ") + SDL_GetError());
        _captureFailureLogged = true;
        return;
    }
    _captured = capture;
    _input.SetMouseCaptured(capture);
}

void Platform::UpdateScreen() {
    if (!_window) return;
    // Has to be compared before SetSize below, which would make both sides equal and hide the
    // resize from Input.
    if (_window->DrawableWidth() != _screen.Width() || _window->DrawableHeight() != _screen.Height())
        _input.ScreenResized(_window->DrawableWidth(), _window->DrawableHeight());
    _screen.SetSize(_window->DrawableWidth(), _window->DrawableHeight());
    _screen.SetDpi(_window->Dpi());
}

// Ignored when a window is open or the size is unchanged. Otherwise the flag carries the resize to
// the end of the current or next PumpEvents, which reports it once and clears it.
void Platform::SetHeadlessScreenSize(int width, int height) {
    if (_window || (width == _screen.Width() && height == _screen.Height())) return;
    _input.ScreenResized(width, height);
    _screen.SetSize(width, height);
    _resizePending = true;
}

void Platform::SetFocusLost(bool lost) {
    // Input hears of real changes only, so a repeated focus-lost event does not notify it a second
    // time.
    if (lost != _focusLost) _input.FocusChanged(lost);
    _focusLost = lost;
}

void Platform::SetMinimised(bool minimised) {
    // Filtered like focus above: a window that reports both maximised and restored sends Input one
    // notice at most.
    if (minimised != _minimised) _input.MinimisedChanged(minimised);
    _minimised = minimised;
}

Platform::FrameEvents Platform::PumpEvents(float unscaledDeltaTime) {
    FrameEvents events;
    // The change flags compare against these values, so only changes made during this call, by an
    // event or by a source's Poll, are reported as changes.
    const bool focusLostBefore = _focusLost;
    const bool minimisedBefore = _minimised;
    // Must come before the events, so that what they feed in belongs to the new frame.
    _input.BeginFrame();
    if (_window) {
        // Window points to screen pixels, with y flipped to a bottom-left origin.
        const float sx = _window->Width() > 0 ? static_cast<float>(_window->DrawableWidth()) / _window->Width() : 1.0f;
        const float sy = _window->Height() > 0 ? static_cast<float>(_window->DrawableHeight()) / _window->Height() : 1.0f;
        // For a 1280 x 720 window with a 2560 x 1440 drawable both scales are 2, so the point
        // (100, 20) becomes (200, 1440 - 40) = (200, 1400).
        auto toPixels = [&](int x, int y) {
            return Vec2(static_cast<float>(x) * sx, static_cast<float>(_screen.Height()) - static_cast<float>(y) * sy);
        };
        // SDL gives finger positions as fractions of the window, from the top left: (0.5, 0.25) on
        // a 1000 x 2000 screen becomes (500, 1500).
        auto fingerToPixels = [&](float x, float y) {
            return Vec2(x * static_cast<float>(_screen.Width()), (1.0f - y) * static_cast<float>(_screen.Height()));
        };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: events.quitRequested = true; break;
                case SDL_APP_WILLENTERBACKGROUND: SetMinimised(true); break;
                case SDL_APP_DIDENTERFOREGROUND: SetMinimised(false); break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_CLOSE: events.quitRequested = true; break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocusLost(true); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocusLost(false); break;
                        case SDL_WINDOWEVENT_MINIMIZED: SetMinimised(true); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED: SetMinimised(false); break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            // Updates the screen at once, so later events in the same queue are
                            // converted with the new height.
                            UpdateScreen();
                            events.resized = true;
                            break;
                        default: break;
                    }
                    break;
                case SDL_KEYDOWN:
                    // The system's auto-repeat is dropped, so a held key counts as one press.
                    if (!e.key.repeat) _input.KeyDown(KeyFor(e.key.keysym.sym));
                    break;
                case SDL_KEYUP: _input.KeyUp(KeyFor(e.key.keysym.sym)); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    MouseButton b;
                    // Mouse events that SDL made up from a touch are skipped, as the finger events
                    // already carry them; so are buttons without a mapping.
                    if (e.button.which == SDL_TOUCH_MOUSEID || !MouseButtonFor(e.button.button, b)) break;
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        _input.MouseDown(b, toPixels(e.button.x, e.button.y));
                    } else {
                        _input.MouseUp(b, toPixels(e.button.x, e.button.y));
                    }
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    if (_captured) {
                        // A captured cursor stands still, so the relative motion is used. SDL's y
                        // grows downwards, hence the minus: moving the mouse up gives a positive
                        // y.
                        _input.MouseMotion(Vec2(static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy));
                    } else {
                        _input.MouseMove(toPixels(e.motion.x, e.motion.y));
                    }
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    // In an "added" event, which is a device index, as the open call expects. In a
                    // "removed" event the same field is an instance id. A controller that fails to
                    // open is passed over.
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                        _controllers.push_back(c);
                        _input.PadAdded();
                        Log::Info(std::string("Platform: game controller '") +
                                  (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") + "' connected");
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    for (size_t i = 0; i < _controllers.size(); ++i) {
                        auto* c = static_cast<SDL_GameController*>(_controllers[i]);
                        // Compared by instance id, because device indices shift as controllers
                        // come and go.
                        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
                            SDL_GameControllerClose(c);
                            _controllers.erase(_controllers.begin() + static_cast<ptrdiff_t>(i));
                            _input.PadRemoved();  // lifts its buttons, centres its sticks
                            Log::Info("Platform: game controller disconnected");
                            // The erase has shifted the remaining handles, so the search ends
                            // here.
                            break;
                        }
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    PadButton b;
                    if (!PadButtonFor(e.cbutton.button, b)) break;
                    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                        _input.PadButtonDown(b);
                    } else {
                        _input.PadButtonUp(b);
                    }
                    break;
                }
                case SDL_CONTROLLERAXISMOTION: {
                    // Sticks range from -32768 to 32767, so full right is exactly 1 and the far
                    // left end falls a hair below -1. Triggers run from 0 to 1.
                    const float v = static_cast<float>(e.caxis.value) / 32767.0f;
                    switch (e.caxis.axis) {
                        case SDL_CONTROLLER_AXIS_LEFTX: _input.SetPadAxis(PadAxis::LeftX, v); break;
                        // SDL reports a stick pushed up as negative; negated, up is positive,
                        // which PadNavigator relies on.
                        case SDL_CONTROLLER_AXIS_LEFTY: _input.SetPadAxis(PadAxis::LeftY, -v); break;
                        case SDL_CONTROLLER_AXIS_RIGHTX: _input.SetPadAxis(PadAxis::RightX, v); break;
                        case SDL_CONTROLLER_AXIS_RIGHTY: _input.SetPadAxis(PadAxis::RightY, -v); break;
                        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: _input.SetPadAxis(PadAxis::LeftTrigger, v); break;
                        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: _input.SetPadAxis(PadAxis::RightTrigger, v); break;
                        default: break;
                    }
                    break;
                }
                case SDL_FINGERDOWN: _input.FingerDown(e.tfinger.fingerId, fingerToPixels(e.tfinger.x, e.tfinger.y)); break;
                case SDL_FINGERMOTION: _input.FingerMove(e.tfinger.fingerId, fingerToPixels(e.tfinger.x, e.tfinger.y)); break;
                case SDL_FINGERUP: _input.FingerUp(e.tfinger.fingerId, fingerToPixels(e.tfinger.x, e.tfinger.y)); break;
                default: break;
            }
        }
    }
    ApplyPointerCapture();  // focus may have come or gone
    // Polled after the events and the capture update, so a source sees this frame's complete
    // input. The loop walks the list itself, which must therefore stay unchanged while a source is
    // polled.
    for (InputSource* source : _sources) source->Poll(_input, _input.Sink(), unscaledDeltaTime);
    // Checked after the sources, so a headless resize made by one of them is reported in the same
    // frame.
    if (_resizePending) events.resized = true;
    _resizePending = false;
    events.focusLost = _focusLost;
    events.minimised = _minimised;
    events.focusChanged = _focusLost != focusLostBefore;
    events.minimisedChanged = _minimised != minimisedBefore;
    return events;
}

bool Platform::WaitForEvent(double seconds) {
    // Rounded to the nearest millisecond: 0.0166 s gives 16.6 + 0.5, cut to 17. Zero or negative
    // times become 0 and do not wait.
    const int ms = seconds <= 0.0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
    if (!_window) {
        SDL_Delay(static_cast<Uint32>(ms));
        return false;
    }
    // With a null event pointer SDL leaves the event in the queue; 1 means one is there, 0 that
    // the time ran out.
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void Platform::Present() {
    if (_window) _window->SwapBuffers();
}

// Null and already listed sources are ignored, so adding one twice does not poll it twice a frame.
void Platform::AddInputSource(InputSource* source) {
    if (source && std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

// Keeps the order of the remaining sources; one that is not listed changes nothing.
void Platform::RemoveInputSource(InputSource* source) {
    _sources.erase(std::remove(_sources.begin(), _sources.end(), source), _sources.end());
}

}  // namespace engine
