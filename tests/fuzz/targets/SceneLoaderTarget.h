// Scene files: any text through the scene loader, with the engine's component
// types, the runner test room's and the scene tests' small types registered. A scene
// that loads is run for a few frames, copied once, and torn down.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
#include "tests/app/RoomWalker.h"
#include "tests/engine/scene/SceneTestTypes.h"
#include "tests/fuzz/targets/FuzzSupport.h"

namespace shutin::fuzz {

inline const engine::TypeRegistry& SceneFuzzTypes() {
    static const engine::TypeRegistry* types = [] {
        auto* t = new engine::TypeRegistry;  // lives as long as the process
        app::RegisterEngineTypes(*t);
        t->Register<apptest::RoomWalker>("RoomWalker");
        t->Register<apptest::RoomLookField>("RoomLookField");
        scenetest::RegisterTestTypes(*t);
        return t;
    }();
    return *types;
}

// A runtime holding the modules the game runs headless, with templates from
// <content>/prefabs and sounds and animator graphs from the game's content.
struct SceneFuzzWorld {
    explicit SceneFuzzWorld(const std::filesystem::path& sceneContent) {
        const std::filesystem::path content = SHUTIN_CONTENT_DIR;
        const engine::TypeRegistry& types = SceneFuzzTypes();
        scenes = runtime.AddModule<engine::SceneManager>(runtime, types, sceneContent);
        runtime.AddModule<engine::UiSystem>(runtime);
        runtime.AddModule<engine::PhysicsWorld>();
        runtime.AddModule<engine::TweenManager>();
        runtime.AddModule<engine::AnimationSystem>(&types, content.string());
        runtime.AddModule<engine::AudioSystem>(nullptr, (content / "sounds").string());
        runtime.AddModule<engine::Renderer>(runtime);
    }
    void Frame() { runtime.Frame(1.0f / 60.0f); }

    // Runs a loaded scene for a few frames, copies its first root once and
    // destroys everything it made.
    void PlayAndTearDown() {
        for (int i = 0; i < 3; ++i) Frame();
        // The roots as they are now: a component may have destroyed some.
        const std::vector<engine::SceneObject*> roots = runtime.Roots(runtime.ActiveScene());
        if (!roots.empty()) {
            engine::SceneObject* copy = scenes->Instantiate(*roots.front());
            if (copy) runtime.Destroy(copy);
        }
        for (engine::SceneObject* root : roots) runtime.Destroy(root);
        Frame();
    }

    engine::Runtime runtime;
    engine::SceneManager* scenes = nullptr;
};

// The text is loaded twice: at once (LoadSceneFromJson) and as a build scene
// file spread over frames (LoadSceneAsync, a few objects a frame), the way
// the game loads its level. Both must agree on whether the scene is good.
inline void FuzzSceneLoader(std::string_view text) {
    QuietLog();
    bool loadedAtOnce = false;
    {
        SceneFuzzWorld world(std::filesystem::path(SHUTIN_TEST_SOURCE_DIR) / "tests/fuzz/content");
        engine::SceneLoadResult result = world.scenes->LoadSceneFromJson(text, "fuzz.json");
        SHUTIN_FUZZ_CHECK(result.ok == result.error.empty());
        loadedAtOnce = result.ok;
        if (result.ok) {
            world.PlayAndTearDown();
        } else {
            // A refused scene leaves nothing behind.
            SHUTIN_FUZZ_CHECK(world.runtime.Roots(world.runtime.ActiveScene()).empty());
        }
    }

    const std::filesystem::path dir = ScratchDirectory("scene");
    std::filesystem::copy(std::filesystem::path(SHUTIN_TEST_SOURCE_DIR) / "tests/fuzz/content/prefabs",
                          dir / "prefabs", std::filesystem::copy_options::recursive);
    WriteFile(dir / "scenes/fuzz.json", text);
    SceneFuzzWorld world(dir);
    world.scenes->SetBuildTable({"scenes/fuzz.json"});
    world.scenes->SetAsyncBudget(8, 0.0);
    const auto op = world.scenes->LoadSceneAsync(0);
    for (int frame = 0; frame < 10000 && !op->IsDone(); ++frame) world.Frame();
    SHUTIN_FUZZ_CHECK(op->IsDone());
    SHUTIN_FUZZ_CHECK(op->Succeeded() == loadedAtOnce);
    SHUTIN_FUZZ_CHECK(world.scenes->IsLoaded(0) == loadedAtOnce);
    if (op->Succeeded()) world.PlayAndTearDown();
}

}  // namespace shutin::fuzz
