/*
 * Raises onClick for primary-button clicks; pointer clicks and direct calls both go through Press,
 * so the same live and interactable checks apply.
 */
#include "engine/ui/Button.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
}

void Button::Press() {
    if (!IsLive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    if (!eventData.IsPrimary()) return;
    Press();
}

}  // namespace engine
