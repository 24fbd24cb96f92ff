// Toggle: an on/off switch. A primary-button click while interactable flips
// isOn and raises onValueChanged with the new value. The checkmark graphic
// (if set) is shown exactly while isOn.
#pragma once

#include "engine/scene/SceneEvent.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = true;
    // Shown while on (its component enabled), hidden while off.
    Ref<Graphic> graphic;
    SceneEventOf<bool> onValueChanged;

    const char* TypeName() const override { return "Toggle"; }
    static void Reflect(TypeBuilder<Toggle>& t);

    bool IsOn() const { return isOn; }
    // Sets the state; raises onValueChanged only if it changed.
    void SetIsOn(bool value);
    // Sets the state without raising onValueChanged (restoring saved settings).
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    void ShowGraphic();
};

}  // namespace engine
