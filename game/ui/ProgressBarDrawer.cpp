/*
 * Shows a ratio by resizing the mask over a striped image, whose texture offset moves each frame.
 * Awake must run before a value is set, because it records the width that SetNormalizedValue
 * scales; both SetValue overloads end in that method.
 */
#include "game/ui/ProgressBarDrawer.h"

#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

void ProgressBarDrawer::Reflect(engine::TypeBuilder<ProgressBarDrawer>& t) {
    t.Field("_barMaskRectTransform", &ProgressBarDrawer::_barMaskRectTransform);
    t.Field("_barRawImage", &ProgressBarDrawer::_barRawImage);
    t.Field("_speed", &ProgressBarDrawer::_speed);
    t.Field("_width", &ProgressBarDrawer::_width);
    t.Method("SetNormalizedValue", &ProgressBarDrawer::SetNormalizedValue);
}

void ProgressBarDrawer::Awake() {
    // Taken once, before any resize, so that later values scale the full width and not a shortened
    // one.
    if (_barMaskRectTransform) _barMaskWidth = _barMaskRectTransform->Size().x;
}

void ProgressBarDrawer::Update() {
    if (_barRawImage) _barRawImage->uvRect.x += _speed * GetRuntime().Time().UnscaledDeltaTime();
}

void ProgressBarDrawer::SetValue(int newValue, int maxValue) {
    // The casts avoid integer division, which would turn 3 of 4 into 0 instead of 0.75.
    SetNormalizedValue(maxValue == 0 ? 0.0f : float(newValue) / float(maxValue));
}

void ProgressBarDrawer::SetValue(float newValue, float maxValue) {
    SetNormalizedValue(maxValue == 0.0f ? 0.0f : newValue / maxValue);
}

void ProgressBarDrawer::SetNormalizedValue(float normalizedValue) {
    if (!_barMaskRectTransform) return;
    // With a recorded width of 600, 0.25 gives 150. The value is not clamped here, so the range 0
    // to 1 is the caller's to keep.
    _barMaskRectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                     _barMaskWidth * normalizedValue);
}
