// PointerEventData: what a UI handler learns about one pointer event.
//
// Pointer ids: the mouse is -1, touch fingers are 0, 1, 2... as the platform
// numbers them. Positions are screen pixels, origin bottom-left, y up (see
// Rect.h). Fingers always report PointerButton::Left (the primary button).
//
// The object pointers are valid for the duration of the handler call only;
// keep a Ref<SceneObject> if you need one later.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    // Where the pointer is now.
    Vec2 position{0.0f};
    // Movement since the previous event of this pointer, in screen pixels
    // (zero for the first event of a finger).
    Vec2 delta{0.0f};
    // Where the current press started (the last press if none is held).
    Vec2 pressPosition{0.0f};
    // The object that received the press (the down handler), or null.
    SceneObject* pressedObject = nullptr;
    // The topmost raycast target under the pointer now, or null.
    SceneObject* hoveredObject = nullptr;
    // True between the begin-drag and end-drag of the press.
    bool dragging = false;

    bool IsPrimary() const { return button == PointerButton::Left; }
    bool IsMouse() const { return pointerId < 0; }
};

}  // namespace engine
