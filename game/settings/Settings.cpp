#include "game/settings/Settings.h"

#include "engine/scene/TypeBuilder.h"

void Settings::Reflect(engine::TypeBuilder<Settings>& t) {
    t.Method("OnChangedSensitivity", &Settings::OnChangedSensitivity);
    t.Method("OnChangedSoundVolume", &Settings::OnChangedSoundVolume);
}

void Settings::OnChangedSensitivity(float volume) { _sensitivity = volume <= 0.0f ? 0.1f : volume; }
