#include "game/settings/Settings.h"

#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"

void Settings::Reflect(engine::TypeBuilder<Settings>& t) {
    t.Field("_soundVolumeSlider", &Settings::_soundVolumeSlider);
    t.Field("_sensitivity", &Settings::_sensitivity);
    t.Method("OnChangedSoundVolume", &Settings::OnChangedSoundVolume);
    t.Method("OnChangedSensitivity", &Settings::OnChangedSensitivity);
}

// Each handler runs once with the stored value; the slider is set before its
// handler is connected, so that alone calls nothing.
void Settings::Start() {
    engine::PreferenceStore& prefs = engine::Services::Of(GetRuntime()).Prefs();

    const float sound = prefs.GetFloat("SoundVolume", 1.0f);
    if (_soundVolumeSlider) _soundVolumeSlider->SetValueWithoutNotify(sound);
    OnChangedSoundVolume(sound);
    if (_soundVolumeSlider)
        _soundListener = _soundVolumeSlider->onValueChanged.AddListener([this](const float& v) { OnChangedSoundVolume(v); });

    const float sensitivity = prefs.GetFloat("Sensitivity", 1.0f);
    if (_sensitivity) _sensitivity->SetValueWithoutNotify(sensitivity);
    OnChangedSensitivity(sensitivity);
    if (_sensitivity)
        _sensitivityListener = _sensitivity->onValueChanged.AddListener([this](const float& v) { OnChangedSensitivity(v); });
}

// Re-enabling does not connect the handlers again.
void Settings::OnDisable() {
    if (_soundVolumeSlider && _soundListener) _soundVolumeSlider->onValueChanged.RemoveListener(_soundListener);
    if (_sensitivity && _sensitivityListener) _sensitivity->onValueChanged.RemoveListener(_sensitivityListener);
    _soundListener = _sensitivityListener = 0;
}

void Settings::OnChangedSoundVolume(float volume) {
    engine::Services::Of(GetRuntime()).Prefs().SetFloat("SoundVolume", volume);
    _soundVolume = volume;
}

void Settings::OnChangedSensitivity(float volume) {
    const float v = volume <= 0.0f ? 0.1f : volume;
    _sensitivityValue = v;
    engine::Services::Of(GetRuntime()).Prefs().SetFloat("Sensitivity", v);
}
