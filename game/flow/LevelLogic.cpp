/*
 * Keeps the state of one level run and turns events into outcomes. Start builds a reusable timer
 * for lock messages, and OnEnable subscribes to the second tick and the exit buttons. Update then
 * checks each frame for a return from the background and adjusts the danger volume. A catch goes
 * from WaitKillAnim to ShowGotchaPanel, which uses _lifeCount to choose between Respawn and
 * GameOver. Scene references are tested before use, so an unassigned panel, text or sound skips
 * only its own step.
 */
#include "game/flow/LevelLogic.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/enemy/Enemy.h"
#include "game/flow/GameControll.h"
#include "game/flow/GameLogic.h"
#include "game/player/Player.h"

namespace {
constexpr float kLockInfoSeconds = 3.0f;
constexpr float kLockInfoFadeSeconds = 0.3f;
}  // namespace

// The fields set at run time (_player, _timer, _secondTicked, _away, _exitListeners) are not
// registered; Start, OnEnable and Update fill them.
void LevelLogic::Reflect(engine::TypeBuilder<LevelLogic>& t) {
    t.Field("_lifeCountText", &LevelLogic::_lifeCountText);
    t.Field("_lifeCount", &LevelLogic::_lifeCount);
    t.Field("_lockInfoText", &LevelLogic::_lockInfoText);
    t.Field("_lockInfoPanel", &LevelLogic::_lockInfoPanel);
    t.Field("_enemy", &LevelLogic::_enemy);
    t.Field("_playerSpawnPoint", &LevelLogic::_playerSpawnPoint);
    t.Field("_enemySpawnPoint", &LevelLogic::_enemySpawnPoint);
    t.Field("dangerAmbient", &LevelLogic::dangerAmbient);
    t.Field("_gameWinPanel", &LevelLogic::_gameWinPanel);
    t.Field("_gameOverPanel", &LevelLogic::_gameOverPanel);
    t.Field("_gotchaPanel", &LevelLogic::_gotchaPanel);
    t.Field("_mainMenuExitButtons", &LevelLogic::_mainMenuExitButtons);
    t.Field("fadeScreen", &LevelLogic::fadeScreen);
    t.Field("bloodScreen", &LevelLogic::bloodScreen);
    t.Field("lifesCountScreen", &LevelLogic::lifesCountScreen);
    t.Field("bloodPulsingAnimName", &LevelLogic::bloodPulsingAnimName);
    t.Field("bloodFadeAnimName", &LevelLogic::bloodFadeAnimName);
    t.Field("fadeOutAnimName", &LevelLogic::fadeOutAnimName);
    t.Field("fadeInAnimName", &LevelLogic::fadeInAnimName);
    t.Method("GameWin", &LevelLogic::GameWin);
    t.Method("ShowLockInfo", &LevelLogic::ShowLockInfo);
    t.Method("ScreenBlood", &LevelLogic::ScreenBlood);
    t.Method("ScreenFade", &LevelLogic::ScreenFade);
    t.Method("ShowGotchaPanel", &LevelLogic::ShowGotchaPanel);
    t.Method("Respawn", &LevelLogic::Respawn);
    t.Method("GameOver", &LevelLogic::GameOver);
    t.Method("MainMenuExit", &LevelLogic::MainMenuExit);
    t.Method("DangerAmbientFadeOut", &LevelLogic::DangerAmbientFadeOut);
}

void LevelLogic::Awake() { Instance = this; }

void LevelLogic::OnEnable() {
    // The handler captures this, so its id is kept for OnDisable to remove it again.
    _secondTicked = AnalyticsManager::SecondTickedEvent.Add([this] { OnSecondTicked(); });
    // Each listener id is stored with its own button, so removal does not depend on
    // _mainMenuExitButtons staying unchanged. Empty entries are skipped.
    for (const engine::Ref<engine::Button>& button : _mainMenuExitButtons)
        if (button) _exitListeners.emplace_back(button, button->onClick.AddListener([this] { MainMenuExit(); }));
}

void LevelLogic::OnDisable() {
    AnalyticsManager::SecondTickedEvent.Remove(_secondTicked);
    _secondTicked = 0;
    // A button may have been destroyed before this component is disabled; its reference then reads
    // null and there is nothing to remove. Clearing the list afterwards lets the next OnEnable
    // start from empty.
    for (auto& [button, id] : _exitListeners)
        if (engine::Button* b = button.Get()) b->onClick.RemoveListener(id);
    _exitListeners.clear();
}

// The lock message timer is kept for restarts; its first run fades a panel
// that is invisible anyway.
void LevelLogic::Start() {
    _player = Player::Instance.Get();
    _timer = GameServices::Tweens(*this).Sequence();
    // The sequence is just a 3 s wait with a callback. SetAutoKill(false) keeps it after
    // completion, otherwise ShowLockInfo would have nothing to restart.
    _timer.PrependInterval(kLockInfoSeconds).SetAutoKill(false).SetLink(*this).OnComplete([this] {
        if (_lockInfoPanel)
            GameServices::Tweens(*this).ToField(*_lockInfoPanel, &engine::CanvasGroup::alpha, 0.0f,
                                                kLockInfoFadeSeconds);
    });
    if (_lockInfoPanel) _lockInfoPanel->alpha = 0.0f;
    Analytics::LogEvent("level_loaded");
}

void LevelLogic::Update() {
    PauseOnReturn();
    AmbientChange();
}

void LevelLogic::PauseOnReturn() {
    using Reason = engine::Runtime::BackgroundReason;
    const engine::Runtime& rt = GetRuntime();
    const bool away = rt.HasBackgroundReason(Reason::FocusLost) || rt.HasBackgroundReason(Reason::Minimised) ||
                      rt.HasBackgroundReason(Reason::PageHidden);
    // True only on the first frame with no reason left. If focus returns while the page is still
    // hidden, away stays true and nothing happens yet.
    const bool back = _away && !away;
    // Stored before the early returns, so a return that is ignored because a panel is up is not
    // tried again on the next frame.
    _away = away;
    if (!back) return;
    GameControll* control = Owner().GetComponent<GameControll>();
    if (!control) control = GameControll::Instance.Get();
    if (!control || control->IsPaused()) return;
    // Tests the whole hierarchy: a panel that is active itself but sits under an inactive parent
    // does not count as shown.
    auto shown = [](const engine::SceneObject* panel) { return panel && panel->ActiveInHierarchy(); };
    if (shown(_gotchaPanel.Get()) || shown(_gameOverPanel.Get()) || shown(_gameWinPanel.Get())) return;
    control->PauseGame();
}

// Resuming does nothing: the per-frame rule brings the ambience back.
void LevelLogic::OnApplicationPause(bool paused) {
    if (paused) DangerAmbientFadeOut(1.0f);
}

void LevelLogic::AmbientChange() {
    if (!dangerAmbient) return;
    const float v = dangerAmbient->Volume();
    const float dt = Time().DeltaTime();
    // Uses direct sight, not the chase state that OnSecondTicked tests, so the sound starts
    // falling as soon as sight is lost. With a 0.02 s frame a rise adds 0.01 and a fall takes
    // about 0.0033.
    if (_enemy && _enemy->seePlayer) {
        if (v < 1.0f) dangerAmbient->SetVolume(v + 0.5f * dt);
    } else if (v > 0.0f) {
        dangerAmbient->SetVolume(v - dt / 6.0f);
    }
}

// The win panel also keeps PauseOnReturn from pausing over it. The true passed to analytics marks
// a win; GameOver passes false.
void LevelLogic::GameWin() {
    if (_gameWinPanel) _gameWinPanel->SetActive(true);
    DangerAmbientFadeOut(2.0f);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnGameOver(true);
}

// The message stays 3 s after the last call, then fades out in 0.3 s.
void LevelLogic::ShowLockInfo(const std::string& info) {
    if (info.empty()) return;
    // Rewinds the wait to zero: with calls at 0 s and 2 s, the fade begins at 5 s. The sequence is
    // built in Start, so messages belong after it.
    _timer.Restart();
    if (_lockInfoText) _lockInfoText->SetText(info);
    if (_lockInfoPanel && _lockInfoPanel->alpha < 1.0f)
        GameServices::Tweens(*this).ToField(*_lockInfoPanel, &engine::CanvasGroup::alpha, 1.0f, kLockInfoFadeSeconds);
}

// Runs as a coroutine: the caller continues at once, and lives and positions stay untouched until
// the wait ends.
engine::Routine LevelLogic::WaitKillAnim(float killTime) {
    co_await engine::WaitSeconds(killTime);
    ShowGotchaPanel();
}

void LevelLogic::ScreenBlood(int state) {
    if (!bloodScreen) return;
    if (state == 1) bloodScreen->Play(bloodPulsingAnimName);
    else if (state == 0) bloodScreen->Play(bloodFadeAnimName);
}

// States 0 and 1 only play a clip. States 2 and 3 play none and start the delayed catch instead,
// so they work without a fadeScreen.
void LevelLogic::ScreenFade(int state) {
    switch (state) {
        case 0:
            if (fadeScreen) fadeScreen->Play(fadeOutAnimName);
            break;
        case 1:
            if (fadeScreen) fadeScreen->Play(fadeInAnimName);
            break;
        case 2: StartRoutine(WaitKillAnim(3.0f)); break;
        case 3: StartRoutine(WaitKillAnim(4.0f)); break;
        default: break;
    }
}

// With N lives at the start the player survives N - 1 catches.
void LevelLogic::ShowGotchaPanel() {
    DangerAmbientFadeOut(2.0f);
    // Starting with 3 lives, the first catch leaves 2, the second leaves 1, and the third ends the
    // game with the counter still at 1.
    if (_lifeCount < 2) {
        GameOver();
        return;
    }
    --_lifeCount;
    if (_gotchaPanel) _gotchaPanel->SetActive(true);
    if (_lifeCountText) _lifeCountText->SetText(std::to_string(_lifeCount));
    Respawn();
}

// Deactivating resets both characters (the enemy's chase and timers; the
// player's hide place, lock and view); each is moved while inactive and woken
// again at its spawn point.
void LevelLogic::Respawn() {
    // Start caches the player; the fallback covers a call made before that or after the cached
    // reference has gone null.
    Player* player = _player ? _player.Get() : Player::Instance.Get();
    engine::SceneObject* enemyObject = _enemy ? &_enemy->Owner() : nullptr;
    engine::SceneObject* playerObject = player ? &player->Owner() : nullptr;
    // Both objects go inactive before either is moved. The enemy is then placed and woken first,
    // while the player is still inactive. A missing spawn point leaves that character where it was
    // but still resets it.
    if (enemyObject) enemyObject->SetActive(false);
    if (playerObject) playerObject->SetActive(false);
    if (enemyObject) {
        if (_enemySpawnPoint)
            enemyObject->Transform().SetPositionAndRotation(_enemySpawnPoint->Position(), _enemySpawnPoint->Rotation());
        enemyObject->SetActive(true);
    }
    if (playerObject) {
        if (_playerSpawnPoint)
            playerObject->Transform().SetPositionAndRotation(_playerSpawnPoint->Position(),
                                                             _playerSpawnPoint->Rotation());
        playerObject->SetActive(true);
    }
    ScreenFade(0);
}

// When reached from ShowGotchaPanel the ambience is already fading; this second fade replaces the
// first.
void LevelLogic::GameOver() {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnGameOver(false);
    if (_gameOverPanel) _gameOverPanel->SetActive(true);
    DangerAmbientFadeOut(2.0f);
}

void LevelLogic::MainMenuExit() {
    if (GameLogic::Instance) GameLogic::Instance->ExitToMainMenu();
}

void LevelLogic::DangerAmbientFadeOut(float duration) {
    if (!dangerAmbient) return;
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    // Ends any earlier tween on this source first, since two running fades would both write its
    // volume.
    tweens.KillTarget(dangerAmbient.Get());
    tweens.ToProperty(*dangerAmbient, &engine::AudioSource::Volume, &engine::AudioSource::SetVolume, 0.0f, duration)
        .SetUpdate(true);
}

// No ad while the enemy chases, including the grace after it lost sight.
void LevelLogic::OnSecondTicked() {
    // A tick during a chase is dropped, not queued; the next tick simply tests again.
    if (_enemy && _enemy->IsChasingPlayer()) return;
    if (AdsMain::Agent) AdsMain::Agent->TryShowInterstitialAdWithTimer(true);
}
