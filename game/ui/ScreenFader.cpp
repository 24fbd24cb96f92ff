/*
 * Runs a fade as a coroutine over a CanvasGroup's alpha. The public overloads all lead to
 * StartFade, which uses _isFading to keep a second fade from starting; Fade then steps the alpha
 * once per frame until it meets the target. Awake must have run first, since it finds the group
 * and derives the speed.
 */
#include "game/ui/ScreenFader.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"

void ScreenFader::Reflect(engine::TypeBuilder<ScreenFader>& t) {
    t.Field("_fadeDuration", &ScreenFader::_fadeDuration);
    // The cast picks the overload without a callback; the bare name would be ambiguous.
    t.Method("FadeIn", static_cast<void (ScreenFader::*)()>(&ScreenFader::FadeIn));
    t.Method("FadeOut", static_cast<void (ScreenFader::*)()>(&ScreenFader::FadeOut));
}

void ScreenFader::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) engine::Log::Error("ScreenFader on '" + Owner().Name() + "' needs a CanvasGroup");
    if (_canvasGroup) _canvasGroup->alpha = 1.0f;
    // A duration of 2 gives a speed of 0.5 per second. Zero or less would divide badly, so it gets
    // a speed that covers the whole way in one ordinary frame.
    _fadeSpeed = _fadeDuration > 0.0f ? 1.0f / _fadeDuration : 1e9f;
}

void ScreenFader::Start() { FadeIn(); }

void ScreenFader::FadeIn() { FadeIn(nullptr); }
void ScreenFader::FadeIn(std::function<void()> afterFade) { StartFade(0.0f, std::move(afterFade)); }
void ScreenFader::FadeOut() { FadeOut(nullptr); }
void ScreenFader::FadeOut(std::function<void()> afterFade) { StartFade(1.0f, std::move(afterFade)); }

void ScreenFader::StartFade(float target, std::function<void()> afterFade) {
    if (_isFading || !_canvasGroup) return;
    StartRoutine(Fade(target, std::move(afterFade)));
}

engine::Routine ScreenFader::Fade(float target, std::function<void()> afterFade) {
    _isFading = true;
    _canvasGroup->blocksRaycasts = true;
    for (;;) {
        // Tested before the step, so a fade asked for at its target alpha runs its callback and
        // ends without waiting a frame.
        if (engine::math::Approximately(_canvasGroup->alpha, target)) {
            _canvasGroup->alpha = target;
            _canvasGroup->blocksRaycasts = false;
            // _isFading is still true here, so a fade requested from inside the callback is
            // dropped.
            if (afterFade) afterFade();
            _isFading = false;
            co_return;
        }
        _canvasGroup->alpha =
            engine::math::MoveTowards(_canvasGroup->alpha, target, _fadeSpeed * GetRuntime().Time().DeltaTime());
        co_await engine::WaitFrame{};
    }
}
