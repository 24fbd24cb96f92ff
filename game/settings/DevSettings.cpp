/*
 * Brings the developer panel's toggles in line with the running game and then connects them. Start
 * works in the same order for each one: read the current state, show it silently, apply it, then
 * add the listener, so that setting up a toggle does not count as a change. Ghost mode belongs to
 * DifficultyLevelManager, while the two object groups are switched here.
 */
#include "game/settings/DevSettings.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Toggle.h"
#include "game/flow/DifficultyLevelManager.h"

void DevSettings::Reflect(engine::TypeBuilder<DevSettings>& t) {
    t.Field("_devButton", &DevSettings::_devButton);
    t.Field("_ghostModeToggle", &DevSettings::_ghostModeToggle);
    t.Field("_devItemsToggle", &DevSettings::_devItemsToggle);
    t.Field("_highQualityToggle", &DevSettings::_highQualityToggle);
    t.Field("_devItems", &DevSettings::_devItems);
    t.Field("_highQuality", &DevSettings::_highQuality);
    t.Method("OnDevItemsChanged", &DevSettings::OnDevItemsChanged);
    t.Method("OnHighQualityChanged", &DevSettings::OnHighQualityChanged);
}

// Toggles are set without notifying, then connected.
void DevSettings::Start() {
    if (_devButton) _devButton->SetActive(true);

    // Without a manager the toggle shows off. The listener looks the instance up on each change
    // instead of keeping the pointer found here, so it copes with a manager that has gone or been
    // replaced.
    if (_ghostModeToggle) {
        DifficultyLevelManager* difficulty = DifficultyLevelManager::Instance.Get();
        _ghostModeToggle->SetIsOnWithoutNotify(difficulty && difficulty->GhostMode());
        _ghostModeToggle->onValueChanged.AddListener([](const bool& v) {
            if (DifficultyLevelManager::Instance) DifficultyLevelManager::Instance->OnGhostModeChanged(v);
        });
    }

    // Reads the effective state: a group that is active itself but sits under an inactive parent
    // counts as hidden, and the call below then switches it off itself.
    const bool devItems = _devItems && _devItems->ActiveInHierarchy();
    if (_devItemsToggle) _devItemsToggle->SetIsOnWithoutNotify(devItems);
    // Called directly because the silent set above runs no handler; this also brings
    // _devItemsShown up to date.
    OnDevItemsChanged(devItems);
    if (_devItemsToggle) _devItemsToggle->onValueChanged.AddListener([this](const bool& v) { OnDevItemsChanged(v); });

    const bool highQuality = _highQuality && _highQuality->ActiveInHierarchy();
    if (_highQualityToggle) _highQualityToggle->SetIsOnWithoutNotify(highQuality);
    if (_highQuality) _highQuality->SetActive(highQuality);
    if (_highQualityToggle)
        _highQualityToggle->onValueChanged.AddListener([this](const bool& v) { OnHighQualityChanged(v); });
}

void DevSettings::OnDevItemsChanged(bool enabled) {
    // Recorded even when no group is assigned, so DevItems() still reports the choice.
    _devItemsShown = enabled;
    if (_devItems) _devItems->SetActive(enabled);
}

void DevSettings::OnHighQualityChanged(bool enabled) {
    if (_highQuality) _highQuality->SetActive(enabled);
}
