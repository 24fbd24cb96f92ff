// RoomWalker and RoomLookField: a stand-in player for the runner tests' room
// (tests/app/room), so scenarios can walk it with the on-screen joystick and
// look around by dragging on the look field (or with the keyboard and mouse),
// independently of the game's own scenes.
//
// RoomWalker moves its object's CharacterController at `speed` units/s in the
// joystick's direction relative to its facing, with gravity; it yaws the body
// and pitches `head` by the look field's drag of the frame (degrees per
// canvas pixel x `lookGain`). Methods for scene buttons: ToggleFlashlight,
// SetFogDensity (a slider's value).
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerMoveHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {
class Joystick;
template <typename T> class TypeBuilder;
}  // namespace engine

namespace apptest {

// A UI area that turns drags into a per-frame look amount.
class RoomLookField : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerMoveHandler,
                      public engine::IPointerUpHandler {
public:
    static void Reflect(engine::TypeBuilder<RoomLookField>& t);
    // The drag of this frame in screen pixels; zero when untouched.
    engine::Vec2 Drag() const { return _drag; }

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerMove(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

protected:
    void LateUpdate() override { _drag = engine::Vec2(0.0f); }

private:
    bool _pressed = false;
    engine::Vec2 _drag{0.0f};
};

class RoomWalker : public engine::Component {
public:
    engine::Joystick* joystick = nullptr;
    RoomLookField* lookField = nullptr;
    engine::SceneTransform* head = nullptr;
    engine::SceneObject* flashlight = nullptr;
    float speed = 3.0f;
    float lookGain = 0.15f;

    static void Reflect(engine::TypeBuilder<RoomWalker>& t);
    void ToggleFlashlight();
    void SetFogDensity(float density);

protected:
    void Update() override;

private:
    float _pitch = 0.0f;
    float _verticalSpeed = 0.0f;
};

}  // namespace apptest
