/*
 * Registers the two audio components under the names by which the type registry knows them.
 */
#include "game/audio/GameAudioTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/audio/PooledAudioSource.h"
#include "game/audio/SoundManager.h"

void RegisterGameAudioTypes(engine::TypeRegistry& registry) {
    registry.Register<SoundManager>("SoundManager");
    registry.Register<PooledAudioSource>("PooledAudioSource");
}
