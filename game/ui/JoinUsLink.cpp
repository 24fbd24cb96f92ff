/*
 * Ties a button's click to opening a fixed channel address, with the listener registered from
 * enable to disable.
 */
#include "game/ui/JoinUsLink.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"

void JoinUsLink::Reflect(engine::TypeBuilder<JoinUsLink>& t) {
    t.Field("_telegramButton", &JoinUsLink::_telegramButton);
    t.Method("ToTelegramChannel", &JoinUsLink::ToTelegramChannel);
}

void JoinUsLink::OnEnable() {
    // The lambda captures a bare this, so OnDisable has to remove the listener before the
    // component goes away.
    if (_telegramButton) _listener = _telegramButton->onClick.AddListener([this] { ToTelegramChannel(); });
}

void JoinUsLink::OnDisable() {
    if (_telegramButton) _telegramButton->onClick.RemoveListener(_listener);
    _listener = 0;
}

void JoinUsLink::ToTelegramChannel() { engine::Services::Of(GetRuntime()).Application().OpenURL(TelegramChannelLink); }
