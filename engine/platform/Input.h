// Input: the keyboard, mouse and touch state of the current frame, fed by the
// Platform from window events (or by tests and the headless runner directly),
// and the forwarding of pointer events to the UI through a PointerSink.
//
// Frame rules:
//  - BeginFrame() starts a frame: pressed/released key edges clear, touches
//    that ended or were cancelled last frame disappear, the others become
//    Stationary with a zero delta.
//  - A finger that goes down and up within one frame is reported as Began in
//    that frame and Ended in the next, so a quick tap is never lost.
//  - Several moves in one frame add up into one Moved touch with the summed
//    delta. A move to the same position is not a move.
//  - ReleaseAll() (focus loss) lifts every key, button and finger: mouse
//    ups and finger cancels go to the sink and touches end as Canceled.
//  - Key and mouse-button presses keep their edge for the frame
//    (WasKeyPressed, WasMouseButtonPressed) even when the key or button was
//    already let go within it, so a source reading edges loses no tap.
//  - While the mouse is captured (SetMouseCaptured, the window's relative
//    mouse mode) the mouse is no pointer: its buttons and motion are tracked
//    here (MouseMotion adds to MouseDelta) but nothing goes to the sink; a
//    button held when the capture begins is lifted in the sink first.
//  - An InputObserver (the input recorder) sees every BeginFrame and every
//    event call as it was made, before it takes effect; what an event does
//    inside (ReleaseAll's key ups, a lost finger up) is not reported again.
//    Calls that change nothing are not reported: a capture set to what it
//    is, a pad axis set to the value it has.
//  - Game controllers: PadAdded/PadRemoved count the connected ones; a
//    removal lifts every pad button and centres every axis (all the pads
//    feed one state). The triggers are axes from 0 (let go) to 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PointerSink.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;  // the pointer id, 0, 1, 2, ...
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};       // screen pixels, bottom-left origin
    Vec2 deltaPosition{0.0f};  // since the previous frame
};

enum class MouseButton { Left, Right, Middle };

enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Space, Enter, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl, Pause,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftAlt, RightAlt,
    Count
};

// A game controller's buttons and axes (the platform's standard layout: A
// at the bottom, B right, X left, Y top).
enum class PadButton {
    A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight,
    LeftShoulder, RightShoulder, LeftStick, RightStick,  // the sticks' clicks
    Count
};
// Sticks -1..1 (y up positive); triggers 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The names keys and pad buttons have in files (the preferences' bindings)
// and on screen: letters "A".."Z", digits "Num0".."Num9", "F1".."F12", and
// the enumerators' own names ("Up", "LeftShift", "DpadUp", "LeftShoulder").
// Unknown and Count have none (""); a name that is no key reads as
// Key::Unknown, one that is no button as PadButton::Count.
std::string KeyName(Key key);
Key KeyFromName(std::string_view name);
std::string PadButtonName(PadButton button);
PadButton PadButtonFromName(std::string_view name);

// One event call on the Input, as an observer sees it.
struct InputEvent {
    enum class Type {
        KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp, FingerCancel, ReleaseAll,
        MouseMotion, MouseCapture, PadButtonDown, PadButtonUp, PadAxisSet, PadAdded, PadRemoved, Focus, Minimise,
        ScreenResized
    };
    Type type = Type::KeyDown;
    Key key = Key::Unknown;                    // KeyDown, KeyUp
    MouseButton button = MouseButton::Left;    // MouseDown, MouseUp
    int64_t finger = 0;                        // the Finger events' device finger
    Vec2 position{0.0f};                       // mouse and finger events; MouseMotion's delta; ScreenResized's size
    PadButton padButton = PadButton::A;        // PadButtonDown, PadButtonUp
    PadAxis padAxis = PadAxis::LeftX;          // PadAxisSet
    // PadAxisSet's value; MouseCapture: 1 captured, 0 not; Focus: 1 lost, 0 regained; Minimise: 1 minimised, 0 restored.
    float value = 0.0f;
};

class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnBeginFrame() = 0;
    virtual void OnEvent(const InputEvent& event) = 0;
};

class Input {
public:
    // The pointer button a mouse button is (left primary, right secondary).
    static PointerButton ButtonFor(MouseButton button);

    // The UI's event system; null drops pointer events (keyboard and touches
    // are still tracked).
    void SetPointerSink(PointerSink* sink) { _sink = sink; }
    PointerSink* Sink() const { return _sink; }
    // Null: none. Not owned; it must be removed before it goes.
    void SetObserver(InputObserver* observer) { _observer = observer; }

    void BeginFrame();

    // Events. Positions are screen pixels, bottom-left origin.
    void KeyDown(Key key);
    void KeyUp(Key key);
    void MouseDown(MouseButton button, const Vec2& position);
    void MouseUp(MouseButton button, const Vec2& position);
    void MouseMove(const Vec2& position);
    // Relative motion of a captured mouse, in screen pixels (y up).
    void MouseMotion(const Vec2& delta);
    void SetMouseCaptured(bool captured);
    bool MouseCaptured() const { return _mouseCaptured; }
    // `deviceFinger` is the platform's finger id (any 64-bit value).
    void FingerDown(int64_t deviceFinger, const Vec2& position);
    void FingerMove(int64_t deviceFinger, const Vec2& position);
    void FingerUp(int64_t deviceFinger, const Vec2& position);
    void FingerCancel(int64_t deviceFinger);
    void ReleaseAll();
    // The window lost or regained the focus, was minimised or restored (the
    // platform's state, reported here so an observer sees it in order with
    // the input); a loss, or being minimised, is a ReleaseAll.
    void FocusChanged(bool lost);
    void MinimisedChanged(bool minimised);
    // The screen took a new size in pixels (the window resized, full screen
    // switched): later positions are in it. Only reported.
    void ScreenResized(int width, int height);
    // Game controllers (every connected one feeds the same state).
    void PadAdded();
    void PadRemoved();
    int PadCount() const { return _pads; }
    void PadButtonDown(PadButton button);
    void PadButtonUp(PadButton button);
    void SetPadAxis(PadAxis axis, float value);
    bool IsPadButtonDown(PadButton b) const { return _padButtons[static_cast<size_t>(b)].down; }
    bool WasPadButtonPressed(PadButton b) const { return _padButtons[static_cast<size_t>(b)].pressed; }
    float PadAxisValue(PadAxis a) const { return _padAxes[static_cast<size_t>(a)]; }

    // Keyboard.
    bool IsKeyDown(Key key) const { return _keys[Index(key)].down; }
    // Went down / up during this frame.
    bool WasKeyPressed(Key key) const { return _keys[Index(key)].pressed; }
    bool WasKeyReleased(Key key) const { return _keys[Index(key)].released; }

    // Mouse.
    Vec2 MousePosition() const { return _mouse; }
    // Movement during this frame.
    Vec2 MouseDelta() const { return _mouseDelta; }
    bool IsMouseButtonDown(MouseButton button) const { return _buttons[static_cast<size_t>(button)]; }
    bool WasMouseButtonPressed(MouseButton button) const { return _buttonPressed[static_cast<size_t>(button)]; }

    // Raw touches of this frame, in the order the fingers went down.
    const std::vector<Touch>& Touches() const { return _touches; }
    int TouchCount() const { return static_cast<int>(_touches.size()); }

private:
    struct KeyState {
        bool down = false, pressed = false, released = false;
    };
    struct Finger {
        int64_t device;
        bool endPending = false;  // lifted in the frame it began
        bool cancelPending = false;
    };
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    Touch* FindTouch(int64_t deviceFinger);
    int FreeFingerId() const;

    // Reports an event call to the observer unless it is made inside another one.
    class Notice {
    public:
        Notice(Input& input, const InputEvent& event);
        ~Notice() { --_input._depth; }
        Notice(const Notice&) = delete;
        Notice& operator=(const Notice&) = delete;

    private:
        Input& _input;
    };

    PointerSink* _sink = nullptr;
    InputObserver* _observer = nullptr;
    int _depth = 0;
    std::array<KeyState, static_cast<size_t>(Key::Count)> _keys{};
    std::array<bool, 3> _buttons{};
    std::array<bool, 3> _buttonPressed{};
    std::array<KeyState, static_cast<size_t>(PadButton::Count)> _padButtons{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> _padAxes{};
    int _pads = 0;
    bool _mouseCaptured = false;
    Vec2 _mouse{0.0f}, _mouseDelta{0.0f};
    std::vector<Touch> _touches;
    std::vector<Finger> _fingers;  // parallel to _touches
};

}  // namespace engine
