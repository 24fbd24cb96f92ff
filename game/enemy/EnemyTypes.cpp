/*
 * Ties the type names Enemy and IKControl to their classes in the registry.
 */
#include "game/enemy/EnemyTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/IKControl.h"

void RegisterEnemyTypes(engine::TypeRegistry& registry) {
    registry.Register<Enemy>("Enemy");
    registry.Register<IKControl>("IKControl");
}
