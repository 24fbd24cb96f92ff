/*
 * Turns a primary click into an analytics event whose text is built once and reused.
 */
#include "game/ui/ButtonClickAnalyticEventSender.h"

#include <cctype>

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/PointerEventData.h"
#include "game/analytics/Analytics.h"

void ButtonClickAnalyticEventSender::Reflect(engine::TypeBuilder<ButtonClickAnalyticEventSender>& t) {
    t.Field("_placement", &ButtonClickAnalyticEventSender::_placement);
}

void ButtonClickAnalyticEventSender::OnPointerClick(const engine::PointerEventData& eventData) {
    if (!eventData.IsPrimary()) return;
    // Empty means not built yet. Placement "menu" on an object named "Play" gives
    // "click_menu_play".
    if (_eventText.empty()) {
        std::string name = Owner().Name();
        // The cast to unsigned char matters because tolower is undefined for negative char values
        // other than EOF.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        _eventText = "click_" + _placement + "_" + name;
    }
    Analytics::LogEvent(_eventText);
}
