// A small world for the game flow and settings tests: a runtime with fresh
// preferences, a tween manager and the scene registry's field setter; objects
// are made deferred and woken in one pass, the way a scene load does it.
// The static instances the flow components set read null once the world's
// runtime deleted their objects, so one test's objects never leak into the next.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "tests/game/fixtures/PlayerFixture.h"

namespace flowtest {

constexpr float kFrame = 1.0f / 60.0f;

engine::Json Ref(const std::string& name);

class FlowWorld {
public:
    FlowWorld();
    FlowWorld(const FlowWorld&) = delete;
    FlowWorld& operator=(const FlowWorld&) = delete;

    // A deferred object (woken by Wake), resolvable by name in Set.
    engine::SceneObject* New(const std::string& name, engine::SceneObject* parent = nullptr);
    // Wakes every object made since the last call.
    void Wake();
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
    }
    // Whole frames for `seconds` of unscaled time.
    void Run(float seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5f)); }
    void Set(engine::Component& c, const std::string& field, const engine::Json& value) { fields.Set(c, field, value); }
    engine::PreferenceStore& Prefs() { return services->Prefs(); }

    gametest::SceneFields fields;
    engine::Runtime runtime;
    engine::Services* services = nullptr;
    engine::TweenManager* tweens = nullptr;

private:
    std::vector<engine::SceneObject*> _pending;
};

}  // namespace flowtest
