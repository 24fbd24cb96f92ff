// ProgressBarDrawer: a striped bar whose visible length is the width of the
// mask that clips it. The stripes scroll by _speed texture widths per second
// of real time, also while the game is paused.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class RawImage;
class RectTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class ProgressBarDrawer : public engine::Component {
public:
    const char* TypeName() const override { return "ProgressBarDrawer"; }
    static void Reflect(engine::TypeBuilder<ProgressBarDrawer>& t);

    // newValue / maxValue of the bar; a maxValue of 0 empties it.
    void SetValue(int newValue, int maxValue);
    void SetValue(float newValue, float maxValue);
    // 0: empty, 1: the full width the mask had on creation.
    void SetNormalizedValue(float normalizedValue);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _barMaskRectTransform;
    engine::Ref<engine::RawImage> _barRawImage;
    float _speed = 0.0f;
    float _width = 600.0f;
    float _barMaskWidth = 0.0f;
};
