// The sections of the house, one builder per concern (see House.cpp for the
// plan they follow). Each returns the root objects of its section for one
// world copy; ids go through `Ids` so copies never collide.
#pragma once

#include <vector>

#include "HouseParts.h"

namespace scenegen::house {

// HouseStructure.cpp: floors, walls, stairs, railings, roof, yard, shed, garage, passage.
std::vector<Obj> BuildStructure(const Ids& id);
// HouseStructure.cpp: the lamps of every room.
std::vector<Obj> BuildLights(const Ids& id);
// HouseFurniture.cpp: furniture, bumpable noise objects, falling objects and their placeholders.
std::vector<Obj> BuildFurniture(Context& context, const Ids& id);
// HouseDoors.cpp: every door (rotating and sliding), the broken door, the dungeon door's analytics.
std::vector<Obj> BuildDoors(Context& context, const Ids& id);
// HouseItems.cpp: items, stashes and their generators, item handlers, the tutorial, the item keeper.
std::vector<Obj> BuildItems(Context& context, const Ids& id);
// HouseHidePlaces.cpp: wardrobes, beds, chests, cupboards.
std::vector<Obj> BuildHidePlaces(Context& context, const Ids& id);
// HouseEscapes.cpp: the car and its part slots, the secret door and the puzzle behind it.
std::vector<Obj> BuildEscapes(Context& context, const Ids& id);

}  // namespace scenegen::house
