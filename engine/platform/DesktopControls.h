// DesktopControls: the keyboard-and-mouse source of the desktop build. It
// produces exactly what a touch player produces, so the game reads one kind
// of input:
//   - the movement keys (W/A/S/D and the arrows) deflect the on-screen
//     `joystick` (through Joystick::SetExternalInput; a finger on the stick
//     wins);
//   - each bound key holds a pointer down on its button's centre while the
//     key is held (E interact, C crouch, G drop, Q unhide, P pause; Escape
//     always pauses too), so the button's press, release and click fire as
//     for a tap. A press is never lost: a key pressed and let go within one
//     frame presses and releases its button in that frame (one click);
//   - mouse look: while the level runs and nothing is over the HUD, the
//     pointer is captured (the window's relative mouse mode, see Platform.h)
//     and mouse motion drags a pointer of its own over the `lookField`, the
//     same look path a finger takes (so the look sensitivity applies), in
//     proportion to the motion (MouseLookGain look-field pixels per screen
//     pixel of motion: at the default sensitivity a turn of 360 degrees
//     takes about 1.25 screen widths). The left button then presses the
//     interact button (while it is shown), like E.
//     The capture is given up, and the mouse is a finger again (pointer -1,
//     dragging over the look field turns the view), while any of
//     `freeingPanels` is shown (pause, gotcha, game over, win), while any
//     visible element of a canvas above the HUD's is shown (pop-ups, the ad
//     countdown, every ad, the loading screen, the puzzle), or when the
//     player switched capture off (the preference CapturePreference, 1 by
//     default; `captureMouse`).
//   - a game controller (hot-plugged, see Platform.h) drives the same
//     widgets: the left stick the joystick (past a small dead zone), the
//     right stick the look pointer at a rate (PadLookSpeed look-field pixels
//     a second at full tilt, so the look sensitivity applies), A interact,
//     X crouch, Y drop, B leave the hide place, Start pause.
// A button that is inactive or not visible is not pressed (as a finger could
// not press it). It registers with the platform while it is live.
//
// The keys and pad button of each action live in one table (KeyBindings()),
// which the settings' controls screen rebinds and the preference store keeps:
//   - Escape (pause, back), F11 and Alt+Enter (full screen), F12 (screenshot)
//     keep fixed roles outside the table and cannot be taken; nor can either
//     Alt key, which the window manager's chords use (Alt+F4, Alt+Tab). Enter
//     alone can be bound.
//   - A conflict is swapped, not refused: binding a key (or pad button) that
//     another action holds gives that action the key the rebound one had, so
//     every action keeps a key and no key does two things, and the player
//     never has to free a key first. A pad button swapped with an action
//     that had none leaves that action without one (shown as such).
//   - Each action has a key, an optional second key (the arrows for walking,
//     Pause for pausing) and an optional pad button; the screen rebinds the
//     first key and the pad button, and a swap may move a key into another
//     action's second slot. The left stick always walks; a pad button bound
//     to a walking action walks too.
//   - Kept as strings in the preferences ("Bind.<Action>.Key", ".Key2",
//     ".Pad": key and button names as KeyName/PadButtonName write them,
//     "None" for an empty optional slot). LoadBindings starts from the
//     defaults and applies each usable entry; an entry that is not a string,
//     names no key or button, takes a fixed key, leaves the first key empty
//     or repeats a key an earlier entry took is logged (one error naming the
//     file and the entry), dropped from the store and skipped, and every
//     other entry is kept.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSource.h"

namespace engine {

class Joystick;
class Platform;
class PreferenceStore;
class RectTransform;
class SceneObject;
template <typename T> class TypeBuilder;

class DesktopControls : public Component, public InputSource {
public:
    Ref<Joystick> joystick;
    Ref<RectTransform> interactButton;
    Ref<RectTransform> crouchButton;
    Ref<RectTransform> dropButton;
    Ref<RectTransform> unhideButton;
    Ref<RectTransform> pauseButton;
    Ref<RectTransform> lookField;
    std::vector<Ref<SceneObject>> freeingPanels;
    bool captureMouse = true;  // read from CapturePreference when it wakes

    static void Reflect(TypeBuilder<DesktopControls>& t);

    // What a key can do.
    enum class Action { Interact, Crouch, Drop, Unhide, Pause, MoveForward, MoveBack, MoveLeft, MoveRight, Count };
    struct KeyBinding {
        Action action;
        Key key;
        Key alternate;  // Key::Unknown: none
        PadButton pad;  // PadButton::Count: none
    };
    // The rebindable table, one entry per action, in Action order.
    static std::array<KeyBinding, static_cast<size_t>(Action::Count)>& KeyBindings();
    static const KeyBinding& BindingOf(Action action) { return KeyBindings()[static_cast<size_t>(action)]; }
    static void ResetKeyBindings();
    // The action's name in the preferences ("Interact", "MoveForward").
    static const char* ActionName(Action action);

    // A key or pad button as the screen shows it: the name with its words
    // apart ("Left Shift", "D-pad Up"), a digit for a digit key, "-" for none.
    static std::string Label(Key key);
    static std::string Label(PadButton button);

    // The keys no action can take (the fixed roles above), and Unknown.
    static bool IsFixedKey(Key key);
    enum class BindResult { Unchanged, Bound, Swapped, Refused };
    // Makes `key` the action's first key (the rules above): Refused for a
    // fixed key, Swapped when another slot held it.
    static BindResult BindKey(Action action, Key key);
    // Makes `button` the action's pad button; PadButton::Count is refused.
    static BindResult BindPad(Action action, PadButton button);

    // The preferences' copy of the table (the rules above). LoadBindings
    // replaces the whole table; SaveBindings writes every entry;
    // ForgetBindings deletes them (back to the defaults at the next load).
    static constexpr const char* BindingPreferencePrefix = "Bind.";
    static void LoadBindings(PreferenceStore& prefs);
    static void SaveBindings(PreferenceStore& prefs);
    static void ForgetBindings(PreferenceStore& prefs);

    // While a binding waits for its key or button (the controls screen), the
    // menus' own uses of keys and pad buttons (the pad's focus and press,
    // Escape's and B's back) stand down, so the answer is only an answer.
    static void SetAwaitingBinding(bool awaiting) { _awaitingBinding = awaiting; }
    static bool AwaitingBinding() { return _awaitingBinding; }

    // The pointer ids the keys press with; no finger or mouse uses them.
    static constexpr int FirstKeyPointerId = -100;
    // The captured mouse's look pointer.
    static constexpr int MouseLookPointerId = -120;
    static constexpr float MouseLookGain = 1.5f;
    static constexpr float PadLookSpeed = 1000.0f;
    static constexpr float PadDeadZone = 0.15f;
    // The preference (an int, 0 or 1) that switches mouse capture.
    static constexpr const char* CapturePreference = "MouseCapture";

    void Poll(const Input& input, PointerSink* sink, float unscaledDeltaTime) override;
    // Whether the pointer should be captured now (the rules above).
    bool WantsCapture();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr size_t kButtons = 5;  // Interact .. Pause
    void ReleaseAll(PointerSink* sink);
    void PollLook(const Input& input, PointerSink& sink, float dt);
    Ref<RectTransform> ButtonFor(Action action) const;

    std::array<bool, kButtons> _held{};
    std::array<Vec2, kButtons> _heldAt{};
    bool _stickDriven = false;
    bool _lookHeld = false;
    Vec2 _lookFrom{0.0f}, _lookAt{0.0f};
    PointerSink* _lastSink = nullptr;
    // The platform outlives every scene component (the host stops it after
    // the runtime is gone).
    Platform* _platform = nullptr;
    static inline bool _awaitingBinding = false;
};

}  // namespace engine
