// GameLogic: the main scene's starter. It fixes the frame rate, shows the
// application version, brings up the analytics/remote-configuration SDK and
// then the analytics manager and the ad policy, and moves the player between
// the main menu and the house: the level scene (build index 1) is loaded
// additively behind the loading screen for every new game and unloaded on the
// way back. The main scene stays loaded the whole time.
//
// The menu is usable while the services come up: a game started before the
// boot routine ends still loads, and the ad policy remembers a banner request
// made before its initialisation.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class ProgressBarDrawer;
class SdkInitializer;

namespace engine {
class AudioListener;
class Canvas;
class Text;
template <typename T> class TypeBuilder;
}  // namespace engine

class GameLogic : public engine::Component {
public:
    // The level scene's build index; loading and unloading both use it.
    static constexpr int LevelSceneIndex = 1;

    GameLogic();
    ~GameLogic() override;

    const char* TypeName() const override { return "GameLogic"; }
    static void Reflect(engine::TypeBuilder<GameLogic>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<GameLogic> Instance;

    // The menu's play buttons: hide the menu, log the start, load the level.
    void StartNewGame();
    // The level's exit buttons: show the menu, stop every tween, unload the level.
    void ExitToMainMenu();
    // Replaces the debug label's text.
    void DebugPrint(const std::string& log);

    const SdkInitializer* GetSdkInitializer() const { return _sdkInitializer.get(); }
    // The boot routine has initialised the analytics manager and the ad policy.
    bool IsBooted() const { return _booted; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine Initializing();
    engine::Routine LoadingAsyncScene(int sceneIndex);
    engine::Routine UnloadingAsyncScene(int unloadIndex);

    engine::Ref<engine::Canvas> _mainMenuCanvas;
    // The main scene's ears; off while the level (which brings its own) is loaded.
    engine::Ref<engine::AudioListener> _audioListener;
    engine::Ref<engine::Canvas> _loadingScreen;
    engine::Ref<engine::Text> _debugText;
    engine::Ref<engine::Text> _versionText;
    // Optional: the loading screen's bar, following the load's progress.
    engine::Ref<ProgressBarDrawer> _loadingProgressBar;
    std::unique_ptr<SdkInitializer> _sdkInitializer;
    bool _booted = false;
};
