// Registers the world object components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterWorldTypes(engine::TypeRegistry& registry);
