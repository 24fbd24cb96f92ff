// ButtonClickAnalyticEventSender: logs "click_" + _placement + "_" + the
// object's name in lower case whenever the object is clicked with the
// primary pointer button. The name is built on the first click and kept, so
// renaming the object later does not change it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/IPointerClickHandler.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class ButtonClickAnalyticEventSender : public engine::Component, public engine::IPointerClickHandler {
public:
    const char* TypeName() const override { return "ButtonClickAnalyticEventSender"; }
    static void Reflect(engine::TypeBuilder<ButtonClickAnalyticEventSender>& t);

    void OnPointerClick(const engine::PointerEventData& eventData) override;

private:
    std::string _placement;
    std::string _eventText;
};
