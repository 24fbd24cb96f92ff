// CustomInputs: the single input reader. It turns the joystick and the look
// field into the move and look vectors FPSController reads every frame,
// latches the interact button for Player, and forwards the crouch, drop and
// unhide buttons to Player. The game always reads touch controls.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class FixedTouchField;

namespace engine {
class Joystick;
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

namespace MyFPSController {

class CustomInputs : public engine::Component {
public:
    const char* TypeName() const override { return "CustomInputs"; }
    static void Reflect(engine::TypeBuilder<CustomInputs>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<CustomInputs> Instance;

    bool IsMobile() const { return _isMobile; }
    // x sideways (right positive), y forwards.
    engine::Vec2 Move() const { return _move; }
    // x yaw (right positive), y pitch (positive looks down).
    engine::Vec2 Look() const { return _look; }

    // The joystick's direction into the move vector.
    void ReadMove();
    // The look field's output into the look vector.
    void ReadLook();
    // The latched interact press: true once per latch.
    bool GetButtonInteractDown();

    // Scene bindings of the on-screen buttons.
    void OnInteractInput();
    void OnCrouchInput();
    void OnDropInput();
    void OnUnhideInput();
    void OnMoveInput(engine::Vec2 value) { _move = value; }
    void OnLookInput(engine::Vec2 value) { _look = value; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Ref<engine::SceneObject> _mobileControll;
    engine::Ref<FixedTouchField> _touchField;
    engine::Ref<engine::Joystick> _joystick;
    bool _keyboardInput = false;
    bool _cursorLocked = false;
    bool _cursorInputForLook = false;

    engine::Vec2 _move{0.0f};
    engine::Vec2 _look{0.0f};
    bool _interact = false;
    bool _isMobile = true;
};

}  // namespace MyFPSController
