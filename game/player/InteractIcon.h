// InteractIcon: the picture on the interact button of what a tap does to what
// the player aims at: take an item, use the held item on a handler (or get
// into the car), open a door, hide in a hide place. Doors and hide places have
// no label, so without it their button would be a blank square. Every frame
// it shows the one icon object that fits and hides the others (the button's
// image hides them all while nothing is aimed at).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class IInteractable;

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

enum class InteractKind { None, Take, Use, Open, Hide };

// What interacting with `target` does, by its kind of object; None for null.
InteractKind InteractKindOf(const IInteractable* target);

class InteractIcon : public engine::Component {
public:
    const char* TypeName() const override { return "InteractIcon"; }
    static void Reflect(engine::TypeBuilder<InteractIcon>& t);

protected:
    void LateUpdate() override;

private:
    void Show(InteractKind kind);

    engine::Ref<engine::SceneObject> _takeIcon;
    engine::Ref<engine::SceneObject> _useIcon;
    engine::Ref<engine::SceneObject> _openIcon;
    engine::Ref<engine::SceneObject> _hideIcon;
};
