// ItemPlacementGenerator: spreads the level's loose items over its stashes
// at random when the level starts, so every game is a new search. Both lists
// are shuffled (items first, with the shared generator) and the i-th item
// goes into the i-th stash; stashes beyond the items stay empty. Item and
// stash size classes are not compared.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class Item;
class Stash;

namespace engine {
class SceneObject;
template <typename T> class TypeBuilder;
}  // namespace engine

class ItemPlacementGenerator : public engine::Component {
public:
    const char* TypeName() const override { return "ItemPlacementGenerator"; }
    static void Reflect(engine::TypeBuilder<ItemPlacementGenerator>& t);

    // Puts the i-th item into the i-th stash, without animation.
    void PlaceItems();
    // Refills the lists from the parents: the active stashes under
    // `_stashesParent`, every item (active or not) under `_itemsParent`.
    // A level-building step; play uses the lists stored with the level.
    void RefreshLists();

    const std::vector<engine::Ref<Stash>>& Stashes() const { return _stashes; }
    const std::vector<engine::Ref<Item>>& Items() const { return _items; }

protected:
    void Start() override;

private:
    engine::Ref<engine::SceneObject> _stashesParent;
    engine::Ref<engine::SceneObject> _itemsParent;
    std::vector<engine::Ref<Stash>> _stashes;
    std::vector<engine::Ref<Item>> _items;
};
