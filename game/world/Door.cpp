/*
 * Moves a door between two poses with one tween at a time, guarded by _inProcess. Interact toggles
 * and EnemyAutoClose only closes; each picks its target from the state before the motion, and the
 * tween's completion callback updates _isOpen, the occlusion portal and the guard. Trigger events
 * feed EnemyAutoClose when the collider belongs to an enemy.
 */
#include "game/world/Door.h"

#include "engine/audio/SoundClipField.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/audio/SoundManager.h"
#include "game/enemy/Enemy.h"
#include "game/flow/LevelLogic.h"
#include "game/world/ItemHandler.h"

void Door::Reflect(engine::TypeBuilder<Door>& t) {
    t.Field("_openedRotation", &Door::_openedRotation);
    t.Field("_closedRotation", &Door::_closedRotation);
    t.Field("_rotatable", &Door::_rotatable);
    t.Field("_openedPosition", &Door::_openedPosition);
    t.Field("_closedPosition", &Door::_closedPosition);
    t.Field("_openSound", &Door::_openSound);
    t.Field("_closeSound", &Door::_closeSound);
    t.Field("_isLockedSound", &Door::_isLockedSound);
    t.Field("_lockInfo", &Door::_lockInfo);
    t.Field("_lockInfoLocalizedString", &Door::_lockInfoLocalizedString);
    t.Field("_locks", &Door::_locks);
    t.Field("_canEnemyUnlock", &Door::_canEnemyUnlock);
    t.Field("_autoCloseBefore", &Door::_autoCloseBefore);
    t.Field("_autoCloseAfter", &Door::_autoCloseAfter);
    t.Field("_autoOpen", &Door::_autoOpen);
    t.Field("_duration", &Door::_duration);
    t.Method("Interact", &Door::Interact);
}

void Door::Awake() { _occlusionPortal = GetComponent<engine::OcclusionPortal>(); }

// Translated on each enable, replacing whatever text the scene holds in _lockInfo.
void Door::OnEnable() { _lockInfo = GameServices::Translate(*this, _lockInfoLocalizedString); }

// Sliding doors must be placed closed in the scene.
void Door::Start() { _closedPosition = Transform().LocalPosition(); }

void Door::Interact() {
    // Locks are tested before the motion guard and whatever the pose, so a locked door answers
    // with its sound and hint even when open or moving.
    if (CheckLocks()) {
        PlaySound(_isLockedSound);
        if (LevelLogic::Instance) LevelLogic::Instance->ShowLockInfo(_lockInfo);
        return;
    }
    // Requests during a motion are dropped, not queued.
    if (_inProcess) return;
    _inProcess = true;
    PlaySound(_isOpen ? _closeSound : _openSound);
    // The portal opens as the door starts to open, and closes only once it is shut.
    if (!_isOpen) SetPortalState(true);
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    // _isOpen still holds the old state here: a closed door heads for the opened pose over
    // _duration, 0.5 s by default.
    if (_rotatable)
        _motion = tweens.LocalRotate(Transform(), _isOpen ? _closedRotation : _openedRotation, _duration,
                                     engine::RotateMode::Shortest);
    else
        _motion = tweens.LocalMove(Transform(), _isOpen ? _closedPosition : _openedPosition, _duration);
    _motion.OnComplete([this] { OnFinished(); });
}

// Completes a toggle from Interact. After opening, the portal is already open and setting it again
// changes nothing; after closing, this is where it shuts.
void Door::OnFinished() {
    _isOpen = !_isOpen;
    SetPortalState(_isOpen);
    _inProcess = false;
}

void Door::EnemyAutoClose() {
    // Keeps a closed door from being moved and leaves a running motion to finish. An enemy
    // entering while the door is still opening therefore does not close it, and the request is not
    // retried.
    if (!_isOpen || _inProcess) return;
    _inProcess = true;
    PlaySound(_closeSound);
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    if (_rotatable)
        _motion = tweens.LocalRotate(Transform(), _closedRotation, _duration, engine::RotateMode::Shortest);
    else
        _motion = tweens.LocalMove(Transform(), _closedPosition, _duration);
    // Sets the state outright instead of toggling, as this motion can only end closed. The portal
    // stays open until then, so the view through the gap is kept while the door moves.
    _motion.OnComplete([this] {
        _isOpen = false;
        SetPortalState(false);
        _inProcess = false;
    });
}

// One locked handler is enough to hold the door. Empty references are skipped, and a door without
// locks counts as unlocked.
bool Door::CheckLocks() const {
    for (const engine::Ref<ItemHandler>& lock : _locks)
        if (lock && lock->IsLocked()) return true;
    return false;
}

void Door::SetPortalState(bool state) {
    if (_occlusionPortal) _occlusionPortal->SetOpen(state);
}

// Plays at the door's current world position; a missing clip or sound manager means silence, not
// an error.
void Door::PlaySound(const engine::SoundClipPtr& clip) const {
    if (clip && SoundManager::Instance) SoundManager::Instance->PlayAtPoint(clip, Transform().Position());
}

// The Enemy component is looked up on the object that owns the collider.
bool Door::IsEnemy(const engine::Collider& other) { return other.Owner().GetComponent<Enemy>() != nullptr; }

void Door::OnTriggerEnter(engine::Collider& other) {
    // With the defaults only entering closes the door, since _autoCloseAfter is off. With both on,
    // leaving gives a second chance if the door was moving on entry.
    if (_autoCloseBefore && IsEnemy(other)) EnemyAutoClose();
}

void Door::OnTriggerExit(engine::Collider& other) {
    if (_autoCloseAfter && IsEnemy(other)) EnemyAutoClose();
}
