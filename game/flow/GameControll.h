// GameControll: the pause switch of a scene, and a group of general
// parameters kept for the designer. Only the pause flag and the pause panel
// take part in behaviour: lives, fades and blood belong to the level logic,
// the sliders to the settings screen.
//
// In the level the HUD's pause button is bound to PauseGame; on the desktop
// P and Escape press that button, so the pause/settings panel opens and
// closes over the house.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class ClipPlayer;
class SceneObject;
class Slider;
template <typename T> class TypeBuilder;
}  // namespace engine

class GameControll : public engine::Component {
public:
    const char* TypeName() const override { return "GameControll"; }
    static void Reflect(engine::TypeBuilder<GameControll>& t);

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<GameControll> Instance;

    // Toggles: pauses (panel shown, time scale 0) or resumes (panel hidden,
    // time scale 1). The flag is the component's own: a panel hidden by other
    // means leaves it set, and the next press resumes.
    void PauseGame();
    bool IsPaused() const { return pause; }

    // General parameters.
    // Count of player life. If life count = 0, game over. (Not read: the level logic counts lives.)
    int lifeCount = 0;
    // Hide mouse cursor. (Not read.)
    bool hideCursor = false;

    // UI settings, not read.
    engine::Ref<engine::ClipPlayer> fadeScreen;
    engine::Ref<engine::ClipPlayer> bloodScreen;
    engine::Ref<engine::ClipPlayer> lifesCountScreen;
    std::string bloodPulsingAnimName;
    std::string bloodFadeAnimName;
    std::string fadeOutAnimName;
    std::string fadeInAnimName;
    engine::Ref<engine::SceneObject> gameControllPanel;
    // Shown while paused.
    engine::Ref<engine::SceneObject> pausePanel;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> sensitivitySlider;

protected:
    void Awake() override { Instance = this; }

private:
    bool pause = false;
};
