// The house's shell: floor slabs, walls with their doorways and windows, the
// two flights of stairs and their railings, the roof, the yard with its fence
// and the shed, the garage, the secret passage over the garage; and the
// lights of every room. Coordinates are those of the plan in House.cpp.
#include "HouseParts.h"
#include "HouseSections.h"

namespace scenegen::house {

namespace {

constexpr float kGroundWall = kStorey - kSlab;  // ground and upper walls stop under the slab above
constexpr float kBasementWall = kStorey - kSlab;

void Append(std::vector<Obj>& out, std::vector<Obj> more) {
    for (Obj& o : more) out.push_back(std::move(o));
}

Opening Door(float center, float width = kDoorWidth) { return {center, width}; }
Opening Window(float center, float width = 1.2f) { return {center, width, 1.1f, 0.95f}; }

// A room: a named group of its own walls and whatever else belongs to it.
Obj Group(const Ids& id, const std::string& base, const std::string& name, std::vector<Obj> children) {
    Obj g(id(base), name);
    g.Children(std::move(children));
    return g;
}

// A railing: posts are not modelled, just a solid band (the navmesh keeps off it).
Obj Railing(const std::string& id, V3 center, V3 size) {
    return Box(id, "Railing", center, size, paint::DarkWood());
}

// A window pane: dark glass, unlit faint blue so windows read at night.
Obj Pane(const std::string& id, V3 center, V3 size) {
    Obj o(id, "Window");
    o.Pos(center).Scale(size).Add("MeshRenderer", {{"mesh", "Box"},
                                                   {"color", Color(0.05f, 0.07f, 0.1f)},
                                                   {"emission", Color(0.03f, 0.05f, 0.09f)},
                                                   {"smoothness", 0.9f}});
    o.Add("BoxCollider");
    return o;
}

}  // namespace

std::vector<Obj> BuildStructure(const Ids& id) {
    std::vector<Obj> out;
    const float G = kGround, U = kUpper, B = kBasement;

    // --- floors ---------------------------------------------------------------------
    std::vector<Obj> floors;
    // Ground floor: everything but the hole of the cellar stairs (x 6..7.5, z 8..12.5).
    floors.push_back(Slab(id("house_floor_g_west"), 0, 0, 6, 14, G, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_g_hall_s"), 6, 0, 7.5f, 8, G, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_g_hall_n"), 6, 12.5f, 7.5f, 14, G, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_g_east"), 7.5f, 0, 11, 14, G, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_g_study"), 11, 0, 18, 7, G, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_g_dining"), 11, 7, 18, 14, G, paint::Plain(0.35f, 0.25f, 0.18f, "Wood")));
    // Kitchen tiles over the boards.
    floors.push_back(Box(id("house_floor_kitchen_tiles"), "Tiles", {3, 0.005f, 10.5f}, {5.8f, 0.01f, 6.8f},
                         paint::Tiles(), false));
    // Upper floor: everything but the hole of the main stairs (x 9.5..11, z 8..12.5).
    floors.push_back(Slab(id("house_floor_u_west"), 0, 0, 9.5f, 14, U, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_u_hall_s"), 9.5f, 0, 11, 8, U, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_u_hall_n"), 9.5f, 12.5f, 11, 14, U, paint::Floorboards()));
    floors.push_back(Slab(id("house_floor_u_east"), 11, 0, 18, 14, U, paint::Floorboards()));
    floors.push_back(Box(id("house_floor_bath_tiles"), "Tiles", {14.5f, U + 0.005f, 11.5f}, {6.8f, 0.01f, 4.8f},
                         paint::Tiles(), false));
    // Roof over the house, the basement floor, the garage floor and its roof
    // (which is the floor of the secret passage).
    floors.push_back(Slab(id("house_roof"), 0, 0, 18, 14, U + kStorey + kSlab, paint::Plaster()));
    floors.push_back(Slab(id("house_floor_basement"), 0, 0, 11, 14, B, paint::Concrete()));
    floors.push_back(Slab(id("house_floor_garage"), 18, 0, 26, 9, G, paint::Concrete()));
    floors.push_back(Slab(id("house_garage_roof"), 18, 0, 26, 9, U, paint::Concrete()));
    out.push_back(Group(id, "house_floors", "Floors", std::move(floors)));

    // --- stairs -----------------------------------------------------------------------
    std::vector<Obj> stairs;
    stairs.push_back(Stairs(id("house_stairs_up"), 9.5f, 11, 8, G, U, +1, paint::DarkWood()));
    stairs.push_back(Stairs(id("house_stairs_down"), 6, 7.5f, 8, G, B, +1, paint::Concrete()));
    // Railings: round the cellar stairs' hole on the ground floor, round the
    // main stairs' hole upstairs.
    stairs.push_back(Railing(id("house_rail_down_side"), {7.55f, G + 0.5f, 10.25f}, {0.1f, 1.0f, 4.5f}));
    stairs.push_back(Railing(id("house_rail_down_end"), {6.75f, G + 0.5f, 12.55f}, {1.5f, 1.0f, 0.1f}));
    stairs.push_back(Railing(id("house_rail_up_side"), {9.45f, U + 0.5f, 10.25f}, {0.1f, 1.0f, 4.5f}));
    stairs.push_back(Railing(id("house_rail_up_end"), {10.25f, U + 0.5f, 7.95f}, {1.5f, 1.0f, 0.1f}));
    out.push_back(Group(id, "house_stairwell", "Stairwell", std::move(stairs)));

    // --- ground floor walls -----------------------------------------------------------
    std::vector<Obj> ground;
    Append(ground, WallAlongX(id("house_wall_g_s"), 0, 0, 18, G, kGroundWall, paint::Plaster(),
                              {Window(3), Door(8.5f, 1.4f), Window(14.5f)}));
    Append(ground, WallAlongX(id("house_wall_g_n"), 14, 0, 18, G, kGroundWall, paint::Plaster(),
                              {Window(3), Window(14.5f)}));
    Append(ground, WallAlongZ(id("house_wall_g_w"), 0, 0, 14, G, kGroundWall, paint::Plaster(),
                              {Window(3.5f), Door(10.5f)}));
    Append(ground, WallAlongZ(id("house_wall_g_e"), 18, 0, 14, G, kGroundWall, paint::Plaster(),
                              {Door(3.5f), Window(11.5f)}));
    Append(ground, WallAlongZ(id("house_wall_g_hall_w"), 6, 0, 14, G, kGroundWall, paint::Wallpaper(),
                              {Door(3.5f)}));
    Append(ground, WallAlongZ(id("house_wall_g_hall_e"), 11, 0, 14, G, kGroundWall, paint::Wallpaper(),
                              {Door(3.5f), Door(13.25f)}));
    // The hall's vestibule (front door, living room, study) is parted from the
    // stair hall by a wall with an archway at its east end: from the living
    // room's doorway the stairs and the north of the hall are out of sight.
    Append(ground, WallAlongX(id("house_wall_g_hall_arch"), 5.5f, 6, 11, G, kGroundWall, paint::Wallpaper(),
                              {{10.2f, 1.4f}}));
    Append(ground, WallAlongX(id("house_wall_g_living_kitchen"), 7, 0, 6, G, kGroundWall, paint::Wallpaper(),
                              {Door(3)}));
    Append(ground, WallAlongX(id("house_wall_g_study_dining"), 7, 11, 18, G, kGroundWall, paint::Wallpaper(),
                              {Door(14.5f)}));
    ground.push_back(Pane(id("house_pane_g_1"), {3, G + 1.5f, 0}, {1.2f, 1.1f, 0.04f}));
    ground.push_back(Pane(id("house_pane_g_2"), {14.5f, G + 1.5f, 0}, {1.2f, 1.1f, 0.04f}));
    ground.push_back(Pane(id("house_pane_g_3"), {3, G + 1.5f, 14}, {1.2f, 1.1f, 0.04f}));
    ground.push_back(Pane(id("house_pane_g_4"), {14.5f, G + 1.5f, 14}, {1.2f, 1.1f, 0.04f}));
    ground.push_back(Pane(id("house_pane_g_5"), {0, G + 1.5f, 3.5f}, {0.04f, 1.1f, 1.2f}));
    ground.push_back(Pane(id("house_pane_g_6"), {18, G + 1.5f, 11.5f}, {0.04f, 1.1f, 1.2f}));
    out.push_back(Group(id, "house_walls_ground", "GroundFloorWalls", std::move(ground)));

    // --- upper floor walls --------------------------------------------------------------
    std::vector<Obj> upper;
    Append(upper, WallAlongX(id("house_wall_u_s"), 0, 0, 18, U, kGroundWall, paint::Plaster(),
                             {Window(3), Window(8.5f), Window(14.5f)}));
    Append(upper, WallAlongX(id("house_wall_u_n"), 14, 0, 18, U, kGroundWall, paint::Plaster(),
                             {Window(3), Window(14.5f)}));
    Append(upper, WallAlongZ(id("house_wall_u_w"), 0, 0, 14, U, kGroundWall, paint::Plaster(),
                             {Window(3.5f), Window(10.5f)}));
    // The secret door's opening into the passage over the garage.
    Append(upper, WallAlongZ(id("house_wall_u_e"), 18, 0, 14, U, kGroundWall, paint::Plaster(), {Door(4.5f)}));
    Append(upper, WallAlongZ(id("house_wall_u_hall_w"), 6, 0, 14, U, kGroundWall, paint::WallpaperRed(),
                             {Door(3.5f), Door(10)}));
    Append(upper, WallAlongZ(id("house_wall_u_hall_e"), 11, 0, 14, U, kGroundWall, paint::WallpaperRed(),
                             {Door(3.5f), Door(13.25f)}));
    Append(upper, WallAlongX(id("house_wall_u_child_bed"), 7, 0, 6, U, kGroundWall, paint::WallpaperRed()));
    Append(upper, WallAlongX(id("house_wall_u_library_bath"), 9, 11, 18, U, kGroundWall, paint::Tiles()));
    upper.push_back(Pane(id("house_pane_u_1"), {3, U + 1.5f, 0}, {1.2f, 1.1f, 0.04f}));
    upper.push_back(Pane(id("house_pane_u_2"), {8.5f, U + 1.5f, 0}, {1.2f, 1.1f, 0.04f}));
    upper.push_back(Pane(id("house_pane_u_3"), {14.5f, U + 1.5f, 0}, {1.2f, 1.1f, 0.04f}));
    upper.push_back(Pane(id("house_pane_u_4"), {3, U + 1.5f, 14}, {1.2f, 1.1f, 0.04f}));
    upper.push_back(Pane(id("house_pane_u_5"), {14.5f, U + 1.5f, 14}, {1.2f, 1.1f, 0.04f}));
    upper.push_back(Pane(id("house_pane_u_6"), {0, U + 1.5f, 3.5f}, {0.04f, 1.1f, 1.2f}));
    upper.push_back(Pane(id("house_pane_u_7"), {0, U + 1.5f, 10.5f}, {0.04f, 1.1f, 1.2f}));
    out.push_back(Group(id, "house_walls_upper", "UpperFloorWalls", std::move(upper)));

    // --- basement walls -------------------------------------------------------------------
    std::vector<Obj> basement;
    Append(basement, WallAlongX(id("house_wall_b_s"), 0, 0, 11, B, kBasementWall, paint::Brick()));
    Append(basement, WallAlongX(id("house_wall_b_n"), 14, 0, 11, B, kBasementWall, paint::Brick()));
    Append(basement, WallAlongZ(id("house_wall_b_w"), 0, 0, 14, B, kBasementWall, paint::Brick()));
    Append(basement, WallAlongZ(id("house_wall_b_e"), 11, 0, 14, B, kBasementWall, paint::Brick()));
    // The boiler room's wall: its middle is the cracked section the sledgehammer breaks.
    Append(basement, WallAlongX(id("house_wall_b_boiler"), 5, 0, 11, B, kBasementWall, paint::Brick(),
                                {Door(3, 1.4f)}));
    out.push_back(Group(id, "house_walls_basement", "BasementWalls", std::move(basement)));

    // --- garage and the passage over it -------------------------------------------------
    std::vector<Obj> garage;
    Append(garage, WallAlongX(id("house_wall_garage_s"), 0, 18, 26, G, kGroundWall, paint::Plaster(), {Door(22, 3.0f)}));
    Append(garage, WallAlongX(id("house_wall_garage_n"), 9, 18, 26, G, kGroundWall, paint::Plaster()));
    Append(garage, WallAlongZ(id("house_wall_garage_e"), 26, 0, 9, G, kGroundWall, paint::Plaster()));
    // The shutter is rusted shut: a wall that looks like a door.
    garage.push_back(Box(id("house_garage_shutter"), "Shutter", {22, G + 1.1f, 0.05f}, {3.0f, 2.2f, 0.1f},
                         paint::Metal()));
    Append(garage, WallAlongX(id("house_wall_passage_s"), 2, 18, 22, U, 2.5f, paint::Brick()));
    Append(garage, WallAlongX(id("house_wall_passage_n"), 7, 18, 22, U, 2.5f, paint::Brick()));
    Append(garage, WallAlongZ(id("house_wall_passage_e"), 22, 2, 7, U, 2.5f, paint::Brick()));
    garage.push_back(Slab(id("house_passage_roof"), 18, 2, 22, 7, U + 2.7f, paint::Brick()));
    out.push_back(Group(id, "house_garage_walls", "GarageWalls", std::move(garage)));

    // --- the yard: ground, fence, the shed -------------------------------------------------
    std::vector<Obj> yard;
    const Paint grass = paint::Plain(0.16f, 0.2f, 0.12f);
    yard.push_back(Slab(id("house_yard_front"), -8, -8, 26, 0, G, grass));
    yard.push_back(Slab(id("house_yard_side"), -8, 0, 0, 14, G, grass));
    const Paint fence = paint::Plain(0.25f, 0.2f, 0.15f, "Wood");
    Append(yard, WallAlongX(id("house_fence_s"), -8, -8, 26, G, 2.6f, fence));
    Append(yard, WallAlongX(id("house_fence_n"), 14, -8, 0, G, 2.6f, fence));
    Append(yard, WallAlongZ(id("house_fence_w"), -8, -8, 14, G, 2.6f, fence));
    Append(yard, WallAlongZ(id("house_fence_e"), 26, -8, 0, G, 2.6f, fence));
    // The shed: 4 x 4 m in the front yard's west corner, its door facing the house.
    const Paint shed = paint::Plain(0.3f, 0.24f, 0.18f, "Wood");
    Append(yard, WallAlongX(id("house_wall_shed_s"), -7, -7, -3, G, 2.6f, shed));
    Append(yard, WallAlongX(id("house_wall_shed_n"), -3, -7, -3, G, 2.6f, shed));
    Append(yard, WallAlongZ(id("house_wall_shed_w"), -7, -7, -3, G, 2.6f, shed));
    Append(yard, WallAlongZ(id("house_wall_shed_e"), -3, -7, -3, G, 2.6f, shed, {Door(-5)}));
    yard.push_back(Slab(id("house_shed_roof"), -7.1f, -7.1f, -2.9f, -2.9f, 2.8f, shed));
    out.push_back(Group(id, "house_yard", "Yard", std::move(yard)));
    return out;
}

std::vector<Obj> BuildLights(const Ids& id) {
    // Dim, warm, each room its own: the house reads as a dark place with a few
    // lamps still burning; the flashlight does the rest in dark mode.
    const Json warm = Color(1.0f, 0.78f, 0.5f);
    const Json sick = Color(0.75f, 0.85f, 0.6f);
    const Json cold = Color(0.55f, 0.65f, 0.85f);
    const float G = kGround, U = kUpper, B = kBasement;
    std::vector<Obj> lamps;
    lamps.push_back(CeilingLamp(id("house_lamp_living"), {3, G + 2.4f, 3.5f}, 0.9f, 6.5f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_kitchen"), {3, G + 2.4f, 10.5f}, 0.8f, 6.5f, sick));
    lamps.push_back(CeilingLamp(id("house_lamp_hall_s"), {8.5f, G + 2.4f, 3}, 0.7f, 6.0f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_hall_n"), {8.5f, G + 2.4f, 13}, 0.6f, 5.0f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_study"), {14.5f, G + 2.4f, 3.5f}, 0.8f, 6.5f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_dining"), {14.5f, G + 2.4f, 10.5f}, 0.7f, 6.5f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_garage"), {22, G + 2.4f, 4.5f}, 0.8f, 7.0f, sick));
    lamps.push_back(CeilingLamp(id("house_lamp_upper_hall"), {8, U + 2.4f, 5}, 0.6f, 7.0f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_child"), {3, U + 2.4f, 3.5f}, 0.6f, 6.0f, Color(0.9f, 0.6f, 0.6f)));
    lamps.push_back(CeilingLamp(id("house_lamp_bedroom"), {3, U + 2.4f, 10.5f}, 0.6f, 6.0f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_library"), {14.5f, U + 2.4f, 4.5f}, 0.7f, 7.0f, warm));
    lamps.push_back(CeilingLamp(id("house_lamp_bathroom"), {14.5f, U + 2.4f, 11.5f}, 0.7f, 5.5f, sick));
    lamps.push_back(CeilingLamp(id("house_lamp_passage"), {20, U + 2.2f, 4.5f}, 0.7f, 5.0f, Color(0.9f, 0.4f, 0.3f)));
    lamps.push_back(CeilingLamp(id("house_lamp_cellar"), {5, B + 2.4f, 10}, 0.7f, 7.0f, sick));
    lamps.push_back(CeilingLamp(id("house_lamp_boiler"), {5, B + 2.4f, 2.5f}, 0.6f, 6.0f, Color(1.0f, 0.5f, 0.3f)));
    lamps.push_back(CeilingLamp(id("house_lamp_shed"), {-5, G + 2.3f, -5}, 0.5f, 4.5f, warm));
    // The yard: a cold street lamp by the gate.
    Obj yardLamp(id("house_lamp_yard"), "StreetLamp");
    yardLamp.Pos({8.5f, G + 3.5f, -5}).Add("Light", {{"type", "Point"}, {"color", cold}, {"intensity", 0.8f}, {"range", 12.0f}});
    lamps.push_back(std::move(yardLamp));
    lamps.push_back(Box(id("house_lamp_yard_post"), "LampPost", {8.5f, G + 1.7f, -5.3f}, {0.12f, 3.4f, 0.12f},
                        paint::Metal()));
    Obj group(id("house_lights"), "Lights");
    group.Children(std::move(lamps));
    return {group};
}

}  // namespace scenegen::house
