#include "game/ui/ScreenFaderTween.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameServices.h"

void ScreenFaderTween::Reflect(engine::TypeBuilder<ScreenFaderTween>& t) {
    t.Field("_fadeDuration", &ScreenFaderTween::_fadeDuration);
    t.Field("_canvasGroup", &ScreenFaderTween::_canvasGroup);
}

// "In" makes the group visible, alpha 0 to 1; ScreenFader's FadeIn goes the other way, to alpha 0.
void ScreenFaderTween::FadeIn(std::function<void()> afterFade) { Fade(0.0f, 1.0f, std::move(afterFade)); }

void ScreenFaderTween::FadeOut(std::function<void()> afterFade) { Fade(1.0f, 0.0f, std::move(afterFade)); }

void ScreenFaderTween::Fade(float from, float to, std::function<void()> afterFade) {
    // Without a group nothing fades and afterFade is not called.
    if (!_canvasGroup) return;
    engine::TweenManager& tweens = GameServices::Tweens(*this);
    // Killed first, or the old tween would go on writing the same alpha. The fade then starts from
    // its fixed value: a fade-in stopped at 0.4 jumps to 1 before fading out.
    tweens.KillTarget(_canvasGroup.Get());
    _canvasGroup->alpha = from;
    tweens.ToField(*_canvasGroup, &engine::CanvasGroup::alpha, to, _fadeDuration)
        .SetUpdate(true)
        .OnComplete([afterFade = std::move(afterFade)] {
            // OnEnable and OnDisable pass nullptr, and calling an empty std::function throws.
            if (afterFade) afterFade();
        });
}

void ScreenFaderTween::OnDestroy() {
    if (_canvasGroup) GameServices::Tweens(*this).KillTarget(_canvasGroup.Get());
}
