/*
 * Turns a click on its own object's Button into a store link built from _appID. Awake finds the
 * button, OnEnable and OnDisable add and remove the click listener, and OnClickToMarket checks the
 * identifier at each click before using it.
 */
#include "game/ui/MoreGamesLink.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "game/ui/GameLinks.h"

void MoreGamesLink::Reflect(engine::TypeBuilder<MoreGamesLink>& t) {
    t.Field("_appID", &MoreGamesLink::_appID);
    t.Field("_eventName", &MoreGamesLink::_eventName);
    t.Method("OnClickToMarket", &MoreGamesLink::OnClickToMarket);
}

void MoreGamesLink::Awake() { _toMarket = GetComponent<engine::Button>(); }

void MoreGamesLink::OnEnable() {
    if (_toMarket) _listener = _toMarket->onClick.AddListener([this] { OnClickToMarket(); });
}

void MoreGamesLink::OnDisable() {
    if (_toMarket) _toMarket->onClick.RemoveListener(_listener);
    _listener = 0;
}

void MoreGamesLink::OnClickToMarket() {
    if (!IsApplicationIdentifier(_appID)) {
        engine::Log::Error("MoreGamesLink on '" + Owner().Name() + "': _appID is not an application identifier");
        return;
    }
    engine::Services::Of(GetRuntime()).Application().OpenURL(std::string(GameLinks::StoreDetails) + _appID);
}

// Walks the characters once, keeping the previous one to catch empty labels: "com.a_b" passes,
// "com..a" fails at the second dot and "game" fails for want of a dot.
bool MoreGamesLink::IsApplicationIdentifier(const std::string& id) {
    // The loop does not catch a dot at either end, so both are tested here.
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    bool dot = false;
    char previous = 0;
    for (char c : id) {
        if (c == '.') {
            if (previous == '.') return false;
            dot = true;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            return false;
        }
        previous = c;
    }
    return dot;
}
