/*
 * Turns hard impacts into a random noise and an enemy call, both at the object's position, with
 * _inProcess held for the cooldown.
 */
#include "game/world/DropCaller.h"

#include "engine/audio/SoundClipField.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/audio/SoundManager.h"
#include "game/world/EnemyCaller.h"

void DropCaller::Reflect(engine::TypeBuilder<DropCaller>& t) {
    t.Field("_noiseSounds", &DropCaller::_noiseSounds);
    t.Field("_callEnemy", &DropCaller::_callEnemy);
    t.Field("_cooldown", &DropCaller::_cooldown);
    t.Field("_inProcess", &DropCaller::_inProcess);
}

void DropCaller::OnCollisionEnter(const engine::Collision& collision) {
    // An impact at exactly 2 units/s is still quiet. One ignored during the cooldown does not
    // extend it.
    if (glm::length(collision.relativeVelocity) <= 2.0f || _inProcess) return;
    _inProcess = true;
    _cooldownTimer = GameServices::Tweens(*this).Sequence().AppendInterval(_cooldown).SetLink(*this).OnComplete(
        [this] { _inProcess = false; });
    const engine::Vec3 position = Transform().Position();
    if (!_noiseSounds.empty() && SoundManager::Instance) {
        const engine::SoundClipPtr& clip = _noiseSounds[size_t(engine::Random::Below(int(_noiseSounds.size())))];
        if (clip) SoundManager::Instance->PlayAtPoint(clip, position);
    }
    // Does not depend on a sound having played: an empty noise list still calls the enemy.
    if (_callEnemy) EnemyCaller::CallEnemy(position);
}
