// Inventory: the player's hand, a single slot holding at most one Item. It
// puts items into the hand, throws the held one back into the world, destroys
// one a handler consumed, reports pick-ups and destructions to analytics and
// tells listeners whether the hand is full.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class Item;

namespace engine {
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class Inventory : public engine::Component {
public:
    const char* TypeName() const override { return "Inventory"; }
    static void Reflect(engine::TypeBuilder<Inventory>& t);

    // true when an item came into the hand, false when the hand became empty.
    static inline engine::Event<bool> ItemPickedUpEvent;

    engine::SceneTransform* Hand() const { return _hand.Get(); }
    ::Item* Item() const { return _item.Get(); }

    // Takes `item` into the hand, dropping a held one first.
    void AddItem(::Item& item);
    // Throws the held item where the player's eye camera looks, from the
    // hand or, when something stands between the eye and the hand, from the
    // eye's side of it; nothing when empty.
    void DropItem();
    // Lets the held item fall from `position` (the hand is where no one
    // could take it again: inside a hide place); nothing when empty.
    void DropItemAt(const engine::Vec3& position);
    // Destroys the held item (a handler used it up); nothing when empty.
    void RemoveItem();

private:
    // Hands the held `item` back to the world with `push` and empties the hand.
    void LetGo(::Item& item, const engine::Vec3& push);

    // The anchor in front of the camera; carried items become its children.
    engine::Ref<engine::SceneTransform> _hand;
    engine::Ref<::Item> _item;
};
