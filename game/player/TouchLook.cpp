/*
 * Follows one finger and turns its movement into a look vector. Update picks the finger, takes its
 * delta and optionally scales and clamps it; Output then applies multiplier and inversion, stores
 * the result and raises TouchChanged.
 */
#include "game/player/TouchLook.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/GameServices.h"

void TouchLook::Reflect(engine::TypeBuilder<TouchLook>& t) {
    t.Field("_multiplyByDeltaTime", &TouchLook::_multiplyByDeltaTime);
    t.Field("_clampToMagnitude", &TouchLook::_clampToMagnitude);
    t.Field("_magnitudeMultiplier", &TouchLook::_magnitudeMultiplier);
    t.Field("_invertXOutputValue", &TouchLook::_invertXOutputValue);
    t.Field("_invertYOutputValue", &TouchLook::_invertYOutputValue);
}

// With no touch at all the output keeps its last value and nothing is raised.
void TouchLook::Update() {
    _direction = engine::Vec2(0.0f);
    const engine::Input* input = GameServices::Input(*this);
    if (!input || input->TouchCount() == 0) return;

    const engine::UiSystem* ui = GetRuntime().GetModule<engine::UiSystem>();
    for (const engine::Touch& touch : input->Touches()) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        // Checked only when the touch begins, so a tracked finger may later slide over the UI.
        if (ui && ui->IsPointerOverUi(touch.fingerId)) continue;
        _lookTouchID = touch.fingerId;
    }

    if (_lookTouchID >= 0) {
        const engine::Touch* tracked = nullptr;
        for (const engine::Touch& touch : input->Touches())
            if (touch.fingerId == _lookTouchID) tracked = &touch;
        // A finger that has vanished from the list is treated like one that ended: a single zero
        // output stops the look.
        if (!tracked || tracked->phase == engine::TouchPhase::Ended ||
            tracked->phase == engine::TouchPhase::Canceled) {
            _lookTouchID = -1;
            Output(engine::Vec2(0.0f));
            return;
        }
        _direction = tracked->deltaPosition;
    }

    // With touches present but none tracked, _direction is still zero and that zero is sent.
    if (_multiplyByDeltaTime) _direction *= Time().DeltaTime();
    // The clamp precedes the multiplier: (3, 4) has length 5 and becomes (0.6, 0.8), which the
    // default multiplier of 10 turns into (6, 8).
    if (_clampToMagnitude && glm::length(_direction) > 1.0f) _direction = engine::math::Normalize(_direction);
    Output(_direction);
}

void TouchLook::Output(const engine::Vec2& direction) {
    engine::Vec2 v(direction.x * _magnitudeMultiplier, direction.y * _magnitudeMultiplier);
    if (_invertXOutputValue) v.x = -v.x;
    if (_invertYOutputValue) v.y = -v.y;
    _outputDirection = v;
    TouchChanged.Raise(v);
}
