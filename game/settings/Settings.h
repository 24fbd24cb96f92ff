// Settings: the player's settings behind the settings screen. Other parts
// read Sensitivity (look speed) and SoundVolume (volume of positional
// one-shot sounds) whenever they need them; both are 0 until restored from
// the preference store before the first frame.
//
// This is the part the player and the world objects rely on: sensitivity and
// sound volume, restored, applied and stored. Quality, music, the mixer, the
// ads volume, vibration and the lighting come with the settings screen.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class Slider;
template <typename T> class TypeBuilder;
}  // namespace engine

class Settings : public engine::Component {
public:
    const char* TypeName() const override { return "Settings"; }
    static void Reflect(engine::TypeBuilder<Settings>& t);

    // Set on creation; never cleared.
    static inline Settings* Instance = nullptr;

    float Sensitivity() const { return _sensitivityValue; }
    float SoundVolume() const { return _soundVolume; }

    // The sound slider: the volume of positional one-shots; stored as "SoundVolume".
    void OnChangedSoundVolume(float volume);
    // The sensitivity slider: a value of 0 or below becomes 0.1; stored as "Sensitivity".
    void OnChangedSensitivity(float volume);

protected:
    void Awake() override { Instance = this; }
    void Start() override;
    void OnDisable() override;

private:
    engine::Slider* _soundVolumeSlider = nullptr;
    engine::Slider* _sensitivity = nullptr;

    float _sensitivityValue = 0.0f;
    float _soundVolume = 0.0f;
    uint64_t _soundListener = 0;
    uint64_t _sensitivityListener = 0;
};
