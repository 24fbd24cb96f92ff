// LevelLogic: runs one playthrough of the level scene: the player's lives,
// the outcome of a catch (a respawn of both characters or the game-over
// screen), the win screen, short lock messages from locked doors and refusing
// item handlers, the danger ambience that swells while the enemy sees the
// player, the screen fade and blood animations, the exit to the main menu,
// and an interstitial attempt once a second while no chase is on.
//
// A catch: the enemy's attack starts WaitKillAnim(3) (or (4) for a player
// pulled out of a hide place) on this component; when it ends,
// ShowGotchaPanel either ends the game or takes one life and respawns.
//
// Coming back from another window or from being minimised (the background
// reasons FocusLost, Minimised, PageHidden going away; not the end of a
// full-screen ad) the level pauses as its pause button does, so the player
// finds the house waiting on the pause panel, unless the game is already
// paused or a gotcha, game-over or win panel is up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenSequence.h"

class Enemy;
class Player;

namespace engine {
class AudioSource;
class Button;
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

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<LevelLogic> Instance;

    // The car escape: the win screen.
    void GameWin();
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
    // Each exit button: back to the main menu.
    void MainMenuExit();
    // Fades the danger ambience to silence in unscaled time (it goes on while
    // the game is paused).
    void DangerAmbientFadeOut(float duration);
    // Every frame: the ambience rises while the enemy sees the player
    // (silence to full in 2 s) and falls otherwise (full to silence in 6 s).
    void AmbientChange();
    // Once a second (the analytics manager's tick): a paced interstitial,
    // unless a chase is on.
    void OnSecondTicked();
    // Every frame: pauses once the player is back (see the top).
    void PauseOnReturn();

    int LifeCount() const { return _lifeCount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Ref<engine::Text> _lifeCountText;
    int _lifeCount = 0;
    engine::Ref<engine::Text> _lockInfoText;
    engine::Ref<engine::CanvasGroup> _lockInfoPanel;
    engine::Ref<Enemy> _enemy;
    engine::Ref<engine::SceneTransform> _playerSpawnPoint;
    engine::Ref<engine::SceneTransform> _enemySpawnPoint;
    engine::Ref<engine::AudioSource> dangerAmbient;
    engine::Ref<engine::SceneObject> _gameWinPanel;
    engine::Ref<engine::SceneObject> _gameOverPanel;
    engine::Ref<engine::SceneObject> _gotchaPanel;
    std::vector<engine::Ref<engine::Button>> _mainMenuExitButtons;
    engine::Ref<engine::ClipPlayer> fadeScreen;
    engine::Ref<engine::ClipPlayer> bloodScreen;
    engine::Ref<engine::ClipPlayer> lifesCountScreen;
    std::string bloodPulsingAnimName;
    std::string bloodFadeAnimName;
    std::string fadeOutAnimName;
    std::string fadeInAnimName;

    engine::Ref<Player> _player;
    engine::TweenSequence _timer;

    uint64_t _secondTicked = 0;
    bool _away = false;  // the player was in another window or minimised last frame
    std::vector<std::pair<engine::Ref<engine::Button>, uint64_t>> _exitListeners;
};
