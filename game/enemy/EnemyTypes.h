// Registers the enemy's components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterEnemyTypes(engine::TypeRegistry& registry);
