/*
 * Turns pointer and joystick input into the walk of a test player. Pointer events add up in the
 * look field's drag, RoomWalker::Update reads that sum for yaw and pitch, and the field's
 * LateUpdate clears it, so a movement turns the player in one frame only.
 */
#include "tests/app/RoomWalker.h"

#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventData.h"

namespace apptest {

void RoomLookField::Reflect(engine::TypeBuilder<RoomLookField>&) {}

void RoomLookField::OnPointerDown(const engine::PointerEventData&) { _pressed = true; }

void RoomLookField::OnPointerMove(const engine::PointerEventData& e) {
    // Adds up, because several moves can arrive within one frame.
    if (_pressed) _drag += e.delta;
}

void RoomLookField::OnPointerUp(const engine::PointerEventData&) {
    _pressed = false;
    // A movement not yet read by Update is dropped when the finger lifts.
    _drag = engine::Vec2(0.0f);
}

void RoomWalker::Reflect(engine::TypeBuilder<RoomWalker>& t) {
    t.Field("joystick", &RoomWalker::joystick);
    t.Field("lookField", &RoomWalker::lookField);
    t.Field("head", &RoomWalker::head);
    t.Field("flashlight", &RoomWalker::flashlight);
    t.Field("speed", &RoomWalker::speed);
    t.Field("lookGain", &RoomWalker::lookGain);
    t.Method("ToggleFlashlight", &RoomWalker::ToggleFlashlight);
    t.Method("SetFogDensity", &RoomWalker::SetFogDensity);
}

void RoomWalker::ToggleFlashlight() {
    if (flashlight) flashlight->SetActive(!flashlight->ActiveSelf());
}

void RoomWalker::SetFogDensity(float density) {
    if (auto* r = GetRuntime().GetModule<engine::Renderer>()) r->Settings().fogDensity = density;
}

void RoomWalker::Update() {
    const float dt = Time().DeltaTime();
    if (lookField) {
        const engine::Vec2 drag = lookField->Drag();
        Transform().Rotate({0.0f, drag.x * lookGain, 0.0f});
        // Keeps the head within 80 degrees of level; a drag.y of 100 at gain 0.15 changes the
        // pitch by 15 degrees.
        _pitch = engine::math::Clamp(_pitch - drag.y * lookGain, -80.0f, 80.0f);
        if (head) head->SetLocalEulerAngles({_pitch, 0.0f, 0.0f});
    }
    auto* controller = GetComponent<engine::CharacterController>();
    if (!controller) return;
    const engine::Vec2 stick = joystick ? joystick->Direction() : engine::Vec2(0.0f);
    engine::Vec3 move = Transform().Right() * stick.x + Transform().Forward() * stick.y;
    move.y = 0.0f;
    // On the ground a small constant fall speed keeps pressing the controller down; in the air the
    // speed builds up by 9.81 per second.
    _verticalSpeed = controller->IsGrounded() ? -2.0f : _verticalSpeed - 9.81f * dt;
    controller->Move(move * speed * dt + engine::Vec3(0.0f, _verticalSpeed * dt, 0.0f));
}

}  // namespace apptest
