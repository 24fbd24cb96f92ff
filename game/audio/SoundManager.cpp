/*
 * Routes positional sounds to pooled emitters and other effects to one shared source; Start must
 * build the pool before PlayAtPoint can play.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    t.Field("_musicSource", &SoundManager::_musicSource);
    t.Field("_soundSource", &SoundManager::_soundSource);
    t.Field("_audioSourcePrefab", &SoundManager::_audioSourcePrefab);
}

// With several managers, the last to wake becomes the current one.
void SoundManager::Awake() { Instance = this; }

// One inactive emitter exists from the start; the pool grows as sounds overlap.
void SoundManager::Start() {
    if (!_audioSourcePrefab) {
        engine::Log::Error("SoundManager on '" + Owner().Path() + "' has no _audioSourcePrefab");
        return;
    }
    _poolAudioSources = std::make_unique<PoolBase<PooledAudioSource>>(*_audioSourcePrefab, 1, &Transform());
}

void SoundManager::PlayAtPoint(const engine::SoundClipPtr& clip, const engine::Vec3& position) {
    if (!_poolAudioSources) {
        engine::Log::Error("SoundManager: PlayAtPoint before the emitter pool exists");
        return;
    }
    // Spawn(false) leaves the emitter inactive, so it is moved before it is activated. A second
    // sound during the first finds none free and grows the pool from 1 to 2.
    if (PooledAudioSource* emitter = _poolAudioSources->Spawn(false)) emitter->PlayAtPoint(clip, position);
}

void SoundManager::PlayFX(const engine::SoundClipPtr& clip) {
    if (_soundSource) _soundSource->PlayOneShot(clip);
}
