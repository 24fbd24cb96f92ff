/*
 * Turns pointer drags and a joystick into looking and walking. The look field gathers pointer
 * movement while pressed; in each Update the walker turns the drag into body yaw and head pitch,
 * then moves its CharacterController by the stick and its own fall speed. Yaw is applied first, so
 * the step already follows the new heading.
 */
#include "app/DemoWalker.h"

#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventData.h"

namespace app {

void DemoLookField::Reflect(engine::TypeBuilder<DemoLookField>&) {}

void DemoLookField::OnPointerDown(const engine::PointerEventData&) { _pressed = true; }

void DemoLookField::OnPointerMove(const engine::PointerEventData& e) {
    // Moves add up instead of replacing each other, so several pointer events in one frame all
    // count.
    if (_pressed) _drag += e.delta;
}

void DemoLookField::OnPointerUp(const engine::PointerEventData&) {
    _pressed = false;
    _drag = engine::Vec2(0.0f);
}

void DemoWalker::Reflect(engine::TypeBuilder<DemoWalker>& t) {
    t.Field("joystick", &DemoWalker::joystick);
    t.Field("lookField", &DemoWalker::lookField);
    t.Field("head", &DemoWalker::head);
    t.Field("flashlight", &DemoWalker::flashlight);
    t.Field("speed", &DemoWalker::speed);
    t.Field("lookGain", &DemoWalker::lookGain);
    t.Method("ToggleFlashlight", &DemoWalker::ToggleFlashlight);
    t.Method("SetFogDensity", &DemoWalker::SetFogDensity);
}

void DemoWalker::ToggleFlashlight() {
    if (flashlight) flashlight->SetActive(!flashlight->ActiveSelf());
}

void DemoWalker::SetFogDensity(float density) {
    if (auto* r = GetRuntime().GetModule<engine::Renderer>()) r->Settings().fogDensity = density;
}

void DemoWalker::Update() {
    const float dt = Time().DeltaTime();
    if (lookField) {
        const engine::Vec2 drag = lookField->Drag();
        Transform().Rotate({0.0f, drag.x * lookGain, 0.0f});
        // Kept short of straight up or down: a pitch of 75 with a change of +10 stops at 80, not
        // 85.
        _pitch = engine::math::Clamp(_pitch - drag.y * lookGain, -80.0f, 80.0f);
        if (head) head->SetLocalEulerAngles({_pitch, 0.0f, 0.0f});
    }
    auto* controller = GetComponent<engine::CharacterController>();
    if (!controller) return;
    const engine::Vec2 stick = joystick ? joystick->Direction() : engine::Vec2(0.0f);
    engine::Vec3 move = Transform().Right() * stick.x + Transform().Forward() * stick.y;
    move.y = 0.0f;
    // The small downward speed on the ground keeps the controller pressed to the floor. In the air
    // gravity adds up: after one 1/60 s frame, -2 becomes about -2.16.
    _verticalSpeed = controller->IsGrounded() ? -2.0f : _verticalSpeed - 9.81f * dt;
    controller->Move(move * speed * dt + engine::Vec3(0.0f, _verticalSpeed * dt, 0.0f));
}

}  // namespace app
