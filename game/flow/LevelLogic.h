// LevelLogic: runs one playthrough of the level scene — lives, the outcome of
// a catch (respawn or game over), short lock messages, the screen fade and
// blood animations and the danger ambience fade.
//
// This is the part the player and the item handlers call today: the kill
// wait of a catch and what follows it, the blood overlay and the lock
// messages. The enemy's respawn, the per-frame danger ambience, the win
// screen, the menu exit and the interstitial attempts come with the rest of
// the level flow.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenSequence.h"

class Player;

namespace engine {
class AudioSource;
class CanvasGroup;
class ClipPlayer;
class SceneObject;
class SceneTransform;
class Text;
template <typename T> class TypeBuilder;
}  // namespace engine

class LevelLogic : public engine::Component {
public:
    const char* TypeName() const override { return "LevelLogic"; }
    static void Reflect(engine::TypeBuilder<LevelLogic>& t);

    // Set on creation; never cleared.
    static inline LevelLogic* Instance = nullptr;

    // Shows `info` for 3 s after the last call, then fades it out; empty text does nothing.
    void ShowLockInfo(const std::string& info);
    // Waits `killTime` seconds (scaled), then ShowGotchaPanel.
    engine::Routine WaitKillAnim(float killTime);
    // 1: pulsing blood, 0: the blood fade of the enemy's blow.
    void ScreenBlood(int state);
    // 0: fade out, 1: fade in, 2 / 3: the kill waits of 3 / 4 s.
    void ScreenFade(int state);
    // A catch ends: game over below 2 lives, otherwise a life less and a respawn.
    void ShowGotchaPanel();
    void Respawn();
    void GameOver();
    // Fades the danger ambience to silence in unscaled time.
    void DangerAmbientFadeOut(float duration);

    int LifeCount() const { return _lifeCount; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Text* _lifeCountText = nullptr;
    int _lifeCount = 0;
    engine::Text* _lockInfoText = nullptr;
    engine::CanvasGroup* _lockInfoPanel = nullptr;
    engine::SceneTransform* _playerSpawnPoint = nullptr;
    engine::SceneTransform* _enemySpawnPoint = nullptr;
    engine::AudioSource* dangerAmbient = nullptr;
    engine::SceneObject* _gameWinPanel = nullptr;
    engine::SceneObject* _gameOverPanel = nullptr;
    engine::SceneObject* _gotchaPanel = nullptr;
    engine::ClipPlayer* fadeScreen = nullptr;
    engine::ClipPlayer* bloodScreen = nullptr;
    engine::ClipPlayer* lifesCountScreen = nullptr;
    std::string bloodPulsingAnimName;
    std::string bloodFadeAnimName;
    std::string fadeOutAnimName;
    std::string fadeInAnimName;

    Player* _player = nullptr;
    engine::TweenSequence _timer;
};
