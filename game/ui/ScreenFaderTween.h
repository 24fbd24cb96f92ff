// ScreenFaderTween: a panel that fades itself in when enabled and out when
// disabled, over _fadeDuration seconds of real (unscaled) time. Each fade
// first kills the group's running tweens without completing them.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
template <typename T> class TypeBuilder;
}  // namespace engine

class ScreenFaderTween : public engine::Component {
public:
    const char* TypeName() const override { return "ScreenFaderTween"; }
    static void Reflect(engine::TypeBuilder<ScreenFaderTween>& t);

    void FadeIn(std::function<void()> afterFade);
    void FadeOut(std::function<void()> afterFade);

protected:
    void OnEnable() override { FadeIn(nullptr); }
    void OnDisable() override { FadeOut(nullptr); }
    void OnDestroy() override;

private:
    void Fade(float from, float to, std::function<void()> afterFade);

    float _fadeDuration = 1.0f;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};
