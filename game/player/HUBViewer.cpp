#include "game/player/HUBViewer.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"

namespace {

// A hidden image is a disabled image component.
bool Shown(const engine::Ref<engine::Image>& image) { return image && image->Enabled(); }
void Show(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->SetEnabled(shown);
}

}  // namespace

void HUBViewer::Reflect(engine::TypeBuilder<HUBViewer>& t) {
    t.Field("_interactText", &HUBViewer::_interactText);
    t.Field("_standImage", &HUBViewer::_standImage);
    t.Field("_crouchImage", &HUBViewer::_crouchImage);
    t.Field("_unhideImage", &HUBViewer::_unhideImage);
    t.Field("_interactImage", &HUBViewer::_interactImage);
    t.Field("_dropImage", &HUBViewer::_dropImage);
}

void HUBViewer::OnEnable() {
    _entered = Player::EnteredHidePlaceEvent.Subscribe([this](HidePlace* place) { OnEnteredHidePlace(place); });
    _exited = Player::ExitedHidePlaceEvent.Subscribe([this] { OnExitedHidePlace(); });
    _crouched = Player::CrouchedEvent.Subscribe([this] { OnCrouched(); });
    _standUp = Player::StandUpEvent.Subscribe([this] { OnStandUp(); });
    _ability = Player::AbilityToInteractChangedEvent.Subscribe(
        [this](bool canInteract, const std::string& label) { OnAbilityToInteractChanged(canInteract, label); });
    _pickedUp = Inventory::ItemPickedUpEvent.Subscribe([this](bool isUp) { OnItemPickedUp(isUp); });
}

// While disabled the HUD misses events and does not catch up.
void HUBViewer::OnDisable() {
    _entered.Reset();
    _exited.Reset();
    _crouched.Reset();
    _standUp.Reset();
    _ability.Reset();
    _pickedUp.Reset();
}

void HUBViewer::Start() {
    Show(_dropImage, false);
    OnExitedHidePlace();
    OnStandUp();
}

void HUBViewer::OnEnteredHidePlace(HidePlace*) { Show(_unhideImage, true); }

void HUBViewer::OnExitedHidePlace() { Show(_unhideImage, false); }

void HUBViewer::OnCrouched() {
    Show(_standImage, false);
    Show(_crouchImage, true);
}

void HUBViewer::OnStandUp() {
    Show(_standImage, true);
    Show(_crouchImage, false);
}

// Player raises false then true in every frame something is aimed at, so the
// button and label blink off and on within the frame and the label is
// rewritten every frame.
void HUBViewer::OnAbilityToInteractChanged(bool canInteract, const std::string& label) {
    if (canInteract != Shown(_interactImage)) {
        Show(_interactImage, canInteract);
        if (_interactText) _interactText->Owner().SetActive(canInteract);
    }
    if (canInteract && _interactText) _interactText->SetText(label);
}

void HUBViewer::OnItemPickedUp(bool isUp) {
    if (isUp != Shown(_dropImage)) Show(_dropImage, isUp);
}
