// PushCaller: an object that makes a noise when the player bumps into it
// (BasicRigidBodyPush calls Push), at most once a second.
#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class PushCaller : public engine::Component {
public:
    const char* TypeName() const override { return "PushCaller"; }
    static void Reflect(engine::TypeBuilder<PushCaller>& t);

    // Plays the push noise and calls the enemy to this object, unless a push
    // was accepted less than a second ago.
    void Push();

    bool InProcess() const { return _inProcess; }

private:
    engine::SoundClipPtr _noiseSound;
    bool _inProcess = false;
};
