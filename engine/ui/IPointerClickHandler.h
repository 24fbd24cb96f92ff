// IPointerClickHandler: a press on this object was released over this same
// object. Check eventData.button: the right and middle mouse buttons click
// too.
// Implemented by components; the UiSystem calls it only while the component
// is live (see UiSystem.h for who receives which event).
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
