// IPointerExitHandler: a pointer left this object and its descendants (a
// finger also leaves when it is lifted).
// Implemented by components; the UiSystem calls it only while the component
// is live (see UiSystem.h for who receives which event).
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

}  // namespace engine
