// SceneLoader: builds scene objects from scene JSON (content/scenes/README.md
// describes the format), through the TypeRegistry.
//
// A load runs in three phases, so SceneManager can spread it over frames:
//   Begin   parses the text, checks its shape, expands template instances,
//           checks ids (duplicates), and plans every object;
//   Create  creates planned objects (deferred: no lifecycle calls yet), their
//           transforms and components, and reads every field;
//   Finish  applies template overrides, resolves every reference (by id,
//           scene-wide; inside a template, within its copy), then wakes
//           each root in scene order (Awake + OnEnable object by object).
// Any fault fails the whole load with ONE message naming the file, the object
// path ("House/Kitchen/Door") and the field; every object created so far is
// deleted at once (none was awoken, so no component hears of it). Malformed
// JSON gives the file, line and column. Nothing in the data can crash it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"

namespace engine {

class Runtime;
class SceneObject;
class TypeRegistry;
class TemplateLibrary;
class FieldReadContext;

// What a load produced.
struct SceneLoadResult {
    bool ok = false;
    std::string error;                                   // the one message when !ok
    std::vector<SceneObject*> roots;                     // top-level objects, in scene order
    std::unordered_map<std::string, SceneObject*> ids;   // scene ids -> objects (top-level scope)
    explicit operator bool() const { return ok; }
};

// Parses JSON text; on a syntax error fills `error` with the file, line and column.
bool ParseSceneJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error);

class SceneLoader {
public:
    // `templates` may be null when the data uses none.
    SceneLoader(Runtime& runtime, const TypeRegistry& registry, TemplateLibrary* templates);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // --- one call ---------------------------------------------------------------
    // Loads scene text into scene handle `scene`; `file` names it in messages.
    SceneLoadResult Load(std::string_view text, const std::string& file, int scene);
    SceneLoadResult LoadFile(const std::filesystem::path& file, int scene);

    // --- in phases ----------------------------------------------------------------
    // Plans a scene document {"objects": [...]}. False (Error() set) on a fault.
    bool Begin(std::string_view text, const std::string& file, int scene);
    // Plans one object (a template file or a copy) as a new root under
    // `parent` (null: a root of `scene`).
    bool BeginObject(nlohmann::json object, const std::string& file, int scene, SceneObject* parent);
    // Ids not found in the data are passed here (copies keep references to
    // objects outside the copied subtree).
    void SetFallbackResolver(std::function<SceneObject*(const std::string&)> resolve) { _fallback = std::move(resolve); }
    // After Finish, before waking, places the (single) root at this world pose.
    void SetRootPose(const Vec3& position, const Quat& rotation);

    // Creates up to `maxObjects` more objects, stopping early once
    // `maxMilliseconds` (> 0) have passed. False on a fault (all created deleted).
    bool Create(size_t maxObjects, double maxMilliseconds = 0.0);
    bool AllCreated() const;
    // Resolves references and wakes the roots. False on a fault (all deleted).
    bool Finish();
    // Finish in two steps: Resolve applies overrides and resolves every
    // reference (the last step that can fail); Wake places the root and wakes
    // every root. A scene replacing others unloads them in between.
    bool Resolve();
    bool Wake();
    // Deletes everything created so far (a cancelled load).
    void Abort();

    // Objects created / objects planned (1 when there are none).
    float Progress() const;
    size_t PlannedCount() const;
    const std::string& Error() const { return _result.error; }
    // The outcome; valid after Finish (or a failure).
    SceneLoadResult TakeResult() { return std::move(_result); }

private:
    struct Node;
    struct Scope;
    bool Plan(const nlohmann::json& object, int parent, const std::string& parentPath, int scope,
              const nlohmann::json* instance, int depth, const std::string& arrayWhere);
    bool CreateNode(size_t index);
    bool ApplyOverrides(size_t index);
    bool Fail(const std::string& path, const std::string& component, const std::string& field,
              const std::string& reason, const std::string& templateName = {});
    int NewScope(int parentScope);
    void ResetPlan();

    Runtime& _runtime;
    const TypeRegistry& _registry;
    TemplateLibrary* _templates;
    std::string _file;
    int _scene = 0;
    SceneObject* _parent = nullptr;
    nlohmann::json _document;
    std::vector<std::shared_ptr<const nlohmann::json>> _heldTemplates;
    std::vector<Node> _nodes;
    std::vector<std::unique_ptr<Scope>> _scopes;
    std::vector<SceneObject*> _createdRoots;
    size_t _next = 0;
    bool _resolved = false;
    bool _hasRootPose = false;
    Vec3 _rootPosition{0.0f};
    Quat _rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::function<SceneObject*(const std::string&)> _fallback;
    SceneLoadResult _result;
};

}  // namespace engine
