// Items as the house makes them: the table of every item (id, ItemID, label
// in three languages, looks, size class, hand pose) and the builder that
// turns one into a scene object. Used by the generators and fixed places in
// HouseItems.cpp and kept in step with the item templates in
// content/prefabs/world/ (the items the mouse trap and the crate free).
#pragma once

#include <string>
#include <vector>

#include "HouseParts.h"

namespace scenegen::house {

// A model part of an item: a primitive with a box collider.
struct ItemPart {
    const char* mesh;
    V3 at;
    V3 scale;
    Json color;
    V3 rot{0, 0, 0};
    bool glow = false;
};

struct ItemDesign {
    const char* id = "";
    const char* itemID = "Empty";
    const char* term = "";
    const char* en = "";
    const char* ru = "";
    const char* ar = "";
    int stash = 0;  // 0 Small, 1 Middle, 2 Big
    std::vector<ItemPart> parts;
    float mass = 1.0f;
    V3 hand{0, 0, 0};      // local position under the hand anchor
    V3 handRot{0, 0, 0};   // local Euler angles under the hand anchor
    float stashYaw = 0;
};

// Every item of the house; declares their labels in `terms`.
const std::vector<ItemDesign>& ItemDesigns(Terms& terms);
const ItemDesign& FindItem(Terms& terms, const std::string& id);
// The item's scene object at `at`: Item, kinematic Rigidbody, models with colliders.
Obj MakeItem(const Ids& id, const ItemDesign& kind, V3 at);

}  // namespace scenegen::house
