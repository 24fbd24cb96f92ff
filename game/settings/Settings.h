// Settings: the player's settings. Other parts read Sensitivity (look speed)
// and SoundVolume (volume of positional one-shot sounds) whenever they need
// them; both are 0 until restored. The settings screen's sliders, the
// preference store and the mixer come with the settings screen.
#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class Settings : public engine::Component {
public:
    const char* TypeName() const override { return "Settings"; }
    static void Reflect(engine::TypeBuilder<Settings>& t);

    // Set on creation; never cleared.
    static inline Settings* Instance = nullptr;

    float Sensitivity() const { return _sensitivity; }
    float SoundVolume() const { return _soundVolume; }

    // A sensitivity of 0 or below becomes 0.1.
    void OnChangedSensitivity(float volume);
    void OnChangedSoundVolume(float volume) { _soundVolume = volume; }

protected:
    void Awake() override { Instance = this; }

private:
    float _sensitivity = 0.0f;
    float _soundVolume = 0.0f;
};
