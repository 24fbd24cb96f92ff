// DropCaller: an object that clatters when it lands hard (a dropped tool, a
// knocked-over vase, a falling door leaf). An impact faster than 2 units/s
// plays one of its noises through the sound manager and, unless switched
// off, calls the enemy; impacts within the cooldown (a bounce) are quiet.
#pragma once

#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/tween/TweenSequence.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class DropCaller : public engine::Component {
public:
    const char* TypeName() const override { return "DropCaller"; }
    static void Reflect(engine::TypeBuilder<DropCaller>& t);

    bool InProcess() const { return _inProcess; }

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    std::vector<engine::SoundClipPtr> _noiseSounds;
    bool _callEnemy = true;
    float _cooldown = 0.1f;  // seconds between two noises
    bool _inProcess = false;
    engine::TweenSequence _cooldownTimer;
};
