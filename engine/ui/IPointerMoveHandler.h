// IPointerMoveHandler: a pointer moved over this object or one of its
// descendants (any pointer, pressed or not, wherever its press began).
// Implemented by components; the UiSystem calls it only while the component
// is live (see UiSystem.h for who receives which event).
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerMoveHandler {
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(const PointerEventData& eventData) = 0;
};

}  // namespace engine
