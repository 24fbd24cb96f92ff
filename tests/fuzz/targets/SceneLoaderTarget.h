// Scene files: any text through SceneManager::LoadSceneFromJson, with the
// engine's component types, the demo room's and the scene tests' small types
// registered, in a runtime holding the modules the game runs headless. A
// scene that loads is run for a few frames, copied once, and torn down.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/DemoLabel.h"
#include "app/DemoWalker.h"
#include "app/EngineTypes.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/scene/SceneTestTypes.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline const engine::TypeRegistry& SceneFuzzTypes() {
    static const engine::TypeRegistry* types = [] {
        auto* t = new engine::TypeRegistry;  // lives as long as the process
        app::RegisterEngineTypes(*t);
        t->Register<app::DemoWalker>("DemoWalker");
        t->Register<app::DemoLookField>("DemoLookField");
        t->Register<app::DemoLabel>("DemoLabel");
        scenetest::RegisterTestTypes(*t);
        return t;
    }();
    return *types;
}

// Templates come from tests/fuzz/content/prefabs, sounds and animator graphs
// from the game's content.
inline void FuzzSceneLoader(std::string_view text) {
    QuietLog();
    const std::filesystem::path content = SHUTIN_CONTENT_DIR;
    const std::filesystem::path fuzzContent = std::filesystem::path(SHUTIN_TEST_SOURCE_DIR) / "tests/fuzz/content";
    const engine::TypeRegistry& types = SceneFuzzTypes();

    engine::Runtime runtime;
    auto* scenes = runtime.AddModule<engine::SceneManager>(runtime, types, fuzzContent);
    runtime.AddModule<engine::UiSystem>(runtime);
    runtime.AddModule<engine::PhysicsWorld>();
    runtime.AddModule<engine::TweenManager>();
    runtime.AddModule<engine::AnimationSystem>(&types, content.string());
    runtime.AddModule<engine::AudioSystem>(nullptr, (content / "sounds").string());
    runtime.AddModule<engine::Renderer>(runtime);

    engine::SceneLoadResult result = scenes->LoadSceneFromJson(text, "fuzz.json");
    SHUTIN_FUZZ_CHECK(result.ok == result.error.empty());
    if (!result.ok) {
        // A refused scene leaves nothing behind.
        SHUTIN_FUZZ_CHECK(runtime.Roots(runtime.ActiveScene()).empty());
        return;
    }
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);
    // The roots as they are now: a component may have destroyed some.
    const std::vector<engine::SceneObject*> roots = runtime.Roots(runtime.ActiveScene());
    if (!roots.empty()) {
        engine::SceneObject* copy = scenes->Instantiate(*roots.front());
        if (copy) runtime.Destroy(copy);
    }
    for (engine::SceneObject* root : roots) runtime.Destroy(root);
    runtime.Frame(1.0f / 60.0f);
}

}  // namespace shutin::fuzz
