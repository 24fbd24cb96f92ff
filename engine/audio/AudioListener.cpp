/*
 * Registers the listener with the audio system while it is enabled. Awake must run first, since it
 * fetches the system pointer; until then the listener counts as inactive.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void AudioListener::Reflect(TypeBuilder<AudioListener>& /*t*/) {}

bool AudioListener::IsActiveListener() const { return _system && _system->ActiveListener() == this; }

void AudioListener::Awake() { _system = &AudioSystem::Of(GetRuntime()); }

void AudioListener::OnEnable() {
    if (_system) _system->Register(*this);
}

void AudioListener::OnDisable() {
    if (_system) _system->Unregister(*this);
}

}  // namespace engine
