/*
 * Every look-up starts from the runtime passed in, directly or through a component, and nothing is
 * cached here, so separate runtimes keep separate services.
 */
#include "game/GameServices.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformModule.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"

std::string GameServices::Translate(const engine::Component& component, const std::string& term) {
    if (term.empty()) return term;
    return engine::Services::Of(component.GetRuntime()).Localization().TranslateForDisplay(term);
}

engine::Input* GameServices::Input(const engine::Component& component) {
    auto* platform = component.GetRuntime().GetModule<engine::PlatformModule>();
    return platform ? &platform->GetPlatform().GetInput() : nullptr;
}

// A missing module is added and returned in one step, so later calls find that same manager and
// callers need no null check.
engine::TweenManager& GameServices::Tweens(engine::Runtime& runtime) {
    if (auto* tweens = runtime.GetModule<engine::TweenManager>()) return *tweens;
    return *runtime.AddModule<engine::TweenManager>();
}

engine::TweenManager& GameServices::Tweens(const engine::Component& component) {
    return Tweens(component.GetRuntime());
}
