// DifficultyLevelManager: the chosen difficulty, ghost mode and dark mode,
// reached by the rest of the game through Instance. The player reads
// DarkMode when he starts (the flashlight). The menu's controls and the
// level table come with the menu's flow.
#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class DifficultyLevelManager : public engine::Component {
public:
    const char* TypeName() const override { return "DifficultyLevelManager"; }
    static void Reflect(engine::TypeBuilder<DifficultyLevelManager>& t);

    // Set on creation; never cleared.
    static inline DifficultyLevelManager* Instance = nullptr;

    bool GhostMode() const { return _ghostMode; }
    void SetGhostMode(bool value) { _ghostMode = value; }
    bool DarkMode() const { return _darkMode; }
    void SetDarkMode(bool value) { _darkMode = value; }

protected:
    void Awake() override { Instance = this; }

private:
    bool _ghostMode = false;
    bool _darkMode = false;
};
