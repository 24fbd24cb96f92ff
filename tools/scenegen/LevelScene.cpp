/*
 * Assembles the level scene from house, player, enemy and HUD, which share one HouseLinks; the
 * house comes first.
 */
#include "Generators.h"

namespace scenegen {

SceneFile BuildLevelScene(Context& context) {
    SceneFile file;
    HouseLinks links;
    file.Add(BuildHouse(context, links));
    file.Add(BuildPlayer(context, links));
    file.Add(BuildEnemy(context, links));
    file.Add(BuildHud(context, links));
    return file;
}

}  // namespace scenegen
