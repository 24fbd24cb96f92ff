/*
 * Enters the five flow components in the type registry under strings equal to their class names;
 * GameLogic, GameControll and DifficultyLevelManager return the same strings from TypeName.
 */
#include "game/flow/FlowTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameControll.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/flow/Tutorial.h"

void RegisterFlowTypes(engine::TypeRegistry& registry) {
    registry.Register<GameLogic>("GameLogic");
    registry.Register<LevelLogic>("LevelLogic");
    registry.Register<DifficultyLevelManager>("DifficultyLevelManager");
    registry.Register<Tutorial>("Tutorial");
    registry.Register<GameControll>("GameControll");
}
