// PadNavigator: a game controller in the menus and panels. While the level's
// captured look is not in play (DesktopControls::WantsCapture is false, or
// there is no level), the D-pad or the left stick moves a focus between the
// buttons on screen and A taps the focused one through the UI, as a finger
// would. A button here is any shown element that takes clicks (a component
// with IPointerClickHandler) and is the UI's hit at its centre (so a button
// under a panel, or a panel shrunk shut, is not one). A move goes to the
// nearest button in that direction (distance plus twice the sideways
// offset); with nothing focused the first move picks the top-left button.
// A slider is a target too: with it focused, left and right (D-pad or
// stick) move its handle a step (Slider::Step) instead of the focus, and
// repeat while held; up and down move the focus on. While a binding waits
// for its button (DesktopControls::AwaitingBinding) the navigator does
// nothing.
// The focus is drawn as a frame round the button on a canvas of its own
// above everything (HighlightSortOrder), shown from the first pad move until
// the mouse moves or a finger touches. One per game: Create(runtime).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/platform/InputSource.h"

namespace engine {

class Canvas;
class Platform;
class SceneObject;

class PadNavigator : public Component, public InputSource {
public:
    const char* TypeName() const override { return "PadNavigator"; }
    static constexpr int HighlightSortOrder = 900;
    static constexpr int TapPointerId = -140;
    static constexpr float StickThreshold = 0.5f;
    static constexpr float SliderDelay = 0.4f;    // held left/right on a slider: the first repeat
    static constexpr float SliderRepeat = 0.08f;  // and the next ones

    static PadNavigator* Create(Runtime& runtime);
    // The highlight's canvas (DesktopControls does not count it as a panel).
    static const Canvas* HighlightCanvas() { return _highlightCanvas; }

    void Poll(const Input& input, PointerSink* sink, float unscaledDeltaTime) override;
    SceneObject* Focused() const { return _focused.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<SceneObject*> Candidates();
    void Move(Vec2 direction, const std::vector<SceneObject*>& candidates);
    void ShowFrame(bool shown);

    Ref<SceneObject> _focused;
    std::vector<Ref<SceneObject>> _bars;  // the frame's four sides
    bool _shown = false;
    bool _stickHeld = false;
    float _repeatIn = 0.0f;
    // The platform outlives every component (the host stops it last).
    Platform* _platform = nullptr;
    static inline const Canvas* _highlightCanvas = nullptr;
};

}  // namespace engine
