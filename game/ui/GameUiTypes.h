// Registers the game's UI components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterGameUiTypes(engine::TypeRegistry& registry);
