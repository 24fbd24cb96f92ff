// IPointerUpHandler: the pointer that went down on this object was released, wherever it is now.
// Implemented by components; the UiSystem calls it only while the component
// is live (see UiSystem.h for who receives which event).
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace engine
