#include "game/flow/GameLogic.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/SdkInitializer.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/ui/ProgressBarDrawer.h"

GameLogic::GameLogic() = default;
// Defined here because the unique_ptr member needs the complete SdkInitializer type to delete it,
// and the header only declares that class.
GameLogic::~GameLogic() = default;

void GameLogic::Reflect(engine::TypeBuilder<GameLogic>& t) {
    t.Field("_mainMenuCanvas", &GameLogic::_mainMenuCanvas);
    t.Field("_audioListener", &GameLogic::_audioListener);
    t.Field("_loadingScreen", &GameLogic::_loadingScreen);
    t.Field("_debugText", &GameLogic::_debugText);
    t.Field("_versionText", &GameLogic::_versionText);
    t.Field("_loadingProgressBar", &GameLogic::_loadingProgressBar);
    t.Method("StartNewGame", &GameLogic::StartNewGame);
    t.Method("ExitToMainMenu", &GameLogic::ExitToMainMenu);
    t.Method("DebugPrint", &GameLogic::DebugPrint);
}

void GameLogic::Awake() {
    Instance = this;
    engine::FrameTime& time = GetRuntime().Time();
    time.SetVSyncCount(0);
    time.SetTargetFrameRate(60);
}

void GameLogic::Start() {
    StartRoutine(Initializing());
    if (_versionText) _versionText->SetText(engine::Services::Of(GetRuntime()).Application().Version());
}

// A failed dependency check never activates the remote configuration: the
// routine then waits for ever and neither service is initialised; the menu
// and the game keep working without sessions, playtime or ads.
engine::Routine GameLogic::Initializing() {
    co_await engine::WaitFrame{};
    // Must exist before the wait below, whose condition dereferences it at every check.
    _sdkInitializer = std::make_unique<SdkInitializer>();
    co_await engine::WaitUntil([this] { return _sdkInitializer->IsRemoteConfigActivated(); });
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->Init();
    if (AdsMain::Agent) AdsMain::Agent->Init();
    // Set even when one of the managers is absent and its Init was skipped.
    _booted = true;
}

void GameLogic::StartNewGame() {
    if (_mainMenuCanvas) _mainMenuCanvas->Owner().SetActive(false);
    // Switched off before the load starts, so the main listener is not active beside the level's
    // own.
    if (_audioListener) _audioListener->SetEnabled(false);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnStartNewGame();
    StartRoutine(LoadingAsyncScene(LevelSceneIndex));
}

engine::Routine GameLogic::LoadingAsyncScene(int sceneIndex) {
    if (_loadingScreen) _loadingScreen->Owner().SetActive(true);
    auto* scenes = GetRuntime().GetModule<engine::SceneManager>();
    if (!scenes) {
        engine::Log::Error("GameLogic: no scene manager to load scene " + std::to_string(sceneIndex));
        co_return;
    }
    // The routine keeps this shared pointer across its waits, so the operation stays alive while
    // it is polled.
    std::shared_ptr<engine::AsyncOperation> load = scenes->LoadSceneAsync(sceneIndex, true);
    if (_loadingProgressBar) _loadingProgressBar->SetNormalizedValue(0.0f);
    while (!load->IsDone()) {
        if (_loadingProgressBar) _loadingProgressBar->SetNormalizedValue(load->Progress());
        co_await engine::WaitFrame{};
    }
    // The loop ends without drawing the last progress value, so a load last seen at 0.9 would
    // leave the bar short of full.
    if (_loadingProgressBar) _loadingProgressBar->SetNormalizedValue(1.0f);
    if (_loadingScreen) _loadingScreen->Owner().SetActive(false);
    if (AdsMain::Agent) {
        AdsMain::Agent->HideBannerAd();
        // In ghost mode no interstitial greets the player in the house.
        const bool ghost = DifficultyLevelManager::Instance && DifficultyLevelManager::Instance->GhostMode();
        // Ghost mode is read after the load has finished, not when the game was started. Without a
        // difficulty manager the game counts as not ghost and the interstitial is requested.
        if (!ghost) AdsMain::Agent->ShowInterstitialAd();
    }
}

// Tweens are killed without completing: no callback of a half-finished fade
// or timer of the level runs after it is gone. The ad countdown's callback is
// one of them: it would have taken its panel down, so that is done here (and
// the announced interstitial is not shown in the menu).
void GameLogic::ExitToMainMenu() {
    if (_mainMenuCanvas) _mainMenuCanvas->Owner().SetActive(true);
    if (DifficultyLevelManager::Instance) DifficultyLevelManager::Instance->SetPlayButton();
    if (AdsMain::Agent) AdsMain::Agent->CancelInterstitialCountdown();
    GameServices::Tweens(*this).KillAll(false);
    StartRoutine(UnloadingAsyncScene(LevelSceneIndex));
}

engine::Routine GameLogic::UnloadingAsyncScene(int unloadIndex) {
    auto* scenes = GetRuntime().GetModule<engine::SceneManager>();
    if (scenes) {
        std::shared_ptr<engine::AsyncOperation> unload = scenes->UnloadSceneAsync(unloadIndex);
        while (!unload->IsDone()) co_await engine::WaitFrame{};
    } else {
        engine::Log::Error("GameLogic: no scene manager to unload scene " + std::to_string(unloadIndex));
    }
    if (AdsMain::Agent) AdsMain::Agent->ShowBannerAd();
    // Reached after the unload has completed, so the main listener does not return while the
    // level's own may still be there. With no scene manager it is switched on straight away.
    if (_audioListener) _audioListener->SetEnabled(true);
}

void GameLogic::DebugPrint(const std::string& log) {
    if (_debugText) _debugText->SetText(log);
}
