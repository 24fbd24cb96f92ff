/*
 * Turns pointer positions or an external vector into one stick direction and moves the handle to
 * match. Both kinds of input are filtered by Process, then stored by SetDirection. _pointerId
 * decides which of them is in charge.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
    t.Field("handleRange", &Joystick::handleRange);
    t.Field("deadZone", &Joystick::deadZone);
    t.Field("axisOptions", &Joystick::axisOptions);
    t.Field("background", &Joystick::background);
    t.Field("handle", &Joystick::handle);
}

void Joystick::Awake() {
    if (!background) background = GetComponent<RectTransform>();
}

void Joystick::OnDisable() {
    _pointerId = kNoPointer;
    _external = Vec2(0.0f);
    SetDirection(Vec2(0.0f));
}

Vec2 Joystick::Process(const Vec2& raw) const {
    Vec2 v = raw;
    // The unused axis is dropped before the length is measured, so it affects neither the dead
    // zone nor the normalising: (3, 4) gives (0.6, 0.8) with both axes but (1, 0) when horizontal.
    if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
    const float length = glm::length(v);
    if (!(length > deadZone)) return Vec2(0.0f);  // also catches NaN
    return length > 1.0f ? v / length : v;
}

void Joystick::SetExternalInput(const Vec2& input) {
    // Stored even while a pointer holds the stick, because OnPointerUp falls back to this value.
    _external = input;
    if (!IsHeld() && IsLive()) SetDirection(Process(_external));
}

void Joystick::OnPointerDown(const PointerEventData& eventData) {
    if (IsHeld()) return;
    _pointerId = eventData.pointerId;
    FollowPointer(eventData.position);
}

void Joystick::OnDrag(const PointerEventData& eventData) {
    if (eventData.pointerId == _pointerId) FollowPointer(eventData.position);
}

void Joystick::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    _pointerId = kNoPointer;
    SetDirection(Process(_external));
}

void Joystick::FollowPointer(const Vec2& screenPosition) {
    const RectTransform* area = background.Get();
    if (!area) return;
    const Rect rect = area->WorldRect();
    const Vec2 half = rect.Size() * 0.5f;
    const Vec2 offset = screenPosition - rect.Center();
    // An axis with no extent reads as 0 instead of dividing by zero. With a half width of 100, a
    // pointer 50 pixels right of the centre gives 0.5.
    const Vec2 raw{half.x > 0.0f ? offset.x / half.x : 0.0f, half.y > 0.0f ? offset.y / half.y : 0.0f};
    SetDirection(Process(raw));
}

void Joystick::SetDirection(const Vec2& direction) {
    _direction = direction;
    RectTransform* h = handle.Get();
    const RectTransform* area = background.Get();
    // Size() is in units, like anchoredPosition, whereas WorldRect() is in pixels.
    if (h && area) h->anchoredPosition = direction * area->Size() * 0.5f * handleRange;
}

}  // namespace engine
