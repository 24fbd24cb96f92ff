// InputSource: something that turns the frame's raw input into the same UI
// input a touch player produces, after the platform's events of a frame and
// before Update. The desktop keyboard-and-mouse source (DesktopControls.h)
// is one, the gamepad another. Such a source lives where it can see the UI
// widgets and is added with Platform::AddInputSource().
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
