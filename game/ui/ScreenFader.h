// ScreenFader: a full-screen overlay that fades itself (alpha 1 covers the
// screen). It starts covered and fades in before its first frame. A fade
// moves the alpha by 1 / _fadeDuration per second of scaled time (it stops
// while the game is paused), blocks pointers while it runs, and ends one
// frame after the target is reached. A request made while fading is dropped,
// callback and all.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
template <typename T> class TypeBuilder;
}  // namespace engine

class ScreenFader : public engine::Component {
public:
    const char* TypeName() const override { return "ScreenFader"; }
    static void Reflect(engine::TypeBuilder<ScreenFader>& t);

    // To alpha 0 (the screen shows).
    void FadeIn();
    void FadeIn(std::function<void()> afterFade);
    // To alpha 1 (the screen is covered).
    void FadeOut();
    void FadeOut(std::function<void()> afterFade);

    bool IsFading() const { return _isFading; }

protected:
    void Awake() override;
    void Start() override;

private:
    void StartFade(float target, std::function<void()> afterFade);
    engine::Routine Fade(float target, std::function<void()> afterFade);

    float _fadeDuration = 1.0f;
    engine::CanvasGroup* _canvasGroup = nullptr;  // on this object
    float _fadeSpeed = 1.0f;
    bool _isFading = false;
};
