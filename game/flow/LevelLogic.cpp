#include "game/flow/LevelLogic.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"
#include "game/analytics/Analytics.h"
#include "game/player/Player.h"

void LevelLogic::Reflect(engine::TypeBuilder<LevelLogic>& t) {
    t.Field("_lifeCountText", &LevelLogic::_lifeCountText);
    t.Field("_lifeCount", &LevelLogic::_lifeCount);
    t.Field("_lockInfoText", &LevelLogic::_lockInfoText);
    t.Field("_lockInfoPanel", &LevelLogic::_lockInfoPanel);
    t.Field("_playerSpawnPoint", &LevelLogic::_playerSpawnPoint);
    t.Field("_enemySpawnPoint", &LevelLogic::_enemySpawnPoint);
    t.Field("dangerAmbient", &LevelLogic::dangerAmbient);
    t.Field("_gameWinPanel", &LevelLogic::_gameWinPanel);
    t.Field("_gameOverPanel", &LevelLogic::_gameOverPanel);
    t.Field("_gotchaPanel", &LevelLogic::_gotchaPanel);
    t.Field("fadeScreen", &LevelLogic::fadeScreen);
    t.Field("bloodScreen", &LevelLogic::bloodScreen);
    t.Field("lifesCountScreen", &LevelLogic::lifesCountScreen);
    t.Field("bloodPulsingAnimName", &LevelLogic::bloodPulsingAnimName);
    t.Field("bloodFadeAnimName", &LevelLogic::bloodFadeAnimName);
    t.Field("fadeOutAnimName", &LevelLogic::fadeOutAnimName);
    t.Field("fadeInAnimName", &LevelLogic::fadeInAnimName);
    t.Method("ShowLockInfo", &LevelLogic::ShowLockInfo);
    t.Method("ScreenBlood", &LevelLogic::ScreenBlood);
    t.Method("ScreenFade", &LevelLogic::ScreenFade);
    t.Method("DangerAmbientFadeOut", &LevelLogic::DangerAmbientFadeOut);
}

void LevelLogic::Awake() { Instance = this; }

// The lock message timer is kept for restarts; its first run fades a panel
// that is invisible anyway.
void LevelLogic::Start() {
    _player = Player::Instance;
    _timer = GameServices::Tweens(*this).Sequence();
    _timer.PrependInterval(3.0f).SetAutoKill(false).SetLink(*this).OnComplete([this] {
        if (_lockInfoPanel) GameServices::Tweens(*this).ToField(*_lockInfoPanel, &engine::CanvasGroup::alpha, 0.0f, 0.3f);
    });
    if (_lockInfoPanel) _lockInfoPanel->alpha = 0.0f;
    Analytics::LogEvent("level_loaded");
}

void LevelLogic::ShowLockInfo(const std::string& info) {
    if (info.empty()) return;
    _timer.Restart();
    if (_lockInfoText) _lockInfoText->SetText(info);
    if (_lockInfoPanel && _lockInfoPanel->alpha < 1.0f)
        GameServices::Tweens(*this).ToField(*_lockInfoPanel, &engine::CanvasGroup::alpha, 1.0f, 0.3f);
}

engine::Routine LevelLogic::WaitKillAnim(float killTime) {
    co_await engine::WaitSeconds(killTime);
    ShowGotchaPanel();
}

void LevelLogic::ScreenBlood(int state) {
    if (!bloodScreen) return;
    if (state == 1) bloodScreen->Play(bloodPulsingAnimName);
    else if (state == 0) bloodScreen->Play(bloodFadeAnimName);
}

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
    if (_lifeCount < 2) {
        GameOver();
        return;
    }
    --_lifeCount;
    if (_gotchaPanel) _gotchaPanel->SetActive(true);
    if (_lifeCountText) _lifeCountText->SetText(std::to_string(_lifeCount));
    Respawn();
}

// Deactivating the player resets him (hide place, lock, view); he is moved
// while inactive and woken again at the spawn point.
void LevelLogic::Respawn() {
    Player* player = _player ? _player : Player::Instance;
    if (player) {
        engine::SceneObject& object = player->Owner();
        object.SetActive(false);
        if (_playerSpawnPoint)
            object.Transform().SetPositionAndRotation(_playerSpawnPoint->Position(), _playerSpawnPoint->Rotation());
        object.SetActive(true);
    }
    ScreenFade(0);
}

void LevelLogic::GameOver() {
    if (_gameOverPanel) _gameOverPanel->SetActive(true);
    DangerAmbientFadeOut(2.0f);
}

void LevelLogic::DangerAmbientFadeOut(float duration) {
    if (!dangerAmbient) return;
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    tweens.KillTarget(dangerAmbient);
    tweens.ToProperty(*dangerAmbient, &engine::AudioSource::Volume, &engine::AudioSource::SetVolume, 0.0f, duration)
        .SetUpdate(true);
}
