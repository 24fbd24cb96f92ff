#include "game/player/FixedTouchField.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Canvas.h"

void FixedTouchField::Reflect(engine::TypeBuilder<FixedTouchField>& t) {
    t.Field("_canvas", &FixedTouchField::_canvas);
    t.Field("_magnitudeMultiplier", &FixedTouchField::_magnitudeMultiplier);
    t.Field("_invertXOutputValue", &FixedTouchField::_invertXOutputValue);
    t.Field("_invertYOutputValue", &FixedTouchField::_invertYOutputValue);
}

void FixedTouchField::OnPointerDown(const engine::PointerEventData&) { _isPressed = true; }

// Every pointer that went down on the field feeds it, wherever it moves (the
// UI gives a held pointer's moves to what it pressed, so a look drag that
// crosses a button goes on turning); each move overwrites the previous one.
void FixedTouchField::OnPointerMove(const engine::PointerEventData& eventData) {
    if (!_isPressed) return;
    // With scale factor 2, a delta of 30 pixels becomes 15 canvas units, and the default gain of
    // 0.15 makes it 2.25.
    const float scale = _canvas ? _canvas->ScaleFactor() : 1.0f;
    _direction = eventData.delta / scale;
    Output(_direction);
}

void FixedTouchField::OnPointerUp(const engine::PointerEventData&) {
    _isPressed = false;
    _direction = engine::Vec2(0.0f);
    Output(_direction);
}

void FixedTouchField::LateUpdate() {
    // Nothing to clear while released, since OnPointerUp has already output zero.
    if (!_isPressed) return;
    _direction = engine::Vec2(0.0f);
    Output(_direction);
}

void FixedTouchField::Output(const engine::Vec2& direction) {
    engine::Vec2 v(direction.x * _magnitudeMultiplier, direction.y * _magnitudeMultiplier);
    if (_invertXOutputValue) v.x = -v.x;
    if (_invertYOutputValue) v.y = -v.y;
    // Stored before the event, so listeners reading Direction see the same value.
    _outputDirection = v;
    TouchChanged.Raise(v);
}
