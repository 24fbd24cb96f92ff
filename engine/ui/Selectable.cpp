/*
 * Counts the pointers pressing and covering a control and turns the counts, together with the
 * interactable flag, into a tint. The pointer handlers change a count and then call
 * ApplyTransition, which works out the state afresh through CurrentState. No state is stored, so
 * only the counts must stay correct.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("transition", &Selectable::transition);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("highlightedColor", &Selectable::highlightedColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("colorMultiplier", &Selectable::colorMultiplier);
    t.Method("SetInteractable", &Selectable::SetInteractable);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

void Selectable::SetInteractable(bool value) {
    interactable = value;
    ApplyTransition();
}

Selectable::SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // A press that slides off the control stops showing as Pressed but stays counted, so sliding
    // back on shows it again.
    if (IsPressed()) return SelectionState::Pressed;
    if (_insideCount > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(const PointerEventData& eventData) {
    if (!eventData.IsPrimary()) return;
    ++_pressCount;
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData& eventData) {
    if (!eventData.IsPrimary()) return;
    // OnDisable may have cleared the count while a pointer was still down. Without the floor at 0,
    // that pointer's release would leave -1 and the next press would only reach 0, never showing
    // as pressed.
    _pressCount = std::max(0, _pressCount - 1);
    ApplyTransition();
}

void Selectable::OnPointerEnter(const PointerEventData& /*eventData*/) {
    ++_insideCount;
    ApplyTransition();
}

void Selectable::OnPointerExit(const PointerEventData& /*eventData*/) {
    _insideCount = std::max(0, _insideCount - 1);
    ApplyTransition();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    _pressCount = 0;
    _insideCount = 0;
    ApplyTransition();
}

// The interactable field can be written directly and a CanvasGroup can change above, neither of
// which calls ApplyTransition, so the tint is refreshed here.
void Selectable::LateUpdate() { ApplyTransition(); }

void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.Get();
    // With any other transition the graphic's tint is left as it is.
    if (!g || transition != Transition::ColorTint) return;
    Color c = normalColor;
    // A component that is not live takes normalColor whatever its flag or counts say.
    if (IsLive()) {
        switch (CurrentState()) {
            case SelectionState::Normal: c = normalColor; break;
            case SelectionState::Highlighted: c = highlightedColor; break;
            case SelectionState::Pressed: c = pressedColor; break;
            case SelectionState::Disabled: c = disabledColor; break;
        }
    }
    const float m = colorMultiplier;
    // The multiplier scales alpha too, and each channel is capped at 1: 0.78 x 1.5 becomes 1, and
    // a disabled alpha of 0.5 turns opaque at a multiplier of 2.
    g->tint = Color{std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

}  // namespace engine
