// InputSource: something that turns the frame's raw input into the same UI
// input a touch player produces, after the platform's events of a frame and
// before Update. The desktop keyboard-and-mouse source is one: WASD/arrows
// deflect the on-screen joystick, mouse movement with the right button held
// becomes drags on the look field, E/C/G/Q press the interact, crouch, drop
// and unhide buttons, P/Escape toggle the pause panel. It lives where it can
// see the UI widgets and is added with Platform::AddInputSource().
#pragma once

namespace engine {

class Input;
class PointerSink;

class InputSource {
public:
    virtual ~InputSource() = default;
    // in: this frame's input; sink: the UI (may be null); dt: unscaled seconds.
    virtual void Poll(const Input& input, PointerSink* sink, float unscaledDeltaTime) = 0;
};

}  // namespace engine
