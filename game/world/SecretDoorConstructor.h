// SecretDoorConstructor: a hidden door opened by a fixed sequence of item
// handlers shown one at a time (a skull, then a candle). Only the current
// handler is active and listened to; when the last one is used the door
// waits 1 s and then swings open over `_duration`.
#pragma once

#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"

class ItemHandler;

namespace engine {
template <typename T> class TypeBuilder;
}

class SecretDoorConstructor : public engine::Component {
public:
    const char* TypeName() const override { return "SecretDoorConstructor"; }
    static void Reflect(engine::TypeBuilder<SecretDoorConstructor>& t);

    int LockIndex() const { return _lockIndex; }

protected:
    void Start() override;

private:
    // Shows the current handler and listens to it.
    void ActivateLock();
    // Moves on to the next handler, or opens the door after the last.
    void SubscribeLock();
    void OnItemUsed();
    void OpenDoor();

    std::vector<engine::Ref<ItemHandler>> _locks;
    engine::Vec3 _openedRotation{0.0f};  // Euler degrees
    engine::SoundClipPtr _openSound;
    float _duration = 3.0f;  // seconds of the swing
    int _lockIndex = 0;

    engine::Subscription _current;
    engine::TweenSequence _openTimer;
    engine::Tween _swing;
};
