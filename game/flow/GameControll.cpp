/*
 * Exposes the pause switch and the designer's parameters to the scene by name, and flips the scene
 * between running and paused. The private flag alone picks the branch; the panel and the time
 * scale are written to match it.
 */
#include "game/flow/GameControll.h"

#include "engine/core/Runtime.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/scene/TypeBuilder.h"

void GameControll::Reflect(engine::TypeBuilder<GameControll>& t) {
    t.Field("lifeCount", &GameControll::lifeCount);
    t.Field("hideCursor", &GameControll::hideCursor);
    t.Field("fadeScreen", &GameControll::fadeScreen);
    t.Field("bloodScreen", &GameControll::bloodScreen);
    t.Field("lifesCountScreen", &GameControll::lifesCountScreen);
    t.Field("bloodPulsingAnimName", &GameControll::bloodPulsingAnimName);
    t.Field("bloodFadeAnimName", &GameControll::bloodFadeAnimName);
    t.Field("fadeOutAnimName", &GameControll::fadeOutAnimName);
    t.Field("fadeInAnimName", &GameControll::fadeInAnimName);
    t.Field("gameControllPanel", &GameControll::gameControllPanel);
    // Registered through its getter: only PauseGame changes the flag.
    t.RunTime("IsPaused", &GameControll::IsPaused);
    t.Field("pausePanel", &GameControll::pausePanel);
    t.Field("volumeSlider", &GameControll::volumeSlider);
    t.Field("sensitivitySlider", &GameControll::sensitivitySlider);
    t.Method("PauseGame", &GameControll::PauseGame);
}

void GameControll::PauseGame() {
    engine::FrameTime& time = GetRuntime().Time();
    if (pause) {
        pause = false;
        if (pausePanel) pausePanel->SetActive(false);
        // Writes 1 whatever the scale was before the pause, so 0.5 comes back as 1.
        time.SetTimeScale(1.0f);
    } else {
        pause = true;
        // The panel is optional; without one, time still stops.
        if (pausePanel) pausePanel->SetActive(true);
        time.SetTimeScale(0.0f);
    }
}
