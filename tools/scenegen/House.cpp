// The house of the level: a two-storey house with a cellar, a garage with the
// car, a yard with a shed, and a secret passage behind the library's
// bookcase. This file assembles the sections (HouseStructure, HouseFurniture,
// HouseDoors, HouseItems, HouseHidePlaces, HouseEscapes) and owns the scene
// set-up: lighting and fog, the navmesh surface, the layer collisions, the
// spawn points and the enemy's waypoints.
//
// THE PLAN (metres; x east, z north, y up; floors at -3, 0 and 3)
//
//   Ground floor (y 0)                                          z
//   +-----------+---------+-------------+                       14
//   | Kitchen   | hall    | Dining      |
//   |           | north  D7             |
//  D4 back door | stairs  |             +-------------+         9
//   |           | up, down|             |             |
//   +----D2-----+ D9 cellar-----D6------+   Garage    |         7
//   | Living    |=====  =| Study       |             |         5.5
//   | (spawn)  D1  hall  D5  safe      D8    car      |
//   +-----------+---D3----+-------------+-------------+         0
//   x 0         6         11            18            26
//
//   Upper floor (y 3)
//   +-----------+---------+-------------+                       14
//   | Bedroom  D11  upper D13 Bathroom  |
//   |           |  hall   +-------------+                       9
//   +-----------+ stairs  | Library     +---------+             7
//   | Child    D10       D12           [SD] Secret |
//   | room      |         |             | passage |             2
//   +-----------+---------+-------------+---------+             0
//   x 0         6         11            18        22
//
//   Basement (y -3, under x 0..11): cellar (z 5..14) with the cellar stairs
//   from the hall; boiler room (z 0..5) behind a cracked wall.
//   Yard (y 0): in front of the house and along its west side, fenced; the
//   shed (x -7..-3, z -7..-3) stands in the front yard.
//   ([SD] the secret door into the passage; the doors D1..D14 below; ===
//   the wall parting the hall's vestibule from the stair hall, with an
//   archway at its east end.)
//
// Rooms: living room, kitchen, hall, study, dining room, garage (ground);
// upper hall, child's room, bedroom, library, bathroom (upper); cellar and
// boiler room (basement); the secret passage; the shed.
//
// Doors (D) and what holds them (doors are on the Door layer, outside the
// navmesh masks, so the enemy's mesh runs through every doorway; a locked
// door's doorway is a navmesh gate kept shut until it is unlocked):
//   D1  living -> hall       rotating  Padlock (Picklock)       the tutorial's padlock
//   D2  living -> kitchen    sliding   none
//   D3  front door -> yard   rotating  Lock (MainDoorKey)
//   D4  kitchen -> yard      rotating  Lock (BackDoorKey)
//   D5  hall -> study        rotating  Lock (ScrewDriver)       the lock plate is screwed on
//   D6  study -> dining      sliding   none
//   D7  hall -> dining       rotating  none
//   D8  study -> garage      rotating  Padlock (Hacksaw) + Lock (Spanner): chain and rusted nut
//   D9  hall -> cellar       rotating  ItemViewChanger (Lighter): cobwebs burnt away;
//                                      the dungeon door, with DoorOpenAnalyticsSender
//   D10 upper hall -> child  rotating  none
//   D11 upper hall -> bed    rotating  none
//   D12 upper hall -> library sliding  none
//   D13 upper hall -> bath   rotating  Lock (SecretBathroomKey)
//   D14 yard -> shed         rotating  Lock (ShedKey)
//   A broken door leans in the upper hall; it falls when touched.
//
// What opens what (the items and the handlers they are used on):
//   Brick               -> mouse trap (ItemBreaker) in the living room: frees the Picklock
//   Picklock            -> tutorial padlock on D1: the rest of the house
//   ScrewDriver         -> D5 study        Lighter -> D9 cellar      SecretBathroomKey -> D13 bathroom
//   MainDoorKey         -> D3 yard         BackDoorKey -> D4 yard (a second way out to the yard)
//   ShedKey             -> D14 shed
//   Hacksaw + Spanner   -> D8 garage
//   SafeCode            -> Safe in the study: the SecretDoor_Skull lies inside
//   Hammer              -> nailed crate (ItemBreaker) in the cellar: frees the Car_Fan
//   Sledgehammer        -> cracked wall (WallBreaker, 3 hits) of the boiler room
//   SecretDoor_Skull, then SecretDoor_Candle -> niche and candle holder by the
//                          bookcase (ItemViewChanger, SecretDoorConstructor): the
//                          bookcase swings open onto the passage; the sliding-block
//                          puzzle there, solved, wins (LevelLogic.GameWin).
//   Car_Battery, Car_CoolerRadiator, Car_Fan, Car_Seat, Car_Water_Container
//                       -> ItemInstaller slots of the car;  Car_Wheel -> ItemBoltInstaller slot.
//                          The seat installed starts the car's seat clip, whose event
//                          calls CarConstructor.OnSeatInstalled (the car becomes usable);
//                          all six in, interacting with the car wins.
//
// Random placement keeps every game solvable: four ItemPlacementGenerators,
// each with its own stashes (more stashes than items), so an item only lands
// where it can be reached without what it opens:
//   G1 stashes in the open house (hall, kitchen, dining, upper hall, child's
//      room, bedroom, library): ScrewDriver, Lighter, MainDoorKey,
//      SecretBathroomKey, Hammer, Car_Seat, Car_Water_Container
//   G2 stashes behind D5, D9, D13 (study, cellar, bathroom), all opened by G1
//      items: Hacksaw, Spanner, SafeCode, BackDoorKey, SecretDoor_Candle, Car_Battery
//   G3 stashes behind D3/D4, D8 and the boiler wall (yard, garage, boiler
//      room), all opened by G1/G2 items and the fixed Sledgehammer:
//      ShedKey, Car_CoolerRadiator
//   G4 stashes in the shed (behind D14, opened by the G3 ShedKey): Car_Wheel
// Fixed places: Brick and the mouse trap (tutorial), the Picklock (freed by
// the trap), the Skull (in the safe), the Car_Fan (in the crate), the
// Sledgehammer (on the workbench in the garage).
//
// Waypoints: eight, at floor height in open floor, at the far ends of the
// house: the dining room, the child's room, the bedroom and the library
// upstairs, and the front yard before the garage. None lies in the halls, the
// vestibule or the tutorial's rooms: the halls are the house's crossroads,
// which every route crosses and the enemy walks through on most legs anyway,
// so a round that also stood there would never leave the player a quiet
// spell at the hall's locks. The yard's two are reached where the enemy's
// path to them ends while the doors on the way are shut (the library's or,
// once the study is open, the study's corner nearest them), then out of the
// front door: the round goes outside, well out of earshot of the hall.
// None is nearest to a floor reached through the living room (the west yard,
// the cellar): with the tutorial's padlock open, the enemy would walk
// through the living room's doorway where the player stands. The enemy
// patrols them in random order.
#include "HouseSections.h"

namespace scenegen {

using namespace house;

namespace {

// Where each world copy stands: copy 0 is the playable house; the benchmark
// variants put more furnished copies beside it, out of sight.
constexpr float kCopySpacing = 60.0f;

Obj Marker(const std::string& id, const std::string& name, V3 position, float yaw) {
    Obj o(id, name);
    o.Pos(position).Rot({0, yaw, 0});
    return o;
}

// Every layer number 0..31 paired with `layer`.
void IgnoreAll(Json& pairs, int layer) {
    for (int other = 0; other < 32; ++other) pairs.push_back(Json::array({layer, other}));
}

Obj SceneSetup(const Context& context) {
    Obj setup("house_setup", "SceneSetup");
    // Night in a dead house: a dim cold ambience and close dark fog.
    // The level's Settings (below) replaces the ambient colours when the level
    // starts, by dark mode; the low intensity keeps its normal colours as dim
    // as these.
    setup.Add("SceneLighting", {{"ambientSkyColor", Color(0.10f, 0.11f, 0.15f)},
                                {"ambientEquatorColor", Color(0.06f, 0.06f, 0.08f)},
                                {"ambientGroundColor", Color(0.04f, 0.035f, 0.03f)},
                                {"ambientIntensity", 0.12f},
                                {"fog", true},
                                {"fogColor", Color(0.025f, 0.025f, 0.035f)},
                                {"fogDensity", 0.07f},
                                {"skyTopColor", Color(0.02f, 0.02f, 0.05f)},
                                {"skyHorizonColor", Color(0.05f, 0.05f, 0.08f)},
                                {"skyBottomColor", Color(0.02f, 0.02f, 0.02f)}});
    // The navmesh: walk on the static house, keep off it and off item
    // handlers and hide places; doors and free bodies are in neither mask.
    // The game's level loads the mesh scenegen baked (ShippedNavMesh.cpp);
    // the growth variants bake theirs when they load.
    Json navmesh = {{"walkableLayers", Json::array({"Default"})},
                    {"obstacleLayers", Json::array({"Default", "Interact"})},
                    {"agentRadius", 0.3f},
                    {"agentHeight", 2.0f},
                    {"maxClimb", 0.35f},
                    {"maxSlope", 45.0f}};
    if (context.worldCopies <= 1) navmesh["shippedMesh"] = kLevelNavMesh;
    setup.Add("NavMeshSurface", navmesh);
    // Layer collisions: the carried item touches nothing; trigger volumes only
    // meet the enemy (doors' and placeholders' volumes) and items (the item
    // keeper); falling-object placeholders only meet the enemy.
    Json pairs = Json::array();
    IgnoreAll(pairs, 13);  // Hand
    for (int other : {0, 8, 9, 12, 14, 15, 16, 17}) pairs.push_back(Json::array({17, other}));  // Trigger
    for (int other : {0, 8, 9, 10, 12, 15, 16}) pairs.push_back(Json::array({14, other}));      // PlaceholderFO
    // The enemy's body passes through loose things (free bodies, dropped
    // items): kicked about, they would make noises that call the enemy itself.
    for (int other : {10, 12}) pairs.push_back(Json::array({11, other}));
    setup.Add("PhysicsLayerSettings", {{"ignoredPairs", pairs}});
    // Dark mode is applied when a game starts: this Settings (no sliders; the
    // menu's settings screen edits the stored values) sets the ambience for
    // the mode, switches the house's lamps off in dark mode, and applies the
    // stored quality to the player's camera. It is Settings.Instance while the
    // level runs, for the sensitivity and sound volume the level reads.
    setup.Add("Settings", {{"_light", Ref("house_lights")},
                           {"_camera", Ref(ids::PlayerEyeCamera)},
                           {"_canUseDynamicDPI", false}});
    return setup;
}

// The enemy's patrol, at floor height in open floor, away from walls.
std::vector<Obj> Waypoints(HouseLinks& links) {
    struct Point {
        const char* id;
        V3 at;
    };
    const Point points[] = {
        {"house_wp_dining", {14.5f, kGround, 8.4f}},     {"house_wp_dining_east", {16.5f, kGround, 12.5f}},
        {"house_wp_child", {3.0f, kUpper, 4.0f}},        {"house_wp_bedroom", {3.5f, kUpper, 10.0f}},
        {"house_wp_library", {14.5f, kUpper, 6.5f}},     {"house_wp_library_south", {13.0f, kUpper, 1.5f}},
        {"house_wp_yard_gate", {20.0f, kGround, -4.0f}}, {"house_wp_yard_east", {24.0f, kGround, -5.0f}},
    };
    std::vector<Obj> out;
    for (const Point& p : points) {
        out.push_back(Marker(p.id, "Waypoint", p.at, 0));
        links.waypointIds.push_back(p.id);
    }
    Obj group("house_waypoints", "Waypoints");
    group.Children(std::move(out));
    return {group};
}

// One furnished copy of the house world (all but the scene set-up, the
// spawn points and the waypoints).
Obj World(Context& context, int copy) {
    const Ids id(copy);
    Obj world(id("house_world"), "House");
    world.Pos({copy * kCopySpacing, 0, 0});
    world.Children(BuildStructure(id));
    world.Children(BuildLights(id));
    world.Children(BuildFurniture(context, id));
    world.Children(BuildDoors(context, id));
    world.Children(BuildItems(context, id));
    world.Children(BuildHidePlaces(context, id));
    world.Children(BuildEscapes(context, id));
    return world;
}

}  // namespace

std::vector<Obj> BuildHouse(Context& context, HouseLinks& links) {
    std::vector<Obj> out;
    out.push_back(SceneSetup(context));
    // The player wakes in the living room facing the table with the brick;
    // the enemy starts in the library, upstairs at the far end: more than
    // 25 m of walking and out of sight, so a respawn gives the player time.
    // The living room (the tutorial) is on no patrol, so the enemy leaves it
    // alone once the padlock is open too.
    links.playerSpawn = {2.0f, kGround, 5.5f};
    links.playerSpawnYaw = 160.0f;
    links.enemySpawn = {15.0f, kUpper, 7.2f};
    links.enemySpawnYaw = 200.0f;
    out.push_back(Marker(ids::PlayerSpawn, "PlayerSpawn", links.playerSpawn, links.playerSpawnYaw));
    out.push_back(Marker(ids::EnemySpawn, "EnemySpawn", links.enemySpawn, links.enemySpawnYaw));
    for (Obj& w : Waypoints(links)) out.push_back(std::move(w));
    for (int copy = 0; copy < std::max(1, context.worldCopies); ++copy) out.push_back(World(context, copy));
    return out;
}

}  // namespace scenegen
