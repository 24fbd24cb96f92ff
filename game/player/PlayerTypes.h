// Registers the player and controls components and the shared enumerations
// (ItemID, StashType, BodyPostureType) with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterPlayerTypes(engine::TypeRegistry& registry);
