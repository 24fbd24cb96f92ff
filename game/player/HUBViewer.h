// HUBViewer: keeps the in-game buttons and the interaction label in step with
// the player: interact button and label only while something is aimed at,
// drop button only while an item is in the hand, unhide button only while
// hidden, and the crouch button's standing or crouching image.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class HidePlace;

namespace engine {
class Image;
class Text;
template <typename T> class TypeBuilder;
}  // namespace engine

class HUBViewer : public engine::Component {
public:
    const char* TypeName() const override { return "HUBViewer"; }
    static void Reflect(engine::TypeBuilder<HUBViewer>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnEnteredHidePlace(HidePlace* hidePlace);
    void OnExitedHidePlace();
    void OnCrouched();
    void OnStandUp();
    void OnAbilityToInteractChanged(bool canInteract, const std::string& label);
    void OnItemPickedUp(bool isUp);

    engine::Ref<engine::Text> _interactText;
    engine::Ref<engine::Image> _standImage;
    engine::Ref<engine::Image> _crouchImage;
    engine::Ref<engine::Image> _unhideImage;
    engine::Ref<engine::Image> _interactImage;
    engine::Ref<engine::Image> _dropImage;

    engine::Subscription _entered, _exited, _crouched, _standUp, _ability, _pickedUp;
};
