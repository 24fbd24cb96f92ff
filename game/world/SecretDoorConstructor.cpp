/*
 * Walks `_locks` in order, driven by one event subscription at a time. Each use of the current
 * handler drops its subscription and moves the index, which leads either back into ActivateLock()
 * for the next handler or, past the end, to a timer that opens the door.
 */
#include "game/world/SecretDoorConstructor.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/settings/Settings.h"
#include "game/world/ItemHandler.h"

void SecretDoorConstructor::Reflect(engine::TypeBuilder<SecretDoorConstructor>& t) {
    t.Field("_locks", &SecretDoorConstructor::_locks);
    t.Field("_openedRotation", &SecretDoorConstructor::_openedRotation);
    t.Field("_openSound", &SecretDoorConstructor::_openSound);
    t.Field("_duration", &SecretDoorConstructor::_duration);
    t.Field("_lockIndex", &SecretDoorConstructor::_lockIndex);
}

void SecretDoorConstructor::Start() { ActivateLock(); }

void SecretDoorConstructor::ActivateLock() {
    // A bad index or an empty entry stops the sequence here: nothing is subscribed, so no later
    // handler is shown and the door stays shut.
    if (_lockIndex < 0 || _lockIndex >= int(_locks.size()) || !_locks[size_t(_lockIndex)]) {
        engine::Log::Error("SecretDoorConstructor on '" + Owner().Path() + "' has no handler at index " +
                           std::to_string(_lockIndex));
        return;
    }
    ItemHandler& lock = *_locks[size_t(_lockIndex)];
    // Listening starts before the object is activated, so a use raised during activation is not
    // missed.
    _current = lock.ItemUsedEvent.Subscribe([this] { OnItemUsed(); });
    lock.Owner().SetActive(true);
}

void SecretDoorConstructor::OnItemUsed() { SubscribeLock(); }

void SecretDoorConstructor::SubscribeLock() {
    _current.Reset();
    ++_lockIndex;
    // With two handlers the index goes 0, 1, 2; at 2 it equals the size and the timer starts.
    if (_lockIndex < int(_locks.size())) {
        ActivateLock();
        return;
    }
    _openTimer = GameServices::Tweens(*this).Sequence().AppendInterval(1.0f).SetLink(*this).OnComplete(
        [this] { OpenDoor(); });
}

void SecretDoorConstructor::OpenDoor() {
    if (_openSound) {
        const float volume = Settings::Instance ? Settings::Instance->SoundVolume() : 1.0f;
        engine::AudioSource::PlayClipAtPoint(GetRuntime(), _openSound, Transform().Position(), volume);
    }
    _swing = GameServices::Tweens(*this).LocalRotate(Transform(), _openedRotation, _duration,
                                                      engine::RotateMode::Shortest);
}
