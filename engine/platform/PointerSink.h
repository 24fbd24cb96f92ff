// PointerSink: where the platform sends pointer input. The UI's event system
// implements it and routes each event to the UI element under the pointer
// (or to the one that got the down).
//
// Pointers: the mouse is pointer -1 (MousePointerId); each touch finger is its
// own pointer id 0, 1, 2, ... (the lowest free id when the finger goes down,
// kept until it lifts). Positions are screen pixels with the origin at the
// bottom-left; `delta` is the movement since this pointer's previous event
// (zero on down and up). The platform delivers the events of a frame during
// its input step, before any Update.
#pragma once

#include "engine/math/Math.h"

namespace engine {

constexpr int MousePointerId = -1;

enum class PointerButton {
    None = -1,  // a mouse moving with no button held
    Primary = 0,    // the left mouse button, or a finger
    Secondary = 1,  // the right mouse button
    Middle = 2,
};

struct PointerEvent {
    int pointerId = MousePointerId;
    PointerButton button = PointerButton::Primary;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
};

class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void PointerDown(const PointerEvent& event) = 0;
    // For the mouse, also sent while no button is held (button None), so
    // hover handlers see it; for a finger, only while it is down.
    virtual void PointerMove(const PointerEvent& event) = 0;
    virtual void PointerUp(const PointerEvent& event) = 0;
};

}  // namespace engine
