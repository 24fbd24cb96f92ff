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
// The key of each action lives in one table (KeyBindings()), so the keys can
// be rebound; Escape, F11, Alt+Enter and F12 keep fixed roles outside it.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSource.h"

namespace engine {

class Joystick;
class Platform;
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
    static void ResetKeyBindings();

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
};

}  // namespace engine
