// Selectable: the base of the controls a player presses (Button, Toggle,
// Slider): an interactable flag and a colour tint on a target graphic that
// shows the control's state.
//
// States, first match wins:
//   Disabled     not interactable (its own flag, or a CanvasGroup above it);
//   Pressed      held down by a primary-button pointer that is over it;
//   Highlighted  a pointer is over it (the mouse hovering, a held finger);
//   Normal       otherwise.
// With the ColorTint transition the target graphic's tint is the state's
// colour x colorMultiplier, applied at once (no fade) on every pointer event
// and again after LateUpdate of each frame (so a changed interactable flag
// shows by the end of that frame). Disabling the component clears its state
// and restores the normal tint.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class Graphic;
template <typename T> class TypeBuilder;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    // The graphic tinted by the state; the Graphic on the same object if the scene sets none.
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;

    static void Reflect(TypeBuilder<Selectable>& t);

    // Its own flag and every CanvasGroup above it allow interaction.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    SelectionState CurrentState() const;
    // Held down by a primary-button pointer that is over it.
    bool IsPressed() const { return _pressCount > 0 && _insideCount > 0; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Writes the tint of the current state to the target graphic.
    void ApplyTransition();

private:
    int _pressCount = 0;   // primary-button pointers holding it
    int _insideCount = 0;  // pointers over it
};

}  // namespace engine
