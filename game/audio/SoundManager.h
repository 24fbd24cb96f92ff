// SoundManager: short positional sounds that recur often (doors, objects
// hitting the floor) played on a pool of emitters that grows as sounds
// overlap and is reused once they end. Non-positional effects go to
// `_soundSource`; `_musicSource` plays as the scene sets it up.
//
// PlayAtPoint applies no volume of its own: the emitter template's settings
// (volume, mixer group) decide how pooled sounds are heard.
#pragma once

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/audio/PoolBase.h"
#include "game/audio/PooledAudioSource.h"

namespace engine {
class AudioSource;
template <typename T> class TypeBuilder;
}  // namespace engine

class SoundManager : public engine::Component {
public:
    const char* TypeName() const override { return "SoundManager"; }
    static void Reflect(engine::TypeBuilder<SoundManager>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<SoundManager> Instance;

    // Plays `clip` once at the world `position` on a pooled emitter (none
    // before the first frame: the pool is made then; logged).
    void PlayAtPoint(const engine::SoundClipPtr& clip, const engine::Vec3& position);
    // Plays `clip` once on the non-positional effects source.
    void PlayFX(const engine::SoundClipPtr& clip);

    // The emitter pool (null before the first frame).
    PoolBase<PooledAudioSource>* Pool() const { return _poolAudioSources.get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::AudioSource> _musicSource;
    engine::Ref<engine::AudioSource> _soundSource;
    // The emitter copied for the pool (kept inactive in the scene).
    engine::Ref<PooledAudioSource> _audioSourcePrefab;
    std::unique_ptr<PoolBase<PooledAudioSource>> _poolAudioSources;
};
