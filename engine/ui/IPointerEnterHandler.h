// IPointerEnterHandler: a pointer came over this object or one of its descendants.
// Implemented by components; the UiSystem calls it only while the component
// is live (see UiSystem.h for who receives which event).
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

}  // namespace engine
