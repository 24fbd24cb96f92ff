// PointerSink: where the platform sends pointer input; the UI's event system
// (UiSystem, through UiPointerSink) routes it to the UI element under the
// pointer, or to the one that got the down.
//
// Pointers: the mouse is pointer -1 (MousePointerId) with its left button
// PointerButton::Left (primary) and its right button Right (secondary); each
// touch finger is its own pointer id 0, 1, 2, ... (the lowest free id when
// the finger goes down, kept until it lifts) and always presses Left.
// Positions are screen pixels with the origin at the bottom-left. Moves are
// sent for the mouse whether or not a button is held (hover), for a finger
// while it is down. The platform sends a frame's events during its input
// step, before any Update.
#pragma once

#include "engine/math/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

constexpr int MousePointerId = -1;

class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void PointerDown(int pointerId, PointerButton button, const Vec2& position) = 0;
    virtual void PointerMove(int pointerId, const Vec2& position) = 0;
    virtual void PointerUp(int pointerId, PointerButton button, const Vec2& position) = 0;
    // A finger the system took away (or every finger on focus loss): the UI
    // releases its presses without clicks.
    virtual void PointerCancel(int pointerId) = 0;
};

}  // namespace engine
