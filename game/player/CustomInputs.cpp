/*
 * Gathers touch input in two ways. Move and look are pulled: FPSController calls ReadMove or
 * ReadLook and then takes the stored vector. Buttons are pushed by scene bindings: interact sets a
 * latch that waits for its reader, while crouch, drop and unhide go straight to the Player
 * instance.
 */
#include "game/player/CustomInputs.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Joystick.h"
#include "game/player/FixedTouchField.h"
#include "game/player/Player.h"

namespace MyFPSController {

void CustomInputs::Reflect(engine::TypeBuilder<CustomInputs>& t) {
    t.Field("_mobileControll", &CustomInputs::_mobileControll);
    t.Field("_touchField", &CustomInputs::_touchField);
    t.Field("_joystick", &CustomInputs::_joystick);
    t.Field("_keyboardInput", &CustomInputs::_keyboardInput);
    t.Field("_cursorLocked", &CustomInputs::_cursorLocked);
    t.Field("_cursorInputForLook", &CustomInputs::_cursorInputForLook);
    t.Method("OnInteractInput", &CustomInputs::OnInteractInput);
    t.Method("OnCrouchInput", &CustomInputs::OnCrouchInput);
    t.Method("OnDropInput", &CustomInputs::OnDropInput);
    t.Method("OnUnhideInput", &CustomInputs::OnUnhideInput);
}

void CustomInputs::Awake() {
    // Set in Awake because FPSController picks the instance up once, in its Start.
    Instance = this;
    _isMobile = true;
    if (_mobileControll) _mobileControll->SetActive(true);
    // Touch mode: the keyboard and mouse switches are always off.
    _keyboardInput = false;
    _cursorLocked = false;
    _cursorInputForLook = false;
}

void CustomInputs::OnApplicationPause(bool) {
    // Drops the last stick and drag values on both pausing and resuming; a pending interact press
    // is kept.
    _move = engine::Vec2(0.0f);
    _look = engine::Vec2(0.0f);
}

// A missing joystick reads as zero, so an old move value cannot linger.
void CustomInputs::ReadMove() { _move = _joystick ? _joystick->Direction() : engine::Vec2(0.0f); }

void CustomInputs::ReadLook() { _look = _touchField ? _touchField->Direction() : engine::Vec2(0.0f); }

// Asked only while something is aimed at: a press made before stays pending.
bool CustomInputs::GetButtonInteractDown() {
    if (!_interact) return false;
    // Reading consumes the press; a second call in the same frame gets false.
    _interact = false;
    return true;
}

// Several presses before the next read collapse into one.
void CustomInputs::OnInteractInput() { _interact = true; }

void CustomInputs::OnCrouchInput() {
    if (Player::Instance) Player::Instance->SetCrouch();
}

void CustomInputs::OnDropInput() {
    if (Player::Instance) Player::Instance->DropItem();
}

void CustomInputs::OnUnhideInput() {
    if (Player::Instance) Player::Instance->OnHidePlaceExit();
}

}  // namespace MyFPSController
