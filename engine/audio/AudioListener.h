// AudioListener: the ears of the scene, usually on the player's camera.
//
// Its object's world position, forward and up are where and how everything
// is heard. Only one listener hears at a time: the live one that became live
// last (see AudioSystem.h). Disable it, or deactivate its object, and the
// previous live listener takes over; with none, nothing is heard.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioSystem;
template <typename T> class TypeBuilder;

class AudioListener : public Component {
public:
    const char* TypeName() const override { return "AudioListener"; }
    // No fields of its own (its enabled flag is every component's).
    static void Reflect(TypeBuilder<AudioListener>& t);

    // Whether this is the listener the backend hears through.
    bool IsActiveListener() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* _system = nullptr;
};

}  // namespace engine
