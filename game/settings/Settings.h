// Settings: the component behind the settings screen. Before its first frame
// it restores the player's choices from the preference store; each control
// applies its choice at once and stores it again: graphics quality (with fog,
// draw distance and the adaptive render scale), music and sound volume
// through the audio mixer, look sensitivity, the vibration switch, the ads
// volume and the language. It also sets the scene's ambient lighting for
// normal or dark mode once, when it starts.
//
// Other parts read Sensitivity (look speed) and SoundVolume (volume of
// positional one-shot sounds) whenever they need them; both are 0 until the
// restore.
//
// The mixer is the runtime's audio mixer; it exposes "MusicVolume",
// "SoundVolume" and "AdsVolume" in decibels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class DynamicDPI;

namespace engine {
class Camera;
class SceneObject;
class Slider;
class Text;
class Toggle;
template <typename T> class TypeBuilder;
}  // namespace engine

class Settings : public engine::Component {
public:
    Settings();
    ~Settings() override;

    const char* TypeName() const override { return "Settings"; }
    static void Reflect(engine::TypeBuilder<Settings>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<Settings> Instance;
    // Raised by CloseSettings once per change of the ads volume.
    static inline engine::Event<> ChangedAdsVolumeEvent;

    // The brightness preference (a float 0..1, 0.5 by default) and whether the
    // first start offers its screen: the app sets this for a player's window
    // (not headless, not scripted), where there is a display to judge by.
    static constexpr const char* BrightnessKey = "Brightness";
    static inline bool OfferBrightnessScreen = false;
    // Brightness 0..1 to the renderer's exposure: 0 -> 0.5, 0.5 -> 1, 1 -> 2.
    static float ExposureFor(float brightness);

    // The language choice's preference key (a language code).
    static constexpr const char* LanguageKey = "Language";

    // Slider value to mixer decibels: 1 -> 0 dB, 0.5 -> -30 dB, 0 -> -80 dB (silence).
    static float Decibels(float volume);

    float Sensitivity() const { return _sensitivityValue; }
    float SoundVolume() const { return _soundVolume; }

    // The quality slider: switches the engine's quality level (a stored value
    // beyond the levels falls back to level 0), fog, draw distance, clear mode,
    // and restarts the adaptive render scale.
    void OnChangedQualityLevel(float levelValue);
    void OnChangedMusicVolume(float volume);
    // Also the volume of positional one-shots.
    void OnChangedSoundVolume(float volume);
    // A value of 0 or below becomes 0.1.
    void OnChangedSensitivity(float volume);
    // Stored clamped to [0.001, 1]; announced when the settings close.
    void OnChangedAdsVolume(float volume);
    void SwitchVibro(bool enabled);
    // The HUD's captions of the sounds that matter (Captions::CaptionsKey; off by default).
    void SwitchCaptions(bool enabled);
    // The brightness slider: applied at once (dark mode included) and stored.
    void OnChangedBrightness(float brightness);
    // The brightness screen ("adjust until the symbol is barely visible"):
    // shown at the first start in a window and from the settings' button; its
    // Done button stores the choice, so it is not offered again.
    void OpenBrightness();
    void CloseBrightness();
    // The language by code ("en", "ru", "ar"); unknown codes are refused (logged).
    void OnChangedLanguage(const std::string& code);
    // The next loaded language, in code order, wrapping round.
    void NextLanguage();
    void CloseSettings();

protected:
    void Awake() override { Instance = this; }
    void Start() override;
    void OnDisable() override;

private:
    void ApplyLighting();
    void ShowLanguage();

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::SceneObject> _light;
    engine::Ref<engine::Slider> _musicVolumeSlider;
    engine::Ref<engine::Slider> _soundVolumeSlider;
    engine::Ref<engine::Slider> _sensitivity;
    bool _canUseDynamicDPI = true;
    engine::Ref<engine::Slider> _qualityLevel;
    // Set from the store at start; their handlers are bound in the scene.
    engine::Ref<engine::Slider> _adsVolumeSlider;
    engine::Ref<engine::Toggle> _vibroToggle;
    engine::Ref<engine::Toggle> _captionsToggle;
    engine::Ref<engine::Slider> _brightnessSlider;
    engine::Ref<engine::SceneObject> _brightnessPanel;
    engine::Ref<engine::SceneObject> _brightnessTarget;  // the symbol in front of the menu camera
    engine::Ref<engine::SceneObject> _brightnessHides;   // the menu's controls, hidden while it is open
    // Shows the current language's own name.
    engine::Ref<engine::Text> _languageText;

    std::vector<std::string> _qualityLevels;
    bool _isAdsVolumeChanged = false;
    std::unique_ptr<DynamicDPI> _dynamicDPI;
    float _sensitivityValue = 0.0f;
    float _soundVolume = 0.0f;

    // The four sliders this component connects itself.
    struct Connection {
        engine::Ref<engine::Slider> slider;
        uint64_t id = 0;
    };
    std::vector<Connection> _connections;
};
