// DifficultyLevelManager: the table of difficulty levels, the level chosen in
// the main menu, ghost mode and dark mode. It lives in the main scene (which
// stays loaded while a level is played) and owns the menu's rules label, its
// dark-mode toggle and its two play buttons. Nothing is persisted: every run
// starts at Easy with dark mode off.
//
// Ghost (index 0) switches ghost mode on: the enemy never chases, no
// interstitial follows the level's loading and the ghost play button shows.
// Extreme (index 4) forces dark mode on and locks the toggle; the player's
// own choice is kept in _darkModeLast and comes back when he leaves Extreme.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/DifficultyLevel.h"

namespace engine {
class SceneObject;
class Text;
class Toggle;
template <typename T> class TypeBuilder;
}  // namespace engine

class DifficultyLevelManager : public engine::Component {
public:
    const char* TypeName() const override { return "DifficultyLevelManager"; }
    static void Reflect(engine::TypeBuilder<DifficultyLevelManager>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<DifficultyLevelManager> Instance;

    // A copy of the chosen level.
    DifficultyLevel Difficulty() const;
    bool GhostMode() const { return _ghostMode; }
    void SetGhostMode(bool value) { _ghostMode = value; }
    bool DarkMode() const { return _darkMode; }
    void SetDarkMode(bool value) { _darkMode = value; }

    // The menu's difficulty control passes the table index as a float (0..4);
    // it is truncated toward zero.
    void OnChangeDifficultyLevel(float index);
    // The dark-mode toggle's listener.
    void OnDarkModeChanged(bool value);
    // The developer panel's ghost toggle.
    void OnGhostModeChanged(bool value);
    // Shows the play button that fits ghost mode.
    void SetPlayButton();
    // The language changed: the rules text again, in the new language.
    void OnLocalize();

    int LevelIndex() const { return _levelIndex; }
    const std::vector<DifficultyLevel>& Levels() const { return _levels; }

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowRules();

    engine::Ref<engine::Text> _difficultyRulesText;
    engine::Ref<engine::Toggle> _darkModeToggle;
    engine::Ref<engine::SceneObject> _ghostPlayButton;
    engine::Ref<engine::SceneObject> _normalPlayButton;

    int _levelIndex = 0;
    std::vector<DifficultyLevel> _levels;
    // The player's own dark-mode choice, kept while Extreme forces it on.
    bool _darkModeLast = false;
    bool _ghostMode = false;
    bool _darkMode = false;

    uint64_t _toggleListener = 0;
    engine::Subscription _languageChanged;
};
