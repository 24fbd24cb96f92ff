/*
 * Applies the difficulty picked in the menu and keeps ghost mode, dark mode and the menu widgets
 * in step with it. Awake fills the level table, which must exist before Start selects the opening
 * level. A selection passes through OnChangeDifficultyLevel, which settles both modes first, then
 * stores the index and refreshes the toggle, the rules text and the play buttons. Other code reads
 * the outcome through Difficulty and the mode getters.
 */
#include "game/flow/DifficultyLevelManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameServices.h"

namespace {
constexpr int kGhostIndex = 0;
constexpr int kExtremeIndex = 4;
}  // namespace

void DifficultyLevelManager::Reflect(engine::TypeBuilder<DifficultyLevelManager>& t) {
    t.Field("_difficultyRulesText", &DifficultyLevelManager::_difficultyRulesText);
    t.Field("_darkModeToggle", &DifficultyLevelManager::_darkModeToggle);
    t.Field("_ghostPlayButton", &DifficultyLevelManager::_ghostPlayButton);
    t.Field("_normalPlayButton", &DifficultyLevelManager::_normalPlayButton);
    t.Field("GhostMode", &DifficultyLevelManager::_ghostMode);
    t.Method("OnChangeDifficultyLevel", &DifficultyLevelManager::OnChangeDifficultyLevel);
    t.Method("OnDarkModeChanged", &DifficultyLevelManager::OnDarkModeChanged);
    t.Method("OnGhostModeChanged", &DifficultyLevelManager::OnGhostModeChanged);
    t.Method("SetPlayButton", &DifficultyLevelManager::SetPlayButton);
    t.Method("OnLocalize", &DifficultyLevelManager::OnLocalize);
}

void DifficultyLevelManager::Awake() {
    Instance = this;
    _levels = {
        {"Ghost", "difficulty_level_info/ghost", 2.0f, 20.0f, 50.0f},
        {"Easy", "difficulty_level_info/easy", 2.0f, 15.0f, 50.0f},
        {"Normal", "difficulty_level_info/normal", 2.5f, 20.0f, 50.0f},
        {"Hard", "difficulty_level_info/hard", 3.0f, 25.0f, 50.0f},
        {"Extreme", "difficulty_level_info/extreme", 3.3f, 30.0f, 50.0f},
    };
}

// The menu opens at Easy. The language subscription lasts as long as the
// manager (the main scene's whole run).
void DifficultyLevelManager::Start() {
    // Runs before the toggle listener is added, so this first SetIsOn cannot reach
    // OnDarkModeChanged through it.
    OnChangeDifficultyLevel(1.0f);
    if (_darkModeToggle)
        _toggleListener = _darkModeToggle->onValueChanged.AddListener([this](const bool& v) { OnDarkModeChanged(v); });
    _languageChanged = engine::Services::Of(GetRuntime()).Localization().LanguageChangedEvent.Subscribe(
        [this] { OnLocalize(); });
}

DifficultyLevel DifficultyLevelManager::Difficulty() const {
    // With an empty table, as before Awake, the result is a default level with zero speed and
    // distances.
    if (_levelIndex < 0 || _levelIndex >= int(_levels.size())) return {};
    return _levels[size_t(_levelIndex)];
}

void DifficultyLevelManager::OnChangeDifficultyLevel(float index) {
    // 3.9 selects 3 (Hard) and -0.5 selects 0 (Ghost), while -1 and 5 are rejected with every
    // setting left as it was.
    const int a = static_cast<int>(index);
    if (a < 0 || a >= int(_levels.size())) {
        engine::Log::Error("DifficultyLevelManager: no difficulty level " + std::to_string(a));
        return;
    }
    bool leavingExtremeChecked = true;
    if (a == kGhostIndex) {
        _ghostMode = true;
    } else {
        _ghostMode = false;
        if (a == kExtremeIndex) {
            _darkModeLast = _darkMode;
            if (_darkModeToggle) _darkModeToggle->SetInteractable(false);
            _darkMode = true;
            leavingExtremeChecked = false;
        }
    }
    // _levelIndex still holds the previous level here. Going from 4 to 1 restores the saved choice
    // and unlocks the toggle; going from 1 to 2 skips this.
    if (leavingExtremeChecked && _levelIndex == kExtremeIndex) {
        _darkMode = _darkModeLast;
        if (_darkModeToggle) _darkModeToggle->SetInteractable(true);
    }
    // Stored before SetIsOn: should the toggle notify its listener, OnDarkModeChanged must already
    // see Extreme, or the forced value would overwrite _darkModeLast.
    _levelIndex = a;
    if (_darkModeToggle) _darkModeToggle->SetIsOn(_darkMode);
    ShowRules();
    SetPlayButton();
}

void DifficultyLevelManager::OnDarkModeChanged(bool value) {
    _darkMode = value;
    if (_levelIndex != kExtremeIndex) _darkModeLast = value;
}

// The play buttons keep their state until SetPlayButton runs, for instance from
// GameLogic::ExitToMainMenu.
void DifficultyLevelManager::OnGhostModeChanged(bool value) { _ghostMode = value; }

void DifficultyLevelManager::SetPlayButton() {
    if (_ghostPlayButton) _ghostPlayButton->SetActive(_ghostMode);
    if (_normalPlayButton) _normalPlayButton->SetActive(!_ghostMode);
}

void DifficultyLevelManager::OnLocalize() { ShowRules(); }

void DifficultyLevelManager::ShowRules() {
    if (_difficultyRulesText) _difficultyRulesText->SetText(GameServices::Translate(*this, Difficulty().DifficultyRules));
}
