/*
 * Chains its steps through tween callbacks: the use is reported first, the end of the shackle's
 * swing calls Drop, and a timer there hides the object. Listeners of ItemUsedEvent thus react
 * before the shackle moves.
 */
#include "game/world/Padlock.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"

void Padlock::Reflect(engine::TypeBuilder<Padlock>& t) {
    t.Base<ItemHandler>();
    t.Field("_shackle", &Padlock::_shackle);
}

void Padlock::Awake() { _rigidbody = GetComponent<engine::Rigidbody>(); }

void Padlock::Use(Item* item) {
    ItemHandler::Use(item);
    Unlock();
}

void Padlock::Unlock() {
    OnUsed();
    // Drop is reached only through the shackle's tween, so a padlock without a shackle stays
    // hanging although its use is reported.
    if (!_shackle) return;
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    _shackleTween = tweens.LocalRotate(*_shackle, engine::Vec3(0.0f, 0.0f, 120.0f), 0.5f, engine::RotateMode::Shortest)
                        .SetLink(*this)
                        .OnComplete([this] { Drop(); });
}

// The open padlock falls off and is gone 2 s later.
void Padlock::Drop() {
    if (_rigidbody) _rigidbody->isKinematic = false;
    // The object is deactivated, not destroyed, so pointers to this handler stay valid and
    // IsLocked() can still be asked.
    _vanishTimer = GameServices::Tweens(*this).Sequence().AppendInterval(2.0f).SetLink(*this).OnComplete(
        [this] { Owner().SetActive(false); });
}
