/*
 * Keeps the names and numbers of ItemID in one table, which ItemIDName searches from the front.
 */
#include "game/player/ItemID.h"

const std::vector<std::pair<std::string, int64_t>>& ItemIDMembers() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::pair<std::string, int64_t>> members = {
        {"Empty", 0},           {"Picklock", 1},          {"MainDoorKey", 2},
        {"BackDoorKey", 3},     {"SecretBathroomKey", 4}, {"ShedKey", 5},
        {"SafeCode", 6},        {"Lighter", 7},           {"Hacksaw", 8},
        {"Spanner", 9},         {"ScrewDriver", 10},      {"Hammer", 11},
        {"Sledgehammer", 12},   {"Brick", 21},            {"SecretDoor_Skull", 13},
        {"SecretDoor_Candle", 14}, {"Car_Battery", 15},   {"Car_CoolerRadiator", 16},
        {"Car_Fan", 17},        {"Car_Seat", 18},         {"Car_Water_Container", 19},
        {"Car_Wheel", 20},      {"Soon", 500},
    };
    return members;
}

std::string ItemIDName(ItemID id) {
    for (const auto& [name, value] : ItemIDMembers())
        if (value == int64_t(id)) return name;
    // Reached when no entry matches: 21 gives "Brick", but 22 gives the text "22".
    return std::to_string(int32_t(id));
}
