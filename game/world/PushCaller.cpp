/*
 * Turns a push into a sound and a call to the enemy, both at this object's position. The flag
 * _inProcess guards the entry: an accepted push sets it and a timer clears it.
 */
#include "game/world/PushCaller.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/settings/Settings.h"
#include "game/world/EnemyCaller.h"

void PushCaller::Reflect(engine::TypeBuilder<PushCaller>& t) {
    t.Field("_noiseSound", &PushCaller::_noiseSound);
    t.Method("Push", &PushCaller::Push);
}

void PushCaller::Push() {
    if (_inProcess) return;
    _inProcess = true;
    // The second counts from the accepted push and refused ones do not extend it: of pushes at 0
    // s, 0.6 s and 1.2 s, the first and third make noise.
    GameServices::Tweens(*this).Sequence().AppendInterval(1.0f).SetLink(*this).OnComplete([this] {
        _inProcess = false;
    });
    engine::Log::Info("call");
    const engine::Vec3 position = Transform().Position();
    if (_noiseSound) {
        const float volume = Settings::Instance ? Settings::Instance->SoundVolume() : 1.0f;
        engine::AudioSource::PlayClipAtPoint(GetRuntime(), _noiseSound, position, volume);
    }
    // The enemy is called even when no sound is set.
    EnemyCaller::CallEnemy(position);
}
