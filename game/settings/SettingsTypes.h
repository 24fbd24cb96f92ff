// Registers the settings components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterSettingsTypes(engine::TypeRegistry& registry);
