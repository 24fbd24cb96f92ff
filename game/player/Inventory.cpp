#include "game/player/Inventory.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/TypeBuilder.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/player/Layers.h"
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
// The hand reaches past the eye: standing close to a cupboard's front, a
// wall or a door, it can be on the far side of it, and an item let go there
// lands where no probe reaches it again (behind a hide place's front, it is
// lost for the game). It is let go on the eye's side of whatever lies
// between the eye and the hand.
void Inventory::DropItem() {
    ::Item* item = _item.Get();
    if (!item) return;
    engine::Vec3 direction = Transform().Forward();
    engine::SceneTransform* eye = Player::Instance ? Player::Instance->PlayerEyesCamera() : nullptr;
    if (eye) {
        direction = eye->Forward();
        const engine::Vec3 from = eye->Position();
        const engine::Vec3 to = item->Transform().Position();
        const float reach = glm::length(to - from);
        constexpr uint32_t kNotSolid = (1u << Layers::Player) | (1u << Layers::Hand) | (1u << Layers::Item) |
                                       (1u << Layers::Enemy) | (1u << Layers::Trigger);
        constexpr float kClearance = 0.12f;  // about a carried item's half size
        engine::RaycastHit hit;
        if (reach > 1e-4f && engine::PhysicsWorld::Of(GetRuntime())
                                 .Raycast(from, (to - from) / reach, reach + kClearance, engine::AllLayers & ~kNotSolid,
                                          engine::QueryTriggerInteraction::Ignore, &hit)) {
            const float keep = std::max(0.0f, hit.distance - kClearance);
            item->Transform().SetPosition(from + (to - from) * (keep / reach));
        }
    }
    LetGo(*item, direction);
}

void Inventory::DropItemAt(const engine::Vec3& position) {
    ::Item* item = _item.Get();
    if (!item) return;
    item->Transform().SetPosition(position);
    LetGo(*item, engine::Vec3(0.0f));
}

void Inventory::LetGo(::Item& item, const engine::Vec3& push) {
    item.Drop(push);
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
