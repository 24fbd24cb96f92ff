// Registers every engine component type with the scene's type registry, so
// scenes can place them and animation events and state dumps can reach them.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace app {

void RegisterEngineTypes(engine::TypeRegistry& types);

}  // namespace app
