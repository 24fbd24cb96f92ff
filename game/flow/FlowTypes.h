// Registers the game flow components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterFlowTypes(engine::TypeRegistry& registry);
