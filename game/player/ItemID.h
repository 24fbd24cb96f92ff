// ItemID: what an item is. A handler accepts a held item when the handler's
// ItemID equals the item's; Empty on a handler means it needs no item.
// The numbers are stored in scenes: Brick is 21 although declared after
// Sledgehammer, and Soon is 500.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class ItemID : int32_t {
    Empty = 0,
    Picklock = 1,
    MainDoorKey = 2,
    BackDoorKey = 3,
    SecretBathroomKey = 4,
    ShedKey = 5,
    SafeCode = 6,
    Lighter = 7,
    Hacksaw = 8,
    Spanner = 9,
    ScrewDriver = 10,
    Hammer = 11,
    Sledgehammer = 12,
    Brick = 21,
    SecretDoor_Skull = 13,
    SecretDoor_Candle = 14,
    Car_Battery = 15,
    Car_CoolerRadiator = 16,
    Car_Fan = 17,
    Car_Seat = 18,
    Car_Water_Container = 19,
    Car_Wheel = 20,
    Soon = 500,
};

// Member names and numbers, for scene loading and analytics.
const std::vector<std::pair<std::string, int64_t>>& ItemIDMembers();
// The member's name ("Car_Wheel"); the number as text for values with no name.
std::string ItemIDName(ItemID id);
