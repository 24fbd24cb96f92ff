// Services: the application-wide services as one engine module, so that any
// component reaches them through its runtime (no globals):
//
//   engine::Services& s = engine::Services::Of(GetRuntime());
//   s.Prefs().SetFloat("MusicVolume", 0.7f);
//   s.Localization().Translate("escape");
//
// The app creates it first, from the data directory (preferences, saves, the
// log) and the content directory (localization tables). Tests create it on a
// temporary data directory. Of() on a runtime without one adds one with the
// defaults (the data directory from the environment, no localization tables),
// so a component never finds it missing.
//
// As a module it keeps the preference file in step with the values: pending
// changes are written once their half second has passed (end of each frame)
// and at once when the application is paused; the host flushes them on every
// level load and unload, and the store's destructor at quit.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Module.h"
#include "engine/services/Application.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/SaveGame.h"

namespace engine {

class Runtime;

class Services final : public EngineModule {
public:
    // `dataDirectory` empty: the platform's (DataDirectory::FromEnvironment).
    // Localization tables load from <contentDirectory>/localization when it is set.
    // `memoryOnly`: no data directory this run (the host found it unusable);
    // preferences and records live in memory only.
    Services(std::filesystem::path dataDirectory, std::filesystem::path contentDirectory, bool memoryOnly = false);
    ~Services() override;

    // The runtime's services, created with defaults if it has none yet.
    static Services& Of(Runtime& runtime);

    engine::Application& Application() { return _application; }
    engine::PreferenceStore& Prefs() { return *_prefs; }
    engine::Localization& Localization() { return _localization; }
    engine::SaveGame& Saves() { return *_saves; }
    const std::filesystem::path& ContentDirectory() const { return _content; }

    void OnEndOfFrame(Runtime& runtime) override;
    void OnApplicationPause(Runtime& runtime, bool paused) override;

private:
    engine::Application _application;
    std::unique_ptr<engine::PreferenceStore> _prefs;
    engine::Localization _localization;
    std::unique_ptr<engine::SaveGame> _saves;
    std::filesystem::path _content;
};

}  // namespace engine
