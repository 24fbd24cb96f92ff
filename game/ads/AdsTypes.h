// Registers the ads components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterAdsTypes(engine::TypeRegistry& registry);
