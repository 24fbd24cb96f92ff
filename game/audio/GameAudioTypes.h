// Registers the audio components with the scene type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterGameAudioTypes(engine::TypeRegistry& registry);
