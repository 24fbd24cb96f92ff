/*
 * Toggles the player between hidden and free. _canUse is true while the place is empty and decides
 * whether Interact calls Enter or Exit; _inProcess bars repeats until a delay has run. Enter and
 * Exit leave the player's part to Player and play the place's own clip and sound. EnemyPulls
 * resets both flags without going through Exit.
 */
#include "game/world/HidePlace.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/player/Player.h"

void HidePlace::Reflect(engine::TypeBuilder<HidePlace>& t) {
    t.Field("_bodyPostureType", &HidePlace::_bodyPostureType);
    t.Field("enterPlace", &HidePlace::enterPlace);
    t.Field("outPlace", &HidePlace::outPlace);
    t.Field("enemyPosition", &HidePlace::enemyPosition);
    t.Field("enemyAnimationState", &HidePlace::enemyAnimationState);
    t.Field("cameraAnimationName", &HidePlace::cameraAnimationName);
    t.Field("clampCameraX", &HidePlace::clampCameraX);
    t.Field("clampCameraY", &HidePlace::clampCameraY);
    t.Field("hideSound", &HidePlace::hideSound);
    t.Field("unhideSound", &HidePlace::unhideSound);
    t.Field("hidePlaceAnimation", &HidePlace::hidePlaceAnimation);
    t.Field("hidePlaceHideAnimationName", &HidePlace::hidePlaceHideAnimationName);
    t.Field("hidePlaceUnhideAnimationName", &HidePlace::hidePlaceUnhideAnimationName);
    t.Method("Interact", &HidePlace::Interact);
    t.Method("EnemyPulls", &HidePlace::EnemyPulls);
}

void HidePlace::Interact() {
    engine::Log::Info("Interact with: " + Owner().Name());
    // Without a player the call ends before the busy flag is set, so the place does not become
    // blocked.
    if (_inProcess || !Player::Instance) return;
    _inProcess = true;
    if (_canUse) Enter(*Player::Instance);
    else Exit(*Player::Instance);
    // The wait is fixed and does not follow the clip's length: a longer clip would still be
    // playing when the next interaction is accepted.
    GameServices::Tweens(*this).Sequence().AppendInterval(1.5f).SetLink(*this).OnComplete([this] {
        _inProcess = false;
    });
}

// Tests neither flag, so a direct caller must make sure the place is empty.
void HidePlace::Enter(Player& player) {
    _canUse = false;
    engine::Log::Info("Enter");
    player.Hide(*this);
    if (hidePlaceAnimation) hidePlaceAnimation->Play(hidePlaceHideAnimationName);
    if (hideSound) engine::AudioSource::PlayClipAtPoint(GetRuntime(), hideSound, Transform().Position(), 1.0f);
}

void HidePlace::Exit(Player& player) {
    engine::Log::Info("Exit");
    player.Unhide();
    if (hidePlaceAnimation) hidePlaceAnimation->Play(hidePlaceUnhideAnimationName);
    if (unhideSound) engine::AudioSource::PlayClipAtPoint(GetRuntime(), unhideSound, Transform().Position(), 1.0f);
    _canUse = true;
}

void HidePlace::EnemyPulls() {
    // Only the flags change here: no clip, no sound and no Unhide, so the player's state is left
    // to the caller.
    _canUse = true;
    _inProcess = false;
}
