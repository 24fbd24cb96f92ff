/*
 * Plays one clip at a point, then hands the emitter back by deactivating its object, since
 * PoolBase takes an inactive object as free.
 */
#include "game/audio/PooledAudioSource.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

void PooledAudioSource::Reflect(engine::TypeBuilder<PooledAudioSource>& t) {
    t.Field("_autoDisable", &PooledAudioSource::_autoDisable);
}

void PooledAudioSource::Awake() {
    _audioSource = GetComponent<engine::AudioSource>();
    if (!_audioSource) engine::Log::Error("PooledAudioSource on '" + Owner().Path() + "' has no AudioSource");
}

void PooledAudioSource::PlayAtPoint(const engine::SoundClipPtr& clip, const engine::Vec3& position) {
    Transform().SetPosition(position);
    Owner().SetActive(true);
    if (_audioSource) _audioSource->PlayOneShot(clip);
    _autoDisable = true;
}

void PooledAudioSource::Update() {
    // A missing source counts as finished, so such an emitter still frees itself at its next
    // update instead of staying in use.
    if (_autoDisable && !(_audioSource && _audioSource->IsPlaying())) {
        _autoDisable = false;
        Owner().SetActive(false);
    }
}
