/*
 * Turns pointer presses and releases into a stored state and scene events.
 */
#include "game/player/FixedButton.h"

#include "engine/scene/TypeBuilder.h"

void FixedButton::Reflect(engine::TypeBuilder<FixedButton>& t) {
    t.Field("OnDown", &FixedButton::OnDown);
    t.Field("OnStateChanged", &FixedButton::OnStateChanged);
}

void FixedButton::OnPointerDown(const engine::PointerEventData&) {
    // Stored before the events fire, so a listener that asks IsPressed gets the new state.
    _isPressed = true;
    OnStateChanged.Invoke(true);
    OnDown.Invoke();
}

void FixedButton::OnPointerUp(const engine::PointerEventData&) {
    _isPressed = false;
    OnStateChanged.Invoke(false);
}
