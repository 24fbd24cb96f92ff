// IEndDragHandler: the dragging press on this object was released.
// Implemented by components; the UiSystem calls it only while the component
// is live (see UiSystem.h for who receives which event).
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
