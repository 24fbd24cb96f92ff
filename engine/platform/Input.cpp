/*
 * Keeps the current frame's keyboard, mouse, touch and pad state, and turns mouse and finger calls
 * into pointer events. An event call changes the polled state and tells the sink at once, while
 * edges, deltas and finished touches stay readable until the next BeginFrame clears them. A call
 * that gets as far as changing state holds a Notice, so the observer hears of it before the
 * change. _touches and _fingers share one index, so whatever adds to or erases from one must do
 * the same to the other. The name functions convert keys and pad buttons to strings and back.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Listed in the order of the Key enumerators from Up to Pause, because KeyName indexes by distance
// from Up: LeftShift is 9 places after it and reads entry 9.
constexpr const char* kNamedKeys[] = {"Up", "Down", "Left", "Right", "Space", "Enter", "Escape", "Tab", "Backspace",
                                      "LeftShift", "RightShift", "LeftControl", "RightControl", "Pause"};
constexpr const char* kPadButtons[] = {"A",      "B",        "X",        "Y",         "Start",
                                       "Back",   "DpadUp",   "DpadDown", "DpadLeft",  "DpadRight",
                                       "LeftShoulder", "RightShoulder", "LeftStick", "RightStick"};
static_assert(std::size(kPadButtons) == static_cast<size_t>(PadButton::Count));
// The two asserts compare lengths only, so a missing name stops the build but two names in the
// wrong order do not.
static_assert(int(Key::Pause) - int(Key::Up) + 1 == int(std::size(kNamedKeys)));

}  // namespace

std::string KeyName(Key key) {
    const int k = int(key);
    if (key >= Key::A && key <= Key::Z) return std::string(1, char('A' + (k - int(Key::A))));
    if (key >= Key::Num0 && key <= Key::Num9) return "Num" + std::to_string(k - int(Key::Num0));
    if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(k - int(Key::F1) + 1);
    if (key >= Key::Up && key <= Key::Pause) return kNamedKeys[k - int(Key::Up)];
    // The Alt keys come after F12 in the enum, outside the run that kNamedKeys covers, so they are
    // matched one by one.
    if (key == Key::LeftAlt) return "LeftAlt";
    if (key == Key::RightAlt) return "RightAlt";
    return "";
}

// Searches by calling KeyName on each key, so the two directions cannot disagree. The match is
// exact: "W" is found, "w" gives Unknown.
Key KeyFromName(std::string_view name) {
    // Without this exit, a key added to the enum but not to KeyName would have the name "" and
    // match an empty string.
    if (name.empty()) return Key::Unknown;
    for (int k = int(Key::Unknown) + 1; k < int(Key::Count); ++k)
        if (KeyName(static_cast<Key>(k)) == name) return static_cast<Key>(k);
    return Key::Unknown;
}

std::string PadButtonName(PadButton button) {
    const size_t b = static_cast<size_t>(button);
    // Count equals the array's length, so it fails the bound and gives "".
    return b < std::size(kPadButtons) ? kPadButtons[b] : "";
}

PadButton PadButtonFromName(std::string_view name) {
    for (size_t b = 0; b < std::size(kPadButtons); ++b)
        if (name == kPadButtons[b]) return static_cast<PadButton>(b);
    return PadButton::Count;
}

PointerButton Input::ButtonFor(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return PointerButton::Left;
        case MouseButton::Right: return PointerButton::Right;
        case MouseButton::Middle: return PointerButton::Middle;
    }
    return PointerButton::Left;
}

// The depth tells an outside call from a nested one: FocusChanged(true) is reported at depth 0,
// then its ReleaseAll and the key ups inside run deeper and stay silent. Callers need a named
// local, since a temporary would drop the depth again before their body runs.
Input::Notice::Notice(Input& input, const InputEvent& event) : _input(input) {
    if (_input._observer && _input._depth == 0) _input._observer->OnEvent(event);
    ++_input._depth;
}

void Input::BeginFrame() {
    if (_observer) _observer->OnBeginFrame();
    for (KeyState& k : _keys) k.pressed = k.released = false;
    _buttonPressed = {};
    for (KeyState& b : _padButtons) b.pressed = b.released = false;
    _mouseDelta = Vec2(0.0f);
    // The index advances only when nothing was erased, as an erase moves the next touch into the
    // same slot.
    for (size_t i = 0; i < _touches.size();) {
        TouchPhase p = _touches[i].phase;
        if (p == TouchPhase::Ended || p == TouchPhase::Canceled) {
            _touches.erase(_touches.begin() + static_cast<ptrdiff_t>(i));
            _fingers.erase(_fingers.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        Touch& t = _touches[i];
        Finger& f = _fingers[i];
        t.deltaPosition = Vec2(0.0f);
        // A tap within frame 1 reads Began there, becomes Ended here at the start of frame 2, and
        // is erased at the start of frame 3.
        if (f.endPending || f.cancelPending) {
            t.phase = f.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
            f.endPending = f.cancelPending = false;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        ++i;
    }
}

void Input::KeyDown(Key key) {
    const Notice notice(*this, {InputEvent::Type::KeyDown, key});
    KeyState& k = _keys[Index(key)];
    if (!k.down) k.pressed = true;  // key repeat is not a new press
    k.down = true;
}

void Input::KeyUp(Key key) {
    const Notice notice(*this, {InputEvent::Type::KeyUp, key});
    KeyState& k = _keys[Index(key)];
    // An up for a key that is not down leaves no edge, which lets ReleaseAll call this for every
    // key.
    if (k.down) k.released = true;
    k.down = false;
}

void Input::MouseDown(MouseButton button, const Vec2& position) {
    const Notice notice(*this, {InputEvent::Type::MouseDown, Key::Unknown, button, 0, position});
    if (!_mouseCaptured) MouseMove(position);  // a captured mouse has no position: a click turns no view
    bool& held = _buttons[static_cast<size_t>(button)];
    // A second down without an up between gives no new edge and no second PointerDown.
    if (held) return;
    held = true;
    _buttonPressed[static_cast<size_t>(button)] = true;
    if (_sink && !_mouseCaptured) _sink->PointerDown(MousePointerId, ButtonFor(button), position);
}

void Input::MouseUp(MouseButton button, const Vec2& position) {
    const Notice notice(*this, {InputEvent::Type::MouseUp, Key::Unknown, button, 0, position});
    if (!_mouseCaptured) MouseMove(position);
    bool& held = _buttons[static_cast<size_t>(button)];
    // A button pressed under capture and let go after it ends stops here, because ending the
    // capture cleared it; the sink gets no up without a down.
    if (!held) return;
    held = false;
    if (_sink && !_mouseCaptured) _sink->PointerUp(MousePointerId, ButtonFor(button), position);
}

void Input::MouseMove(const Vec2& position) {
    const Notice notice(*this, {InputEvent::Type::MouseMove, Key::Unknown, MouseButton::Left, 0, position});
    const Vec2 delta = position - _mouse;
    if (delta == Vec2(0.0f)) return;
    _mouse = position;
    _mouseDelta += delta;
    if (_sink && !_mouseCaptured) _sink->PointerMove(MousePointerId, position);
}

// Only the delta grows; _mouse keeps the last position set by MouseMove.
void Input::MouseMotion(const Vec2& delta) {
    const Notice notice(*this, {InputEvent::Type::MouseMotion, Key::Unknown, MouseButton::Left, 0, delta});
    _mouseDelta += delta;
}

void Input::SetMouseCaptured(bool captured) {
    if (captured == _mouseCaptured) return;
    InputEvent e{InputEvent::Type::MouseCapture};
    e.value = captured ? 1.0f : 0.0f;
    const Notice notice(*this, e);
    // The sink is told directly, and _buttons is left alone, so a button still held goes on
    // reading as down during the capture.
    if (captured && _sink)
        for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
            if (_buttons[static_cast<size_t>(b)]) _sink->PointerUp(MousePointerId, ButtonFor(b), _mouse);
    if (!captured) _buttons = {};  // what the pointer holds starts afresh
    _mouseCaptured = captured;
}

// Skips touches that have ended or wait to end, so a device id used again in the same frame starts
// a new touch. The pointer is good only until _touches next grows or shrinks.
Touch* Input::FindTouch(int64_t deviceFinger) {
    for (size_t i = 0; i < _fingers.size(); ++i) {
        const TouchPhase p = _touches[i].phase;
        if (_fingers[i].device == deviceFinger && p != TouchPhase::Ended && p != TouchPhase::Canceled &&
            !_fingers[i].endPending && !_fingers[i].cancelPending) {
            return &_touches[i];
        }
    }
    return nullptr;
}

// Takes the smallest id not in the list: with 0 and 2 present it gives 1. Ended touches still
// count until BeginFrame erases them, so two listed touches never share an id.
int Input::FreeFingerId() const {
    for (int id = 0;; ++id) {
        if (std::none_of(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.fingerId == id; })) return id;
    }
}

void Input::FingerDown(int64_t deviceFinger, const Vec2& position) {
    const Notice notice(*this, {InputEvent::Type::FingerDown, Key::Unknown, MouseButton::Left, deviceFinger, position});
    if (FindTouch(deviceFinger)) FingerUp(deviceFinger, position);  // a lost up: close the old touch first
    Touch t;
    t.fingerId = FreeFingerId();
    t.phase = TouchPhase::Began;
    t.position = position;
    _touches.push_back(t);
    _fingers.push_back({deviceFinger});
    if (_sink) _sink->PointerDown(t.fingerId, PointerButton::Left, position);
}

void Input::FingerMove(int64_t deviceFinger, const Vec2& position) {
    const Notice notice(*this, {InputEvent::Type::FingerMove, Key::Unknown, MouseButton::Left, deviceFinger, position});
    Touch* t = FindTouch(deviceFinger);
    if (!t) return;
    const Vec2 delta = position - t->position;
    if (delta == Vec2(0.0f)) return;
    t->position = position;
    t->deltaPosition += delta;
    // Began lasts the whole frame even if the finger moves. Down at (10, 10), then moves to (13,
    // 10) and (15, 10), reads as Began at (15, 10) with a delta of (5, 0).
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    if (_sink) _sink->PointerMove(t->fingerId, position);
}

void Input::FingerUp(int64_t deviceFinger, const Vec2& position) {
    const Notice notice(*this, {InputEvent::Type::FingerUp, Key::Unknown, MouseButton::Left, deviceFinger, position});
    Touch* t = FindTouch(deviceFinger);
    if (!t) return;
    const Vec2 delta = position - t->position;
    t->position = position;
    t->deltaPosition += delta;
    const size_t i = static_cast<size_t>(t - _touches.data());
    // The polled end waits for the next BeginFrame so that Began can be seen, but the sink gets
    // its PointerUp now.
    if (t->phase == TouchPhase::Began) {
        _fingers[i].endPending = true;
    } else {
        t->phase = TouchPhase::Ended;
    }
    if (_sink) _sink->PointerUp(t->fingerId, PointerButton::Left, position);
}

void Input::FingerCancel(int64_t deviceFinger) {
    const Notice notice(*this, {InputEvent::Type::FingerCancel, Key::Unknown, MouseButton::Left, deviceFinger});
    Touch* t = FindTouch(deviceFinger);
    if (!t) return;
    const size_t i = static_cast<size_t>(t - _touches.data());
    if (t->phase == TouchPhase::Began) {
        _fingers[i].cancelPending = true;
    } else {
        t->phase = TouchPhase::Canceled;
    }
    if (_sink) _sink->PointerCancel(t->fingerId);
}

void Input::PadAdded() {
    const Notice notice(*this, {InputEvent::Type::PadAdded});
    ++_pads;
}

void Input::PadRemoved() {
    const Notice notice(*this, {InputEvent::Type::PadRemoved});
    if (_pads > 0) --_pads;
    // Runs inside this call's Notice, so the observer sees one PadRemoved and no button ups.
    // Buttons that were down get a released edge.
    for (size_t b = 0; b < _padButtons.size(); ++b) PadButtonUp(static_cast<PadButton>(b));
    _padAxes = {};
}

void Input::PadButtonDown(PadButton button) {
    InputEvent e{InputEvent::Type::PadButtonDown};
    e.padButton = button;
    const Notice notice(*this, e);
    KeyState& b = _padButtons[static_cast<size_t>(button)];
    if (!b.down) b.pressed = true;
    b.down = true;
}

void Input::PadButtonUp(PadButton button) {
    InputEvent e{InputEvent::Type::PadButtonUp};
    e.padButton = button;
    const Notice notice(*this, e);
    KeyState& b = _padButtons[static_cast<size_t>(button)];
    if (b.down) b.released = true;
    b.down = false;
}

void Input::SetPadAxis(PadAxis axis, float value) {
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    const float low = trigger ? 0.0f : -1.0f;
    value = value < low ? low : (value > 1.0f ? 1.0f : value);
    // Compared after clamping: 1.2 on an axis already at 1 becomes 1 and is neither stored nor
    // reported.
    if (value == _padAxes[static_cast<size_t>(axis)]) return;
    InputEvent e{InputEvent::Type::PadAxisSet};
    e.padAxis = axis;
    e.value = value;
    const Notice notice(*this, e);
    _padAxes[static_cast<size_t>(axis)] = value;
}

void Input::ReleaseAll() {
    const Notice notice(*this, {InputEvent::Type::ReleaseAll});
    for (size_t b = 0; b < _padButtons.size(); ++b) PadButtonUp(static_cast<PadButton>(b));
    _padAxes = {};
    for (size_t k = 0; k < _keys.size(); ++k) KeyUp(static_cast<Key>(k));
    // Passing _mouse makes the move inside MouseUp a zero delta, so lifting the buttons moves no
    // pointer.
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) MouseUp(b, _mouse);
    std::vector<int64_t> down;
    // Touches that already ended are copied too; FindTouch passes over them, so cancelling them
    // does nothing.
    for (size_t i = 0; i < _fingers.size(); ++i) down.push_back(_fingers[i].device);
    for (int64_t f : down) FingerCancel(f);
}

}  // namespace engine

namespace engine {

void Input::FocusChanged(bool lost) {
    InputEvent e{InputEvent::Type::Focus};
    e.value = lost ? 1.0f : 0.0f;
    const Notice notice(*this, e);
    // Regaining the focus restores nothing: a key still held reads as up until its next KeyDown.
    if (lost) ReleaseAll();
}

void Input::ScreenResized(int width, int height) {
    const Notice notice(*this, {InputEvent::Type::ScreenResized, Key::Unknown, MouseButton::Left, 0,
                                Vec2(static_cast<float>(width), static_cast<float>(height))});
}

void Input::MinimisedChanged(bool minimised) {
    InputEvent e{InputEvent::Type::Minimise};
    e.value = minimised ? 1.0f : 0.0f;
    const Notice notice(*this, e);
    if (minimised) ReleaseAll();
}

}  // namespace engine
