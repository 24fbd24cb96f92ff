// DesktopControls: the keyboard-and-mouse source of the desktop build. It
// produces exactly what a touch player produces, so the game reads one kind
// of input:
//   - W/A/S/D and the arrow keys deflect the on-screen `joystick` (through
//     Joystick::SetExternalInput; a finger on the stick wins);
//   - each bound key holds a pointer down on its button's centre while the
//     key is held (E interact, C crouch, G drop, Q unhide, P and Escape
//     pause), so the button's press, release and click fire as for a tap;
//   - the mouse is already a finger (pointer -1): dragging with the left or
//     the right button over the look field turns the view.
// A button that is inactive or not visible is not pressed (as a finger could
// not press it). It registers with the platform while it is live.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSource.h"

namespace engine {

class Joystick;
class RectTransform;
template <typename T> class TypeBuilder;

class DesktopControls : public Component, public InputSource {
public:
    Ref<Joystick> joystick;
    Ref<RectTransform> interactButton;
    Ref<RectTransform> crouchButton;
    Ref<RectTransform> dropButton;
    Ref<RectTransform> unhideButton;
    Ref<RectTransform> pauseButton;

    static void Reflect(TypeBuilder<DesktopControls>& t);

    // The pointer ids the keys press with; no finger or mouse uses them.
    static constexpr int FirstKeyPointerId = -100;

    void Poll(const Input& input, PointerSink* sink, float unscaledDeltaTime) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        Key key;
        Key alternate;
        Ref<RectTransform> DesktopControls::*button;
    };
    static const std::array<Binding, 5> kBindings;
    void ReleaseAll(PointerSink* sink);

    std::array<bool, 5> _held{};
    std::array<Vec2, 5> _heldAt{};
    bool _stickDriven = false;
    PointerSink* _lastSink = nullptr;
};

}  // namespace engine
