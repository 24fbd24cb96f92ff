// GameServices: the few look-ups game components share to reach the engine's
// services through their own runtime, never through a global (the only
// process-wide game state is the components' static Instance references, each
// a Ref that reads null once its object is destroyed):
//   - translations come from the runtime's Services module (the app creates
//     it with the content directory; a runtime without one gets defaults);
//   - raw input (touches, keys) comes from the platform module, when the
//     runtime has one (headless tools and tests may run without: no input);
//   - tweens come from the runtime's tween manager, added on first use.
#pragma once

#include <string>

namespace engine {
class Component;
class Input;
class Runtime;
class TweenManager;
}  // namespace engine

class GameServices {
public:
    // The translation of `term` in the current language, prepared for
    // display; an empty term stays empty. Preparing passes the text through
    // unchanged in every language: our text renders right-to-left natively
    // (the text layout orders each line after breaking it), so right-to-left
    // terms stay in logical order here.
    static std::string Translate(const engine::Component& component, const std::string& term);
    // The platform's input of this frame, or null when the runtime has no platform.
    static engine::Input* Input(const engine::Component& component);
    // The runtime's tween manager, added as a module on first use.
    static engine::TweenManager& Tweens(engine::Runtime& runtime);
    static engine::TweenManager& Tweens(const engine::Component& component);
};
