/*
 * Clicks and SetIsOn share one path that stores isOn, updates the graphic and then notifies, while
 * OnEnable only brings the graphic back in line with isOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>();
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
    t.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

void Toggle::SetIsOn(bool value) {
    if (isOn == value) return;
    isOn = value;
    // The graphic changes before listeners run, so they see it match isOn. A listener that sets
    // the same value again stops at the check above.
    ShowGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData& eventData) {
    if (!eventData.IsPrimary() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace engine
