/*
 * Runs a fixed sequence of highlight steps as one coroutine, started when the completion key is
 * absent from the preferences. The inventory's pick-up event writes a single flag that the
 * coroutine polls for the first two steps; the last step polls the padlock itself.
 */
#include "game/flow/Tutorial.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "game/player/Inventory.h"
#include "game/world/Padlock.h"

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t) {
    t.Field("_brickFX", &Tutorial::_brickFX);
    t.Field("_dropButton", &Tutorial::_dropButton);
    t.Field("_mouseTrapFX", &Tutorial::_mouseTrapFX);
    t.Field("_mouseTrap", &Tutorial::_mouseTrap);
    t.Field("_padlockFX", &Tutorial::_padlockFX);
    t.Field("_padlock", &Tutorial::_padlock);
    t.Method("OnItemPickedUp", &Tutorial::OnItemPickedUp);
}

void Tutorial::OnEnable() {
    _pickedUpHandler = Inventory::ItemPickedUpEvent.Add([this](bool picked) { OnItemPickedUp(picked); });
}

void Tutorial::OnDisable() {
    Inventory::ItemPickedUpEvent.Remove(_pickedUpHandler);
    // Zero marks that no subscription is held; the next OnEnable stores a new handle.
    _pickedUpHandler = 0;
}

void Tutorial::Start() {
    if (!engine::Services::Of(GetRuntime()).Prefs().HasKey(CompletedKey)) StartRoutine(TutorialRoutine());
}

// Each event overwrites the flag, so a false that arrives before the coroutine polls cancels an
// earlier true.
void Tutorial::OnItemPickedUp(bool obj) { _itemPickedUp = obj; }

// Any pick-up ends steps 1 and 2. The HUD shows the drop button again on
// every pick-up, so it is hidden right after the pick-up that starts a step:
// the player cannot drop what the next action needs.
engine::Routine Tutorial::TutorialRoutine() {
    if (_brickFX) _brickFX->SetActive(true);
    co_await engine::WaitUntil([this] { return _itemPickedUp; });

    // Cleared before the next wait; otherwise the pick-up that ended step 1 would end step 2 at
    // once.
    _itemPickedUp = false;
    if (_brickFX) _brickFX->SetActive(false);
    if (_mouseTrapFX) _mouseTrapFX->SetActive(true);
    if (_dropButton) _dropButton->SetEnabled(false);
    co_await engine::WaitUntil([this] { return _itemPickedUp; });

    if (_dropButton) _dropButton->SetEnabled(false);
    if (_mouseTrapFX) _mouseTrapFX->SetActive(false);
    if (_padlockFX) _padlockFX->SetActive(true);
    // With no padlock assigned the condition is false, so this step ends at once and the tutorial
    // still counts as completed.
    co_await engine::WaitWhile([this] { return _padlock && _padlock->IsLocked(); });

    if (_padlockFX) _padlockFX->SetActive(false);
    engine::Services::Of(GetRuntime()).Prefs().SetInt(CompletedKey, 1);
}
