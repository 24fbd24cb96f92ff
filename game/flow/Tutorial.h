// Tutorial: walks a first-time player through three actions with highlight
// effects: pick up a brick, use it on the mouse trap and pick up what it
// frees, then open a padlock. It only shows and hides highlights and the
// drop button's image; it neither blocks nor scripts the player, and the
// enemy runs as usual meanwhile.
//
// Once per installation: finishing writes "tutorial_completed"; a level that
// finds the key does not start it. Leaving the level before the end writes
// nothing, so the tutorial starts again from the first step next time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Padlock;

namespace engine {
class Image;
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class Tutorial : public engine::Component {
public:
    static constexpr const char* CompletedKey = "tutorial_completed";

    const char* TypeName() const override { return "Tutorial"; }
    static void Reflect(engine::TypeBuilder<Tutorial>& t);

    // Inventory.ItemPickedUpEvent: true when an item went into the hand.
    void OnItemPickedUp(bool obj);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine TutorialRoutine();

    engine::Ref<engine::SceneObject> _brickFX;
    // The image of the HUD's drop button; switched off, it hides the button.
    engine::Ref<engine::Image> _dropButton;
    engine::Ref<engine::SceneObject> _mouseTrapFX;
    engine::Ref<engine::SceneObject> _mouseTrap;
    engine::Ref<engine::SceneObject> _padlockFX;
    engine::Ref<Padlock> _padlock;
    bool _itemPickedUp = false;

    uint64_t _pickedUpHandler = 0;
};
