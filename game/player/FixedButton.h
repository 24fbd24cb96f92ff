// FixedButton: a press-and-hold button. Reports its state while held and
// fires OnDown at each press; the events are bound in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/SceneEvent.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class FixedButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    const char* TypeName() const override { return "FixedButton"; }
    static void Reflect(engine::TypeBuilder<FixedButton>& t);

    bool IsPressed() const { return _isPressed; }

    engine::SceneEvent OnDown;
    engine::SceneEventOf<bool> OnStateChanged;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    bool _isPressed = false;
};
