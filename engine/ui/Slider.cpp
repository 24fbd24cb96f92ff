/*
 * Keeps a number within limits and shows it by moving the anchors of the fill and handle. Pointer
 * positions, steps and fractions all end in Set, which limits the value, stores it, updates the
 * anchors and only then notifies. Writing the value or limit fields directly moves nothing until
 * the next Set or OnEnable.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Selectable>();
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("value", &Slider::value);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Method("SetValue", &Slider::SetValue);
    t.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

float Slider::Keep(float v) const {
    // The limits may be given high to low, while std::clamp requires them in order.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    float kept = std::clamp(v, lo, hi);
    if (!wholeNumbers) return kept;
    // The nearest whole number inside the limits (limits with no whole
    // number between them keep the clamped value).
    float whole = std::round(kept);
    // Rounding can leave the limits: within 0.2 to 2.7, a kept 0.2 rounds to 0 and is raised to 1,
    // and 2.7 rounds to 3 and is lowered to 2.
    if (whole < lo) whole = std::ceil(lo);
    if (whole > hi) whole = std::floor(hi);
    return whole >= lo && whole <= hi ? whole : kept;
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::Step(int steps) {
    const float size = wholeNumbers ? 1.0f : std::abs(maxValue - minValue) / 20.0f;
    bool mirrored = false;
    if (const auto* rect = GetComponent<RectTransform>(); rect && IsHorizontal())
        mirrored = rect->ComputePlacement().mirrored;
    // The value grows toward the right (or top) unless exactly one of these turns it round.
    const float sign = (IsReversed() != mirrored) ? -1.0f : 1.0f;
    const float range = maxValue >= minValue ? 1.0f : -1.0f;  // a range written high to low runs the other way
    // Step size is unsigned, so the range sign restores direction: from 10 down to 0, one step
    // right takes 5 to 4.5, moving the fraction from 0.5 to 0.55.
    SetValue(Value() + range * sign * float(steps) * size);
}

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    const float kept = Keep(v);
    // Read through the limits, so a stored 15 with a maximum of 10 counts as 10 and setting 10
    // raises no event.
    const float before = Value();
    value = kept;
    UpdateVisuals();
    if (notify && kept != before) onValueChanged.Invoke(kept);
}

float Slider::NormalizedValue() const {
    // Equal limits would divide zero by zero. Reversed limits need no special case, since both
    // differences change sign.
    if (minValue == maxValue) return 0.0f;
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    SetFromPointer(eventData);
}

void Slider::OnDrag(const PointerEventData& eventData) { SetFromPointer(eventData); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the scene's value within the limits without raising onValueChanged.
    value = Value();
    UpdateVisuals();
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    if (!eventData.IsPrimary() || !IsInteractable()) return;
    const RectTransform* area = nullptr;
    for (const Ref<RectTransform>& r : {handleRect, fillRect}) {
        if (!r) continue;
        // The parent is measured because the handle and fill themselves move with the value. A
        // parent without a RectTransform falls through to the next candidate.
        if (SceneTransform* parent = r->Transform().Parent()) area = parent->Owner().GetComponent<RectTransform>();
        if (area) break;
    }
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const RectTransform::Placement placement = area->ComputePlacement();
    const Rect rect = placement.rect;
    const int axis = IsHorizontal() ? 0 : 1;
    const float length = rect.Size()[axis];
    if (length <= 0.0f) return;
    float fraction = std::clamp((eventData.position[axis] - rect.Min()[axis]) / length, 0.0f, 1.0f);
    // A mirrored layout fills a horizontal slider from the right.
    if (IsReversed() != (axis == 0 && placement.mirrored)) fraction = 1.0f - fraction;
    SetNormalizedValue(fraction);
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const int axis = IsHorizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 low = fill->anchorMin;
        Vec2 high = fill->anchorMax;
        // Mirroring is left out here because PlaceIn flips the anchors during layout; applying it
        // twice would undo it. Only the slider's axis is written. Reversed at 0.3, the fill spans
        // 0.7 to 1 and the handle sits at 0.7.
        low[axis] = IsReversed() ? 1.0f - n : 0.0f;
        high[axis] = IsReversed() ? 1.0f : n;
        fill->anchorMin = low;
        fill->anchorMax = high;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = IsReversed() ? 1.0f - n : n;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

}  // namespace engine
