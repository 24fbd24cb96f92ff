// SceneManager: the game's scenes by build index, loaded and unloaded whole,
// synchronously or spread over frames; and copies of objects and templates.
//
// Build table: index -> scene file, relative to the content directory
// ("scenes/main.json"); index 0 is the main scene, index 1 the level.
//
// Scenes and objects:
//  - Each loaded build index gets its own Runtime scene handle; every object
//    of the file belongs to it (Runtime::Roots(handle)).
//  - The active scene receives objects created by code with no parent
//    (including copies). A non-additive load makes the new scene active; an
//    additive one does only when no loaded scene is active yet (the level
//    loaded beside the main scene leaves the main scene active). When the
//    active scene is unloaded, the loaded scene with the lowest build index
//    becomes active (or the start scene, handle 0).
//  - Scene handle 0, the start scene, holds objects made before any load and
//    objects passed to DontDestroyOnLoad: no unload touches them.
//  - Loading non-additively unloads every other loaded scene (its roots are
//    destroyed: OnDisable, then OnDestroy, at the end of that frame).
//
// Frames: an async load parses at once, then creates at most the budget of
// objects per frame (in the module's OnInput, the first step of the frame);
// in the frame the last object is created it resolves references and wakes
// the scene (Awake + OnEnable object by object; Start before that frame's
// Update). An unload completes at the end of its frame, after the deferred
// destruction. A failed load leaves nothing behind and logs its one message.
//
// Instantiate copies a live or inactive subtree: every registered field of
// every component is copied; references into the copied subtree point at the
// copies, references outside it are kept. The copy is awake (Awake +
// OnEnable where active) when the call returns. Components whose type is not
// registered are not copied (logged).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Module.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {

class Runtime;
class SceneObject;
class TypeRegistry;

class SceneManager : public EngineModule {
public:
    // `contentDirectory` holds scenes/ and prefabs/ (templates are read from
    // <content>/prefabs/<name>.json).
    SceneManager(Runtime& runtime, const TypeRegistry& registry, std::filesystem::path contentDirectory);
    ~SceneManager() override;

    // --- build table -------------------------------------------------------------
    void SetBuildTable(std::vector<std::string> scenePaths);
    int BuildCount() const { return int(_build.size()); }
    // The file of a build index ("" if out of range).
    std::string ScenePath(int buildIndex) const;
    TemplateLibrary& Templates() { return _templates; }
    // The folder scene files and other content paths are relative to.
    const std::filesystem::path& ContentDirectory() const { return _content; }

    // Objects per frame and milliseconds per frame an async load may spend
    // creating objects (whichever is reached first; 0 ms: no time limit).
    // The default, 500 objects and no time limit, keeps headless runs
    // reproducible: the frame a load completes in does not depend on the machine.
    void SetAsyncBudget(size_t objectsPerFrame, double millisecondsPerFrame);

    // --- loading -------------------------------------------------------------------
    // Loads a build scene now, awake when it returns. False (logged) on a fault.
    bool LoadScene(int buildIndex, bool additive = false);
    // Starts loading a build scene over the coming frames. A bad index or a
    // scene already loaded or loading gives an operation that fails in the next frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive = false);
    // Destroys every root of a loaded build scene; done at the end of the frame.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    // Loads scene text into the active scene now (tests, tools, fuzzing).
    SceneLoadResult LoadSceneFromJson(std::string_view text, const std::string& name);

    bool IsLoaded(int buildIndex) const;
    // The Runtime scene handle of a loaded build index, or -1.
    int GetSceneByIndex(int buildIndex) const;
    // The build index of a scene handle, or -1.
    int BuildIndexOf(int sceneHandle) const;
    // The object with this scene id in a loaded scene (the active one first), or null.
    SceneObject* FindById(const std::string& id) const;
    // Makes a loaded build scene the active one (logged if not loaded).
    void SetActiveScene(int buildIndex);
    // Moves a root object to scene handle 0, out of reach of unloads.
    void DontDestroyOnLoad(SceneObject& root);

    // Raised with the build index after a scene is loaded and awake, and after one is unloaded.
    Event<int>& SceneLoaded() { return _sceneLoaded; }
    Event<int>& SceneUnloaded() { return _sceneUnloaded; }

    // --- copies ------------------------------------------------------------------------
    // A live copy of `original` under `parent` (null: a root of the active
    // scene), with the original's local pose. Null (logged) on a fault.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // The same, placed at a world position and rotation.
    SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    // A live copy of template `name` (content/prefabs/<name>.json).
    SceneObject* InstantiateTemplate(const std::string& name, SceneObject* parent = nullptr);
    SceneObject* InstantiateTemplate(const std::string& name, const Vec3& position, const Quat& rotation,
                                     SceneObject* parent = nullptr);

    // --- frame hooks ------------------------------------------------------------------
    int Order() const override { return -100; }  // before input: a loaded scene wakes before the frame's events
    void OnInput(Runtime& runtime) override;
    void OnEndOfFrame(Runtime& runtime) override;

private:
    struct Loaded {
        int handle = -1;
        std::unordered_map<std::string, Ref<SceneObject>> ids;
    };
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<SceneLoader> loader;
        int handle = -1;
        bool additive = false;
        std::string failure;  // reported in the next frame
    };

    bool ReadSceneFile(int buildIndex, std::string& text, std::string& error) const;
    int NewHandle() { return _nextHandle++; }
    // Marks every loaded scene but `keepHandle` for unloading.
    void UnloadOthers(int keepHandle);
    void UnloadHandle(int buildIndex);
    void Activate(int handle, bool additive);
    void Adopt(int buildIndex, int handle, SceneLoadResult& result);
    SceneObject* Copy(const SceneObject& original, SceneObject* parent, const Vec3* position, const Quat* rotation);
    SceneObject* FromTemplate(const std::string& name, SceneObject* parent, const Vec3* position,
                              const Quat* rotation);

    Runtime& _runtime;
    const TypeRegistry& _registry;
    std::filesystem::path _content;
    TemplateLibrary _templates;
    std::vector<std::string> _build;
    size_t _objectsPerFrame = 500;
    double _millisecondsPerFrame = 0.0;
    int _nextHandle = 1;
    std::unordered_map<int, Loaded> _loaded;  // by build index
    std::vector<Pending> _pending;            // async loads, in start order
    std::vector<std::shared_ptr<AsyncOperation>> _unloading;
    Event<int> _sceneLoaded;
    Event<int> _sceneUnloaded;
};

}  // namespace engine
