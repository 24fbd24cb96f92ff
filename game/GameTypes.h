// Registers every game component and enumeration with the scene's type
// registry, folder by folder, so scene files can place them.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterGameTypes(engine::TypeRegistry& registry);
