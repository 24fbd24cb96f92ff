// Button: a Selectable that raises onClick when it is clicked with the
// primary button (left mouse button or a finger) while interactable.
// onClick runs the scene's persistent calls first, then code listeners.
#pragma once

#include "engine/scene/SceneEvent.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    SceneEvent onClick;

    const char* TypeName() const override { return "Button"; }
    static void Reflect(TypeBuilder<Button>& t);

    // Clicks it as a pointer would (ignored while not live or not interactable).
    void Press();

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
