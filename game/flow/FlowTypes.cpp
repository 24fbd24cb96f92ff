#include "game/flow/FlowTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/LevelLogic.h"

void RegisterFlowTypes(engine::TypeRegistry& registry) {
    registry.Register<LevelLogic>("LevelLogic");
    registry.Register<DifficultyLevelManager>("DifficultyLevelManager");
}
