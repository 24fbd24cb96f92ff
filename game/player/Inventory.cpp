/*
 * Moves one item at a time between the world and the hand. The slot is updated before
 * ItemPickedUpEvent goes out, so a listener that reads Item() sees the new state.
 */
#include "game/player/Inventory.h"

#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/player/Player.h"
#include "game/world/Item.h"

void Inventory::Reflect(engine::TypeBuilder<Inventory>& t) {
    t.Field("_hand", &Inventory::_hand);
    t.Field("_item", &Inventory::_item);
    t.Method("DropItem", &Inventory::DropItem);
    t.Method("RemoveItem", &Inventory::RemoveItem);
}

void Inventory::AddItem(::Item& item) {
    // Swapping goes through the normal drop, so listeners get false for the old item and then true
    // for the new one.
    if (_item) DropItem();
    _item = &item;
    if (_hand) item.Pickup(*_hand);
    Analytics::LogEvent(AnalyticsConsts::Event_ItemPickedUp, item.KeyID());
    ItemPickedUpEvent.Raise(true);
}

// The throw follows the eye camera, so looking at the floor throws downwards.
void Inventory::DropItem() {
    ::Item* item = _item.Get();
    if (!item) return;
    engine::Vec3 direction = Transform().Forward();
    // Without a player or an eye camera the throw follows this object's own forward.
    if (Player::Instance && Player::Instance->PlayerEyesCamera())
        direction = Player::Instance->PlayerEyesCamera()->Forward();
    item->Drop(direction);
    _item.Reset();
    ItemPickedUpEvent.Raise(false);
}

void Inventory::RemoveItem() {
    ::Item* item = _item.Get();
    if (!item) return;
    Analytics::LogEvent(AnalyticsConsts::Event_ItemDestroyed, item->KeyID());
    // Destroys the whole object that carries the item, after its key has been logged.
    GetRuntime().Destroy(&item->Owner());
    _item.Reset();
    ItemPickedUpEvent.Raise(false);
}
