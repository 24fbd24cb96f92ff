// IDragHandler: the pressing pointer moved; sent to the object under the
// press (the nearest ancestor of the hit with this handler), wherever the
// pointer is now. Implemented by components; called only while live.
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
    // True (default): drags start only once the pointer moved
    // UiSystem::dragThreshold pixels from the press. Sliders and joysticks
    // answer false to follow the finger from the first pixel.
    virtual bool UsesDragThreshold() const { return true; }
};

}  // namespace engine
