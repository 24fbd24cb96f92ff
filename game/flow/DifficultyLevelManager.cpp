#include "game/flow/DifficultyLevelManager.h"

#include "engine/scene/TypeBuilder.h"

void DifficultyLevelManager::Reflect(engine::TypeBuilder<DifficultyLevelManager>& t) {
    t.Field("GhostMode", &DifficultyLevelManager::_ghostMode);
}
