// PooledAudioSource: one emitter of the sound manager's pool. It plays a clip
// once at a point and frees itself (deactivates its object) in the first
// frame in which its source has stopped playing.
#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class AudioSource;
template <typename T> class TypeBuilder;
}  // namespace engine

class PooledAudioSource : public engine::Component {
public:
    const char* TypeName() const override { return "PooledAudioSource"; }
    static void Reflect(engine::TypeBuilder<PooledAudioSource>& t);

    // Moves to `position`, activates and plays `clip` once at the emitter's own volume.
    void PlayAtPoint(const engine::SoundClipPtr& clip, const engine::Vec3& position);

    bool AutoDisable() const { return _autoDisable; }
    engine::AudioSource* Source() const { return _audioSource; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool _autoDisable = false;
    engine::AudioSource* _audioSource = nullptr;  // on this object
};
