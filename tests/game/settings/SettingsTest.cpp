// The settings screen: the restore before the first frame (defaults on an
// empty store, stored values, the fallback for a quality beyond the levels),
// the decibel rule through the sliders, sensitivity correction, the ads
// volume clamp and its close-time event, vibration and language kept between
// runs, the lighting of normal and dark mode, and the reset/activate order
// of the adaptive render scale on a quality change.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/settings/Settings.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using flowtest::Ref;

// Builds a settings screen from plain scene objects: five sliders, a toggle, a language label, a
// camera, a light and the manager that holds the dark mode. SetUp leaves the scene asleep, so a
// test can first fill the store or change a widget; Start then wakes it and runs the frame that
// restores the values. After that the tests move a widget or call a handler and compare the store,
// the mixer, the renderer and the platform.
class SettingsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        platform.Start(engine::Platform::Mode::Headless);
        world.runtime.AddModule<engine::PlatformModule>(world.runtime, platform);
        renderer = world.runtime.AddModule<engine::Renderer>(world.runtime);
        // The languages carry no terms because the screen shows just their names. Two of them are
        // enough to see NextLanguage go from ru round to en.
        ASSERT_TRUE(world.services->Localization().LoadFromString(
            R"({"language": "en", "name": "English", "terms": {}})", "en.json"));
        ASSERT_TRUE(world.services->Localization().LoadFromString(
            R"({"language": "ru", "name": "Русский", "terms": {}})", "ru.json"));

        engine::SceneObject* menu = world.New("Menu");
        difficulty = menu->AddComponent<DifficultyLevelManager>();
        camera = world.New("Camera")->AddComponent<engine::Camera>();
        light = world.New("Light");
        engine::SceneObject* screen = world.New("SettingsScreen");
        quality = Slider(screen, "Quality", 0.0f, 2.0f);
        // Whole steps give the slider the three positions 0, 1 and 2, the same numbers as the
        // quality levels the tests expect.
        quality->wholeNumbers = true;
        music = Slider(screen, "Music", 0.0f, 1.0f);
        sound = Slider(screen, "Sound", 0.0f, 1.0f);
        sensitivity = Slider(screen, "Sensitivity", 0.0f, 3.0f);
        ads = Slider(screen, "AdsVolume", 0.0f, 1.0f);
        vibro = world.New("Vibro", screen)->AddComponent<engine::Toggle>();
        language = world.New("Language", screen)->AddComponent<engine::Text>();
        settings = screen->AddComponent<Settings>();
        // The fields are bound by object name, so the names here have to match those given to
        // world.New and Slider above.
        world.Set(*settings, "_camera", Ref("Camera"));
        world.Set(*settings, "_light", Ref("Light"));
        world.Set(*settings, "_qualityLevel", Ref("Quality"));
        world.Set(*settings, "_musicVolumeSlider", Ref("Music"));
        world.Set(*settings, "_soundVolumeSlider", Ref("Sound"));
        world.Set(*settings, "_sensitivity", Ref("Sensitivity"));
        world.Set(*settings, "_adsVolumeSlider", Ref("AdsVolume"));
        world.Set(*settings, "_vibroToggle", Ref("Vibro"));
        world.Set(*settings, "_languageText", Ref("Language"));
    }

    engine::Slider* Slider(engine::SceneObject* parent, const std::string& name, float min, float max) {
        auto* s = world.New(name, parent)->AddComponent<engine::Slider>();
        s->minValue = min;
        s->maxValue = max;
        return s;
    }

    // Whatever should influence the restore, such as stored values or slider ranges, has to be set
    // before this call. One frame is enough for the restore to finish.
    void Start() {
        world.Wake();
        world.Frame();
    }

    // Reads a mixer level back in decibels. The initial 1000 lies far outside the -80 to 0 the
    // tests expect, so a failed read cannot pass for a real level.
    float Mixer(const char* parameter) {
        float db = 1000.0f;
        EXPECT_TRUE(engine::AudioSystem::Of(world.runtime).Mixer().GetFloat(parameter, &db));
        return db;
    }

    // Declared before world so that it is destroyed after it: the runtime inside world has a
    // module that was handed this platform.
    engine::Platform platform;
    flowtest::FlowWorld world;
    engine::Renderer* renderer = nullptr;
    DifficultyLevelManager* difficulty = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* light = nullptr;
    engine::Slider* quality = nullptr;
    engine::Slider* music = nullptr;
    engine::Slider* sound = nullptr;
    engine::Slider* sensitivity = nullptr;
    engine::Slider* ads = nullptr;
    engine::Toggle* vibro = nullptr;
    engine::Text* language = nullptr;
    Settings* settings = nullptr;
};

// With no stored keys the restore picks quality 1, music 0.7 and full sound. The volume line gives
// 60 * 0.7 - 60 = -18 dB for the music and 60 * 1 - 60 = 0 dB for the sound.
TEST_F(SettingsScreen, AnEmptyStoreStartsAtTheDefaults) {
    EXPECT_EQ(settings->Sensitivity(), 0.0f) << "0 until the restore";
    EXPECT_EQ(settings->SoundVolume(), 0.0f);
    Start();
    EXPECT_EQ(Settings::Instance, settings);
    EXPECT_EQ(renderer->Quality().QualityLevel(), 1);
    EXPECT_TRUE(renderer->Settings().fog);
    EXPECT_EQ(camera->farClipPlane, 250.0f);
    EXPECT_EQ(camera->clearFlags, engine::CameraClear::Skybox);
    EXPECT_NEAR(Mixer("MusicVolume"), -18.0f, 1e-4f);
    EXPECT_NEAR(Mixer("SoundVolume"), 0.0f, 1e-4f);
    EXPECT_EQ(settings->Sensitivity(), 1.0f);
    EXPECT_EQ(settings->SoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(music->Value(), 0.7f);
    EXPECT_FLOAT_EQ(quality->Value(), 1.0f);
    // The defaults are also written to the store. Both reads pass no fallback, and one common
    // default could not yield 0.7 for one key and 1 for the other.
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("MusicVolume"), 0.7f);
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("QualityLevel"), 1.0f);
}

TEST_F(SettingsScreen, StoredValuesComeBackOnTheSlidersAndApply) {
    // None of these values equals its default (1, 0.7, 1 and 1), so the checks below can pass only
    // if the store was read.
    world.Prefs().SetFloat("QualityLevel", 2.0f);
    world.Prefs().SetFloat("MusicVolume", 0.5f);
    world.Prefs().SetFloat("SoundVolume", 0.01f);
    world.Prefs().SetFloat("Sensitivity", 2.5f);
    Start();
    EXPECT_EQ(renderer->Quality().QualityLevel(), 2);
    EXPECT_FLOAT_EQ(music->Value(), 0.5f);
    EXPECT_NEAR(Mixer("MusicVolume"), -30.0f, 1e-4f);
    // 60 * 0.01 - 60 = -59.4, so a very small volume still follows the line and does not jump to
    // silence.
    EXPECT_NEAR(Mixer("SoundVolume"), -59.4f, 1e-3f);
    EXPECT_FLOAT_EQ(settings->SoundVolume(), 0.01f);
    EXPECT_FLOAT_EQ(settings->Sensitivity(), 2.5f);
    EXPECT_FLOAT_EQ(sensitivity->Value(), 2.5f);
}

// Level 0 is the lowest: no fog and a short draw distance. A stored value
// outside the levels falls back to it, and is kept as stored.
class StoredQuality : public SettingsScreen, public ::testing::WithParamInterface<float> {};

// The level, the fog, the far plane and the camera's clear mode have to change together. Against
// level 1, the far plane drops from 250 to 25 and a solid colour replaces the skybox.
TEST_P(StoredQuality, OutsideTheLevelsFallsBackToTheLowest) {
    world.Prefs().SetFloat("QualityLevel", GetParam());
    Start();
    EXPECT_EQ(renderer->Quality().QualityLevel(), 0);
    EXPECT_FALSE(renderer->Settings().fog);
    EXPECT_EQ(camera->farClipPlane, 25.0f);
    EXPECT_EQ(camera->clearFlags, engine::CameraClear::SolidColor);
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("QualityLevel"), GetParam());
}

// 3 is the first value past the top level 2, 7 lies well beyond it, and -1 covers the other end.
INSTANTIATE_TEST_SUITE_P(Table, StoredQuality, ::testing::Values(3.0f, 7.0f, -1.0f));

// A slider position and the mixer level it has to produce, used for both music and sound.
struct VolumeCase {
    float slider;
    float decibels;
};

class VolumeSlider : public SettingsScreen, public ::testing::WithParamInterface<VolumeCase> {};

// 0 is silence (-80 dB), not the -60 dB the line would give.
TEST_P(VolumeSlider, SetsTheMixerInDecibelsAndStoresTheSliderValue) {
    // The ranges are widened before the start so that the cases -1 and 2 can be set through the
    // sliders instead of stopping at the usual limits of 0 and 1.
    music->maxValue = sound->maxValue = 2.0f;
    music->minValue = sound->minValue = -1.0f;
    Start();
    music->SetValue(GetParam().slider);
    sound->SetValue(GetParam().slider);
    EXPECT_NEAR(Mixer("MusicVolume"), GetParam().decibels, 1e-3f);
    EXPECT_NEAR(Mixer("SoundVolume"), GetParam().decibels, 1e-3f);
    // The fallback -5 matches no case, so a key that was not written fails here. The raw slider
    // value is stored, not the limited one: -1 is kept as -1 while the mixer stands at -80 dB.
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("MusicVolume", -5.0f), GetParam().slider);
    EXPECT_FLOAT_EQ(settings->SoundVolume(), GetParam().slider);
}

// The line is 60 * v - 60, held between two ends. 0.5 gives -30 and 0.01 gives -59.4; -1 would
// give -120 but is treated as silence, and 2 would give +60 but stops at 0 dB.
INSTANTIATE_TEST_SUITE_P(Table, VolumeSlider,
                         ::testing::Values(VolumeCase{0.5f, -30.0f}, VolumeCase{0.01f, -59.4f},
                                           VolumeCase{0.0f, -80.0f}, VolumeCase{-1.0f, -80.0f},
                                           VolumeCase{2.0f, 0.0f}));

// The handler is called directly with values the slider's normal range of 0 to 3 would partly
// exclude. The getter and the store must agree on the corrected 0.1, or a restart would bring back
// another sensitivity.
TEST_F(SettingsScreen, ASensitivityOfZeroOrBelowBecomesATenth) {
    Start();
    sensitivity->minValue = -1.0f;
    for (float v : {0.0f, -0.5f}) {
        settings->OnChangedSensitivity(v);
        EXPECT_FLOAT_EQ(settings->Sensitivity(), 0.1f);
        EXPECT_FLOAT_EQ(world.Prefs().GetFloat("Sensitivity"), 0.1f);
    }
}

// A change marks the ads volume as pending and CloseSettings announces it and clears the mark. Two
// changes followed by two closes therefore count as one announcement, and a close without a change
// counts as none.
TEST_F(SettingsScreen, TheAdsVolumeIsClampedAndAnnouncedOnceWhenTheSettingsClose) {
    Start();
    int announced = 0;
    auto sub = Settings::ChangedAdsVolumeEvent.Subscribe([&announced] { ++announced; });
    settings->CloseSettings();
    EXPECT_EQ(announced, 0) << "no change, nothing announced";

    // The value is clamped to 0.001 through 1 before it is stored: 0 is raised to 0.001 and 3 is
    // cut to 1.
    settings->OnChangedAdsVolume(0.0f);
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("AdsVolume"), 0.001f);
    settings->OnChangedAdsVolume(3.0f);
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("AdsVolume"), 1.0f);
    settings->CloseSettings();
    settings->CloseSettings();
    EXPECT_EQ(announced, 1);
}

// The player's vibration and ads volume choices survive a restart.
TEST_F(SettingsScreen, VibrationAndAdsVolumeComeBackFromTheStore) {
    // The store keeps the switch as an integer, 0 for off and 1 for on. The restore has to carry
    // it to both the toggle on the screen and the platform's vibration.
    world.Prefs().SetInt("VibroEnabled", 0);
    world.Prefs().SetFloat("AdsVolume", 0.5f);
    Start();
    EXPECT_FALSE(vibro->IsOn());
    EXPECT_FALSE(platform.GetVibration().Enabled());
    EXPECT_FLOAT_EQ(ads->Value(), 0.5f);
    EXPECT_NEAR(Mixer("AdsVolume"), -30.0f, 1e-4f);

    // The handler is called without touching the toggle, so this checks its own work: switching
    // the platform's vibration and writing the key.
    settings->SwitchVibro(true);
    EXPECT_TRUE(platform.GetVibration().Enabled());
    EXPECT_EQ(world.Prefs().GetInt("VibroEnabled"), 1);
}

TEST_F(SettingsScreen, AnEmptyStoreLeavesVibrationOnAndAdsAtFullVolume) {
    // The toggle is switched off beforehand so that the result cannot come from its initial state;
    // with no stored key the default of on replaces what the scene had.
    vibro->isOn = false;
    Start();
    EXPECT_TRUE(vibro->IsOn());
    EXPECT_TRUE(platform.GetVibration().Enabled());
    EXPECT_NEAR(Mixer("AdsVolume"), 0.0f, 1e-4f);
}

TEST_F(SettingsScreen, TheLanguageChoiceIsAppliedStoredAndRestored) {
    Start();
    // Counting begins after Start, so a language set during the restore is not included in the
    // single change expected below.
    int changes = 0;
    auto sub = world.services->Localization().LanguageChangedEvent.Subscribe([&changes] { ++changes; });
    EXPECT_EQ(language->text, "English");
    settings->OnChangedLanguage("ru");
    EXPECT_EQ(world.services->Localization().CurrentLanguage(), "ru");
    EXPECT_EQ(world.Prefs().GetString(Settings::LanguageKey), "ru");
    EXPECT_EQ(language->text, "Русский");
    EXPECT_EQ(changes, 1);

    // An unknown code must leave the current language alone. It also matters for the next step,
    // since NextLanguage continues from ru and comes round to en.
    settings->OnChangedLanguage("xx");
    EXPECT_EQ(world.services->Localization().CurrentLanguage(), "ru") << "unknown codes are refused";
    settings->NextLanguage();
    EXPECT_EQ(world.services->Localization().CurrentLanguage(), "en");
}

TEST_F(SettingsScreen, AStoredLanguageIsAppliedAtStart) {
    // ru is not the language an empty store ends up with, so both the service and the label must
    // have taken it from the key.
    world.Prefs().SetString(Settings::LanguageKey, "ru");
    Start();
    EXPECT_EQ(world.services->Localization().CurrentLanguage(), "ru");
    EXPECT_EQ(language->text, "Русский");
}

// The mode of the game with the three ambient colours it requires. The main light needs no field,
// as it is expected on exactly when dark is false.
struct LightingCase {
    bool dark;
    engine::Color sky, equator, ground;
};

class Lighting : public SettingsScreen, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(Lighting, FollowsTheDarkModeAtStart) {
    // The mode is set between waking and the first frame. The lighting therefore has to be decided
    // in that frame; read during waking, it would miss the player's choice.
    world.Wake();
    difficulty->SetDarkMode(GetParam().dark);
    world.Frame();
    const engine::RenderSettings& s = renderer->Settings();
    EXPECT_EQ(s.ambientSkyColor, GetParam().sky);
    EXPECT_EQ(s.ambientEquatorColor, GetParam().equator);
    EXPECT_EQ(s.ambientGroundColor, GetParam().ground);
    EXPECT_EQ(light->ActiveSelf(), !GetParam().dark);
}

INSTANTIATE_TEST_SUITE_P(Table, Lighting,
                         ::testing::Values(LightingCase{false,
                                                        {0.9f, 0.9f, 0.9f, 1.0f},
                                                        {0.2f, 0.2f, 0.2f, 1.0f},
                                                        {0.6f, 0.6f, 0.6f, 1.0f}},
                                           LightingCase{true,
                                                        {0.05f, 0.05f, 0.05f, 1.0f},
                                                        {0.05f, 0.05f, 0.05f, 1.0f},
                                                        {0.05f, 0.05f, 0.05f, 1.0f}}));

// The renderer outlives the level: a normal game after a dark one must set
// the bright colours and the main light again, not keep what the last level left.
TEST_F(SettingsScreen, NormalModeAfterADarkGameLightsTheHouseAgain) {
    // Taken as a reference so that the checks after Start see the live settings and not a copy
    // from before.
    engine::RenderSettings& s = renderer->Settings();
    s.ambientSkyColor = s.ambientEquatorColor = s.ambientGroundColor = engine::Color{0.05f, 0.05f, 0.05f, 1.0f};
    light->SetActive(false);
    Start();
    // The colours below are right only for a normal game, so the test stops here if the mode is
    // not the assumed one.
    ASSERT_FALSE(difficulty->DarkMode());
    EXPECT_EQ(s.ambientSkyColor, (engine::Color{0.9f, 0.9f, 0.9f, 1.0f}));
    EXPECT_EQ(s.ambientEquatorColor, (engine::Color{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(s.ambientGroundColor, (engine::Color{0.6f, 0.6f, 0.6f, 1.0f}));
    EXPECT_TRUE(light->ActiveSelf());
}

// The old level's scale goes back to what it was at activation; the
// adaptation restarts from the new level's own scale.
TEST_F(SettingsScreen, AQualityChangeRestoresTheScaleThenRestartsTheAdaptation) {
    // Level 2 gets its own scale of 0.9 first, then the empty store makes Start switch to level 1.
    // Each level has its own pipeline scale, and CurrentPipeline follows the level.
    renderer->Quality().SetQualityLevel(2);
    renderer->CurrentPipeline().SetRenderScale(0.9f);
    Start();
    ASSERT_EQ(renderer->Quality().QualityLevel(), 1);
    renderer->CurrentPipeline().SetRenderScale(0.6f);  // as if adapted down

    // The slider takes the real path: level 1 goes from 0.6 back to 1.0, then the adaptation
    // starts on level 2 and remembers 0.9. Reset must come before the switch, or the old scale
    // would land on the wrong level. The direct SetQualityLevel calls only move to level 1 to look
    // at it and return.
    quality->SetValue(2.0f);
    renderer->Quality().SetQualityLevel(1);
    EXPECT_FLOAT_EQ(renderer->CurrentPipeline().RenderScale(), 1.0f) << "level 1 restored";
    renderer->Quality().SetQualityLevel(2);

    renderer->CurrentPipeline().SetRenderScale(0.5f);  // adapted down again
    // Disabling also ends the adaptation, so the 0.5 goes back to the 0.9 remembered for level 2.
    settings->SetEnabled(false);
    EXPECT_FLOAT_EQ(renderer->CurrentPipeline().RenderScale(), 0.9f) << "the scale found at the switch";
}

// The start stores the default 0.7, and neither later slider move may replace it. The sliders are
// connected once at the start and disconnected on disabling, so a re-enabled screen stays deaf to
// them.
TEST_F(SettingsScreen, DisabledItNoLongerListensToItsSliders) {
    Start();
    settings->SetEnabled(false);
    music->SetValue(0.2f);
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("MusicVolume"), 0.7f);
    settings->SetEnabled(true);
    music->SetValue(0.3f);
    EXPECT_FLOAT_EQ(world.Prefs().GetFloat("MusicVolume"), 0.7f) << "re-enabling does not connect again";
}

}  // namespace
