/*
 * Tracks the part slots of a car by listening to each slot while enabled and recounting all of
 * them whenever one is used. When none is locked any more, _canEscape is set, and from then on
 * Interact wins the game.
 */
#include "game/world/CarConstructor.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/GameServices.h"
#include "game/flow/LevelLogic.h"
#include "game/player/Layers.h"
#include "game/world/ItemHandler.h"

void CarConstructor::Reflect(engine::TypeBuilder<CarConstructor>& t) {
    t.Field("_locks", &CarConstructor::_locks);
    t.Field("_itemLabel", &CarConstructor::_itemLabel);
    t.Field("_itemLabelLocalizedString", &CarConstructor::_itemLabelLocalizedString);
    t.Field("_canEscape", &CarConstructor::_canEscape);
    t.Method("Interact", &CarConstructor::Interact);
    t.Method("OnSeatInstalled", &CarConstructor::OnSeatInstalled);
}

void CarConstructor::OnEnable() {
    _itemLabel = GameServices::Translate(*this, _itemLabelLocalizedString);
    // Empty references are skipped here and in CheckLocks, so an unfilled entry never holds the
    // car back.
    for (const engine::Ref<ItemHandler>& lock : _locks)
        if (lock) _subscriptions.push_back(lock->ItemUsedEvent.Subscribe([this] { OnItemInstalled(); }));
}

// The callbacks capture this, so the subscriptions are held only while the component is enabled.
void CarConstructor::OnDisable() { _subscriptions.clear(); }

void CarConstructor::Interact() {
    engine::Log::Info("Car interact");
    if (_canEscape && LevelLogic::Instance) LevelLogic::Instance->GameWin();
}

// True means something is still locked; an empty list gives false.
bool CarConstructor::CheckLocks() const {
    for (const engine::Ref<ItemHandler>& lock : _locks)
        if (lock && lock->IsLocked()) return true;
    return false;
}

// Every slot reports here; the last one completes the car whatever the order.
void CarConstructor::OnItemInstalled() {
    // The slot that raised the event must already count as unlocked here, or the last part would
    // not complete the car.
    if (CheckLocks()) return;
    _itemLabel = GameServices::Translate(*this, "escape");
    _canEscape = true;
}

void CarConstructor::OnSeatInstalled() {
    // Changes the layer only; whether the car can be used to escape still depends on _canEscape.
    Owner().SetLayer(Layers::Interact);
    engine::Log::Info("Seat installed");
}
