/*
 * Carries the player's choices between the preference store, the settings controls and the systems
 * they affect: renderer, mixer, vibration and localization. Start restores the values and applies
 * them, and the change handlers apply and store new ones. The four sliders restored through one
 * helper reuse their handlers for this, while ads volume, vibration, captions and brightness are
 * restored without writing back. Quality changes also stop and restart the DynamicDPI object owned
 * here, and OnDisable stops it and disconnects those sliders.
 */
#include "game/settings/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/settings/DynamicDPI.h"
#include "game/ui/Captions.h"

namespace {

// Camera far planes: the high one serves each quality level except the lowest, which gets the low
// one.
constexpr float kFarClipHigh = 250.0f;
constexpr float kFarClipLow = 25.0f;

engine::PreferenceStore& Prefs(const engine::Component& c) { return engine::Services::Of(c.GetRuntime()).Prefs(); }

// A parameter the mixer lacks is logged and otherwise ignored, so the caller still goes on to
// store the volume.
void SetMixer(const engine::Component& c, const char* parameter, float decibels) {
    if (!engine::AudioSystem::Of(c.GetRuntime()).Mixer().SetFloat(parameter, decibels))
        engine::Log::Error(std::string("Settings: the audio mixer has no parameter ") + parameter);
}

}  // namespace

// Defined here, where DynamicDPI is a complete type, as the unique_ptr holding it needs in order
// to delete it.
Settings::Settings() = default;
Settings::~Settings() = default;

void Settings::Reflect(engine::TypeBuilder<Settings>& t) {
    t.Field("_camera", &Settings::_camera);
    t.Field("_light", &Settings::_light);
    t.Field("_musicVolumeSlider", &Settings::_musicVolumeSlider);
    t.Field("_soundVolumeSlider", &Settings::_soundVolumeSlider);
    t.Field("_sensitivity", &Settings::_sensitivity);
    t.Field("_canUseDynamicDPI", &Settings::_canUseDynamicDPI);
    t.Field("_qualityLevel", &Settings::_qualityLevel);
    t.Field("_adsVolumeSlider", &Settings::_adsVolumeSlider);
    t.Field("_vibroToggle", &Settings::_vibroToggle);
    t.Field("_captionsToggle", &Settings::_captionsToggle);
    t.Field("_brightnessSlider", &Settings::_brightnessSlider);
    t.Field("_brightnessPanel", &Settings::_brightnessPanel);
    t.Field("_brightnessTarget", &Settings::_brightnessTarget);
    t.Field("_brightnessHides", &Settings::_brightnessHides);
    t.Field("_languageText", &Settings::_languageText);
    t.Method("OnChangedQualityLevel", &Settings::OnChangedQualityLevel);
    t.Method("OnChangedMusicVolume", &Settings::OnChangedMusicVolume);
    t.Method("OnChangedSoundVolume", &Settings::OnChangedSoundVolume);
    t.Method("OnChangedSensitivity", &Settings::OnChangedSensitivity);
    t.Method("OnChangedAdsVolume", &Settings::OnChangedAdsVolume);
    t.Method("SwitchVibro", &Settings::SwitchVibro);
    t.Method("SwitchCaptions", &Settings::SwitchCaptions);
    t.Method("OnChangedBrightness", &Settings::OnChangedBrightness);
    t.Method("OpenBrightness", &Settings::OpenBrightness);
    t.Method("CloseBrightness", &Settings::CloseBrightness);
    t.Method("OnChangedLanguage", &Settings::OnChangedLanguage);
    t.Method("NextLanguage", &Settings::NextLanguage);
    t.Method("CloseSettings", &Settings::CloseSettings);
}

// Linear in decibels over a 60 dB range: 1 gives 0 dB, 0.7 gives -18 dB, 0.5 gives -30 dB. Zero or
// less jumps to -80 dB, below the range's end, and values above 1 are held at 0 dB.
float Settings::Decibels(float volume) { return volume > 0.0f ? -60.0f + 60.0f * std::min(volume, 1.0f) : -80.0f; }

// Each slider is set before its handler is connected, so that alone calls
// nothing; the handler then runs once with the stored value.
void Settings::Start() {
    // Has to exist, and the level names below have to be loaded, before the quality handler runs:
    // that handler starts the adapter and checks its index against the names.
    _dynamicDPI = std::make_unique<DynamicDPI>(*this);
    if (auto* renderer = GetRuntime().GetModule<engine::Renderer>()) _qualityLevels = renderer->Quality().QualityNames();
    ApplyLighting();

    engine::PreferenceStore& prefs = Prefs(*this);
    // The handler runs even when the slider is missing, so a stored value takes effect in a scene
    // without that control. Since the handlers also store, a first start writes the fallbacks into
    // the preferences.
    auto restore = [this, &prefs](engine::Slider* slider, const char* key, float fallback,
                                  void (Settings::*handler)(float)) {
        const float value = prefs.GetFloat(key, fallback);
        if (slider) slider->SetValueWithoutNotify(value);
        (this->*handler)(value);
        // The listener id is kept with a reference to its slider, because OnDisable needs both to
        // disconnect it.
        if (slider)
            _connections.push_back(
                {engine::Ref<engine::Slider>(slider), slider->onValueChanged.AddListener([this, handler](const float& v) { (this->*handler)(v); })});
    };
    restore(_qualityLevel.Get(), "QualityLevel", 1.0f, &Settings::OnChangedQualityLevel);
    restore(_musicVolumeSlider.Get(), "MusicVolume", 0.7f, &Settings::OnChangedMusicVolume);
    restore(_soundVolumeSlider.Get(), "SoundVolume", 1.0f, &Settings::OnChangedSoundVolume);
    restore(_sensitivity.Get(), "Sensitivity", 1.0f, &Settings::OnChangedSensitivity);

    // The ads volume and the vibration switch come back as the player left
    // them; restoring is not a change, so nothing is announced or stored.
    const float adsVolume = std::clamp(prefs.GetFloat("AdsVolume", 1.0f), 0.001f, 1.0f);
    // The handler is bypassed on purpose: it would set _isAdsVolumeChanged, and closing the
    // settings would then announce a change the player did not make.
    if (_adsVolumeSlider) _adsVolumeSlider->SetValueWithoutNotify(adsVolume);
    SetMixer(*this, "AdsVolume", Decibels(adsVolume));
    const bool vibro = prefs.GetInt("VibroEnabled", 1) != 0;
    if (_vibroToggle) _vibroToggle->SetIsOnWithoutNotify(vibro);
    if (engine::Toggle* captions = _captionsToggle.Get())
        captions->SetIsOnWithoutNotify(prefs.GetInt(Captions::CaptionsKey, 0) != 0);
    if (auto* platform = GetRuntime().GetModule<engine::PlatformModule>())
        platform->GetPlatform().GetVibration().SetEnabled(vibro);

    // Brightness comes back without being stored: an absent key is a first start.
    const float brightness = std::clamp(prefs.GetFloat(BrightnessKey, 0.5f), 0.0f, 1.0f);
    // An absent key gives 0.5, which ExposureFor turns into a neutral exposure of 1.
    if (engine::Slider* slider = _brightnessSlider.Get()) slider->SetValueWithoutNotify(brightness);
    if (auto* renderer = GetRuntime().GetModule<engine::Renderer>()) renderer->SetExposure(ExposureFor(brightness));
    // The key is tested after the restore, which works only because nothing above writes it.
    // CloseBrightness stores a value even if the slider was not moved, so the screen is not
    // offered again once it has been closed.
    if (!prefs.HasKey(BrightnessKey) && OfferBrightnessScreen) OpenBrightness();

    // A stored language the tables no longer have is left alone.
    engine::Localization& localization = engine::Services::Of(GetRuntime()).Localization();
    const std::string language = prefs.GetString(LanguageKey);
    // A language that is already current is not set again, which spares the labels a needless
    // announcement.
    if (!language.empty() && localization.HasLanguage(language) && localization.CurrentLanguage() != language)
        localization.SetLanguage(language);
    ShowLanguage();
}

// Re-enabling does not connect the handlers again.
void Settings::OnDisable() {
    // Puts the render scale back as well as stopping the measuring routine.
    if (_dynamicDPI) _dynamicDPI->Reset();
    // A slider may have been destroyed before this component, so each reference is resolved again
    // before its listener is removed.
    for (const Connection& c : _connections)
        if (engine::Slider* slider = c.slider.Get()) slider->onValueChanged.RemoveListener(c.id);
    _connections.clear();
}

void Settings::OnChangedQualityLevel(float levelValue) {
    // Must come before the level changes: it restores the scale on the pipeline the adapter was
    // working on. Activate at the end then takes the pipeline current after the change and records
    // its scale as the new default. On the first call from Start nothing has been activated, so
    // this does nothing.
    if (_dynamicDPI) _dynamicDPI->Reset();
    // The raw value is stored, not the index used below. With three levels, a value of 5 is stored
    // as 5 but runs as level 0.
    Prefs(*this).SetFloat("QualityLevel", levelValue);
    // A stored value outside the levels (a negative one too) falls back to the lowest.
    int index = static_cast<int>(levelValue);
    // The cast has already dropped the fraction, so 1.9 selects level 1. With no level names at
    // all, each value ends up at 0.
    if (index >= int(_qualityLevels.size()) || index < 0) index = 0;
    auto* renderer = GetRuntime().GetModule<engine::Renderer>();
    if (renderer) renderer->Quality().SetQualityLevel(index, true);
    // Level 0 alone is the low setting: no fog, the short far plane and a plain colour in place of
    // the skybox.
    const bool high = index != 0;
    if (renderer) renderer->Settings().fog = high;
    if (_camera) {
        _camera->farClipPlane = high ? kFarClipHigh : kFarClipLow;
        _camera->clearFlags = high ? engine::CameraClear::Skybox : engine::CameraClear::SolidColor;
    }
    if (_canUseDynamicDPI && _dynamicDPI) _dynamicDPI->Activate();
}

void Settings::OnChangedMusicVolume(float volume) {
    SetMixer(*this, "MusicVolume", Decibels(volume));
    Prefs(*this).SetFloat("MusicVolume", volume);
}

void Settings::OnChangedSoundVolume(float volume) {
    SetMixer(*this, "SoundVolume", Decibels(volume));
    Prefs(*this).SetFloat("SoundVolume", volume);
    _soundVolume = volume;
}

void Settings::OnChangedSensitivity(float volume) {
    // Zero or a negative value becomes 0.1, both in use and in the store, so looking around cannot
    // be frozen or reversed. Small positive values pass unchanged.
    const float v = volume <= 0.0f ? 0.1f : volume;
    _sensitivityValue = v;
    Prefs(*this).SetFloat("Sensitivity", v);
}

void Settings::OnChangedAdsVolume(float volume) {
    // The floor keeps ads out of the silent step of Decibels: 0.001 gives about -59.9 dB, where 0
    // would give -80 dB.
    const float v = std::clamp(volume, 0.001f, 1.0f);
    Prefs(*this).SetFloat("AdsVolume", v);
    SetMixer(*this, "AdsVolume", Decibels(v));
    // Only noted here. A drag of the slider can call this many times, and CloseSettings turns them
    // into a single event.
    _isAdsVolumeChanged = true;
}

// One stop either way around the middle: 0 gives 2^-1 = 0.5, 0.5 gives 1, and 1 gives 2. Input
// outside 0..1 is clamped first.
float Settings::ExposureFor(float brightness) { return std::exp2(2.0f * std::clamp(brightness, 0.0f, 1.0f) - 1.0f); }

// Clamped before use, so the stored value and the exposure come from the same number.
void Settings::OnChangedBrightness(float brightness) {
    brightness = std::clamp(brightness, 0.0f, 1.0f);
    if (auto* renderer = GetRuntime().GetModule<engine::Renderer>()) renderer->SetExposure(ExposureFor(brightness));
    Prefs(*this).SetFloat(BrightnessKey, brightness);
}

// Swaps the menu for the brightness panel and its target; CloseBrightness reverses the same three
// switches. Each object is optional.
void Settings::OpenBrightness() {
    if (engine::SceneObject* panel = _brightnessPanel.Get()) panel->SetActive(true);
    if (engine::SceneObject* target = _brightnessTarget.Get()) target->SetActive(true);
    if (engine::SceneObject* menu = _brightnessHides.Get()) menu->SetActive(false);
}

void Settings::CloseBrightness() {
    const float brightness = _brightnessSlider.Get() ? _brightnessSlider.Get()->Value() : 0.5f;
    // Stores the value even when it is unchanged, which is what marks the first-start choice as
    // made.
    OnChangedBrightness(brightness);
    if (engine::SceneObject* panel = _brightnessPanel.Get()) panel->SetActive(false);
    if (engine::SceneObject* target = _brightnessTarget.Get()) target->SetActive(false);
    if (engine::SceneObject* menu = _brightnessHides.Get()) menu->SetActive(true);
}

void Settings::SwitchCaptions(bool enabled) { Prefs(*this).SetInt(Captions::CaptionsKey, enabled ? 1 : 0); }

// Without a platform module the choice is still stored, and Start applies it the next time one is
// present.
void Settings::SwitchVibro(bool enabled) {
    if (auto* platform = GetRuntime().GetModule<engine::PlatformModule>())
        platform->GetPlatform().GetVibration().SetEnabled(enabled);
    Prefs(*this).SetInt("VibroEnabled", enabled ? 1 : 0);
}

// The localization service announces the change to every label that
// translates itself.
void Settings::OnChangedLanguage(const std::string& code) {
    engine::Localization& localization = engine::Services::Of(GetRuntime()).Localization();
    // Checked before anything is stored, so a rejected code leaves both the preference and the
    // current language as they were.
    if (!localization.HasLanguage(code)) {
        engine::Log::Error("Settings: no localization table for language \"" + code + "\"");
        return;
    }
    Prefs(*this).SetString(LanguageKey, code);
    localization.SetLanguage(code);
    ShowLanguage();
}

void Settings::NextLanguage() {
    const std::vector<engine::LanguageInfo> languages =
        engine::Services::Of(GetRuntime()).Localization().Languages();
    if (languages.empty()) return;
    const std::string current = engine::Services::Of(GetRuntime()).Localization().CurrentLanguage();
    // Stays 0 when the current language is not in the list, so the first one is chosen then.
    size_t next = 0;
    // Wraps at the end: with three languages, index 2 leads to (2 + 1) % 3 = 0. With a single
    // language the result is that same one.
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == current) next = (i + 1) % languages.size();
    OnChangedLanguage(languages[next].code);
}

void Settings::CloseSettings() {
    // The flag is cleared before the event is raised, so closing again without moving the slider
    // announces nothing.
    if (!_isAdsVolumeChanged) return;
    _isAdsVolumeChanged = false;
    ChangedAdsVolumeEvent.Raise();
}

// Dark mode darkens the whole house evenly and switches the main light off;
// the player's flashlight follows the same flag.
void Settings::ApplyLighting() {
    // Without a difficulty manager the house is lit normally.
    const bool dark = DifficultyLevelManager::Instance && DifficultyLevelManager::Instance->DarkMode();
    if (auto* renderer = GetRuntime().GetModule<engine::Renderer>()) {
        engine::RenderSettings& s = renderer->Settings();
        if (dark) {
            // One grey for sky, equator and ground leaves no difference by direction, whereas the
            // normal values below light surfaces facing up most and those facing sideways least.
            s.ambientSkyColor = s.ambientEquatorColor = s.ambientGroundColor = engine::Color{0.05f, 0.05f, 0.05f, 1.0f};
        } else {
            s.ambientSkyColor = engine::Color{0.9f, 0.9f, 0.9f, 1.0f};
            s.ambientEquatorColor = engine::Color{0.2f, 0.2f, 0.2f, 1.0f};
            s.ambientGroundColor = engine::Color{0.6f, 0.6f, 0.6f, 1.0f};
        }
    }
    if (_light) _light->SetActive(!dark);
}

// Shows the current language under the name its table gives. If the list has no entry for the
// current code, the label keeps its previous text.
void Settings::ShowLanguage() {
    if (!_languageText) return;
    engine::Localization& localization = engine::Services::Of(GetRuntime()).Localization();
    const std::string current = localization.CurrentLanguage();
    for (const engine::LanguageInfo& info : localization.Languages()) {
        if (info.code != current) continue;
        // In logical order, as every text: the text layout orders a
        // right-to-left name itself.
        _languageText->SetText(info.name);
        // Set together with the name, so that going from a right-to-left language to a
        // left-to-right one also resets the direction.
        _languageText->rightToLeft = info.rightToLeft;
    }
}
