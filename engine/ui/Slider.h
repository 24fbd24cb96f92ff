// Slider: a value between minValue and maxValue, set by code or by pressing
// and dragging along the slider with the primary button.
//
// The value is always kept within [minValue, maxValue] (either order) and,
// with wholeNumbers, rounded to the nearest integer. SetValue raises
// onValueChanged only when the kept value changes. The `value` field is what
// the scene sets; read it through Value(), which applies the current limits.
//
// Pointer: the pointer's position along the drag area (the handle's parent
// rectangle, else the fill's parent, else the slider's own) maps linearly to
// the range; a press sets the value at once and a drag follows the pointer
// from the first pixel.
//
// Visuals: the fill rectangle's anchors span from the start to the current
// fraction, the handle's anchors sit at the fraction (along the slider's
// direction); both are rewritten whenever the value is set.
// In a right-to-left layout (see RectTransform) a horizontal slider is
// mirrored whole: its fill grows from the right and the pointer maps from
// the right edge, so the value follows the fill the player sees.
#pragma once

#include "engine/scene/SceneEvent.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SceneEventOf<float> onValueChanged;

    const char* TypeName() const override { return "Slider"; }
    static void Reflect(TypeBuilder<Slider>& t);

    // The value within the current limits (see the top of this file).
    float Value() const { return Keep(value); }
    // Sets the value (kept within the limits); notifies only if it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Where the value lies in the range, 0..1 (0 when min equals max).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);
    // The value `v` would be kept as.
    float Keep(float v) const;
    // Moves the handle `steps` steps toward the screen's right (or top; a
    // negative count toward the left or bottom), as the fill shows it: in a
    // mirrored layout or a reversed direction that lowers the value. A step
    // is 1 with wholeNumbers, else a twentieth of the range. Notifies as
    // SetValue does. (A game controller's left and right on a focused slider.)
    void Step(int steps);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    bool UsesDragThreshold() const override { return false; }

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEventData& eventData);
    void UpdateVisuals();
    bool IsHorizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool IsReversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
};

}  // namespace engine
