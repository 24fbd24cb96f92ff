// The generator modules and the ids they share. Each module builds one part of
// a scene; LevelScene and MainScene assemble the files.
//
// Ids are unique per scene file. The ids below are the contract between the
// modules of the level scene (any other id stays private to its module and
// should carry the module's prefix: "house_", "hud_", "player_", "enemy_").
#pragma once

#include <string>
#include <vector>

#include "SceneBuilder.h"
#include "Terms.h"

namespace scenegen {

namespace ids {
inline constexpr const char* Player = "player";                  // Player, Inventory, FPSController, ... (PlayerRig)
inline constexpr const char* PlayerEyeCamera = "player_eye_camera";
inline constexpr const char* Enemy = "enemy";                    // Enemy root (EnemyRig)
inline constexpr const char* LevelLogic = "level_logic";         // LevelLogic, GameControll (Hud)
inline constexpr const char* HudCanvas = "hud_canvas";           // the HUD canvas (Hud)
inline constexpr const char* HudDropButton = "hud_drop_button";  // the drop button (Hud; the tutorial shows it)
inline constexpr const char* SoundManager = "sound_manager";     // SoundManager (Hud)
inline constexpr const char* PlayerSpawn = "player_spawn";       // spawn transforms (House)
inline constexpr const char* EnemySpawn = "enemy_spawn";
}  // namespace ids

// Everything a module may need to know about the run: the declared terms and
// how many copies of the world's objects the level variant holds.
struct Context {
    Terms terms;
    int worldCopies = 1;  // 1 for the game's level; 2 and 4 for the growth benchmark variants
};

// The baked navmesh shipped with the game's level (relative to the content
// folder); the growth variants bake theirs at load.
inline constexpr const char* kLevelNavMesh = "navmesh/level.navmesh";

// What the house tells the characters: spawn poses and the enemy's route.
struct HouseLinks {
    V3 playerSpawn{0, 0, 0};
    float playerSpawnYaw = 0;
    V3 enemySpawn{0, 0, 0};
    float enemySpawnYaw = 0;
    std::vector<std::string> waypointIds;  // transforms on the enemy's patrol, in order
};

// House.cpp (and its world-object files): geometry, lights, doors, items,
// handlers, hide places, stashes, escapes, the navmesh surface, the layer set-up.
std::vector<Obj> BuildHouse(Context& context, HouseLinks& links);
// PlayerRig.cpp: the player object with its cameras, flashlight and hand.
Obj BuildPlayer(Context& context, const HouseLinks& links);
// EnemyRig.cpp: the enemy with its body, head, animator and sounds.
Obj BuildEnemy(Context& context, const HouseLinks& links);
// Hud.cpp: the HUD canvas, the input reader, LevelLogic/GameControll, panels,
// fades, the pause panel, the sound manager and the danger ambience.
std::vector<Obj> BuildHud(Context& context, const HouseLinks& links);

// The two scene files.
SceneFile BuildMainScene(Context& context);   // MainScene.cpp
SceneFile BuildLevelScene(Context& context);  // LevelScene.cpp

// Terms the game's code uses by name (not tied to one module): SharedTerms.cpp.
void AddSharedTerms(Terms& terms);

}  // namespace scenegen
