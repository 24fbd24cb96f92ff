/*
 * Deals a level's items out to its stashes once, at start. Start shuffles both lists and
 * PlaceItems then pairs them by index, so the randomness lies wholly in the shuffles. RefreshLists
 * fills the same two lists from the scene hierarchy.
 */
#include "game/world/ItemPlacementGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/world/Item.h"
#include "game/world/RandomExtensions.h"
#include "game/world/Stash.h"

void ItemPlacementGenerator::Reflect(engine::TypeBuilder<ItemPlacementGenerator>& t) {
    t.Field("_stashesParent", &ItemPlacementGenerator::_stashesParent);
    t.Field("_itemsParent", &ItemPlacementGenerator::_itemsParent);
    t.Field("_stashes", &ItemPlacementGenerator::_stashes);
    t.Field("_items", &ItemPlacementGenerator::_items);
    t.Method("RefreshLists", &ItemPlacementGenerator::RefreshLists);
}

void ItemPlacementGenerator::Start() {
    RandomExtensions::Shuffle(_items);
    RandomExtensions::Shuffle(_stashes);
    PlaceItems();
}

// Items beyond the number of stashes stay where the scene put them.
void ItemPlacementGenerator::PlaceItems() {
    // Too few stashes is reported but not fatal: with 5 items and 3 stashes, the first 3 shuffled
    // items are placed and the other 2 stay put.
    if (_items.size() > _stashes.size())
        engine::Log::Error("ItemPlacementGenerator on '" + Owner().Path() + "': " + std::to_string(_items.size()) +
                           " items but only " + std::to_string(_stashes.size()) + " stashes");
    // An empty reference on either side skips the whole pair; its partner is not matched with
    // anything else.
    for (size_t i = 0; i < _items.size() && i < _stashes.size(); ++i)
        if (_items[i] && _stashes[i]) _items[i]->PutInStash(_stashes[i]->Transform());
}

void ItemPlacementGenerator::RefreshLists() {
    // A parent that is not set yields an empty list, which clears the stored one below.
    const std::vector<Stash*> stashes =
        _stashesParent ? _stashesParent->GetComponentsInChildren<Stash>(false) : std::vector<Stash*>{};
    const std::vector<Item*> items = _itemsParent ? _itemsParent->GetComponentsInChildren<Item>(true) : std::vector<Item*>{};
    _stashes.assign(stashes.begin(), stashes.end());
    _items.assign(items.begin(), items.end());
}
