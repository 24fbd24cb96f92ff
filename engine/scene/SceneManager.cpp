/*
 * Keeps a table of loaded scenes, build index to runtime handle and scene ids, and drives a
 * SceneLoader for each load, copy and template instance. Synchronous loads finish inside the call.
 * Async loads queue in _pending and are advanced by OnInput within a per-frame budget, and unload
 * operations wait in _unloading until OnEndOfFrame completes them. Both load paths keep one order:
 * resolve the new scene, unload the old ones unless additive, wake, adopt, activate, then raise
 * the loaded event. Copies are written out as scene JSON and read back through the same loader.
 */
#include "engine/scene/SceneManager.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Members initialise in declaration order, so _content must be declared before _templates, which
// builds its directory from it. contentDirectory has been moved from by then and must not be used
// instead.
SceneManager::SceneManager(Runtime& runtime, const TypeRegistry& registry, std::filesystem::path contentDirectory)
    : _runtime(runtime), _registry(registry), _content(std::move(contentDirectory)),
      _templates(_content / "prefabs") {}

SceneManager::~SceneManager() = default;

// A scene's build index is its position in this table, and _loaded and the queued operations are
// keyed by the same number.
void SceneManager::SetBuildTable(std::vector<std::string> scenePaths) { _build = std::move(scenePaths); }

std::string SceneManager::ScenePath(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < int(_build.size()) ? _build[size_t(buildIndex)] : std::string();
}

void SceneManager::SetAsyncBudget(size_t objectsPerFrame, double millisecondsPerFrame) {
    // A budget of 0 objects would never advance a load, so at least one is created per frame. The
    // time limit is stored as given; SceneLoader::Create applies it only when it is above 0.
    _objectsPerFrame = objectsPerFrame > 0 ? objectsPerFrame : 1;
    _millisecondsPerFrame = millisecondsPerFrame;
}

// Fills text on success and error on failure; nothing is logged here, so each caller decides when
// the message appears. An empty file still counts as read and is left for the parser to judge.
bool SceneManager::ReadSceneFile(int buildIndex, std::string& text, std::string& error) const {
    if (buildIndex < 0 || buildIndex >= int(_build.size())) {
        error = "SceneManager: no scene with build index " + std::to_string(buildIndex) + " (the build table has " +
                std::to_string(_build.size()) + ")";
        return false;
    }
    const std::filesystem::path file = _content / _build[size_t(buildIndex)];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = _build[size_t(buildIndex)] + ": cannot read the scene file (" + file.string() + ")";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Records a finished load under its build index, replacing the handle and ids of any entry already
// there. The ids are stored as references that can be tested with IsAlive, because objects may be
// destroyed while the scene stays loaded.
void SceneManager::Adopt(int buildIndex, int handle, SceneLoadResult& result) {
    Loaded& l = _loaded[buildIndex];
    l.handle = handle;
    l.ids.clear();
    for (const auto& [id, object] : result.ids) l.ids[id] = object;
}

bool SceneManager::LoadScene(int buildIndex, bool additive) {
    std::string text, error;
    if (!ReadSceneFile(buildIndex, text, error)) {
        Log::Error(error);
        return false;
    }
    // Only additive loads are refused. A non-additive load of a loaded scene is a reload: the old
    // copy is unloaded with the others further down, and the new handle keeps the two sets of
    // objects apart until then.
    if (additive && IsLoaded(buildIndex)) {
        Log::Error("SceneManager: scene " + std::to_string(buildIndex) + " is already loaded");
        return false;
    }
    const int handle = NewHandle();
    SceneLoader loader(_runtime, _registry, &_templates);
    // A failure up to here leaves the loaded scenes untouched, since nothing has been unloaded
    // yet.
    if (!loader.Begin(text, _build[size_t(buildIndex)], handle) || !loader.Resolve()) {
        Log::Error(loader.Error());
        return false;
    }
    // The old scenes go once the new one cannot fail, before it wakes.
    if (!additive) UnloadOthers(-1);
    loader.Wake();
    SceneLoadResult result = loader.TakeResult();
    // The scene enters the table only after waking, so IsLoaded is still false for it while its
    // objects awake. Handlers of the loaded event already see it loaded.
    Adopt(buildIndex, handle, result);
    Activate(handle, additive);
    _sceneLoaded.Raise(buildIndex);
    return true;
}

// The file is read and parsed inside this call; only creating and waking are spread over frames. A
// caller gets an operation even when the load has already failed: the failure is queued with it
// and reported when OnInput reaches it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
    Pending p;
    p.op = std::make_shared<AsyncOperation>(buildIndex, true);
    p.additive = additive;
    std::string text;
    // A loaded scene may be reloaded non-additively, but a second load of an index still in the
    // queue is refused in either mode.
    bool busy = IsLoaded(buildIndex) && additive;
    for (const Pending& other : _pending) busy = busy || other.op->BuildIndex() == buildIndex;
    if (busy) {
        p.failure = "SceneManager: scene " + std::to_string(buildIndex) + " is already loaded or loading";
    } else if (ReadSceneFile(buildIndex, text, p.failure)) {
        p.handle = NewHandle();
        p.loader = std::make_unique<SceneLoader>(_runtime, _registry, &_templates);
        if (!p.loader->Begin(text, _build[size_t(buildIndex)], p.handle)) p.failure = p.loader->Error();
    }
    // The operation is copied out first because moving p into the queue empties p.op.
    auto op = p.op;
    _pending.push_back(std::move(p));
    return op;
}

// A non-additive load always takes over as active scene. An additive one does so only when the
// active scene is not in the table, so the first additive load over the start scene becomes active
// and a second one leaves it so.
void SceneManager::Activate(int handle, bool additive) {
    if (!additive || BuildIndexOf(_runtime.ActiveScene()) < 0) _runtime.SetActiveScene(handle);
}

void SceneManager::SetActiveScene(int buildIndex) {
    const int handle = GetSceneByIndex(buildIndex);
    if (handle < 0) {
        Log::Error("SceneManager: cannot make scene " + std::to_string(buildIndex) + " active: it is not loaded");
        return;
    }
    _runtime.SetActiveScene(handle);
}

void SceneManager::OnInput(Runtime&) {
    // One load at a time, in the order they were started. The load is taken
    // out of the queue while it works: waking a scene runs game code, which
    // may start other loads.
    while (!_pending.empty()) {
        Pending p = std::move(_pending.front());
        _pending.erase(_pending.begin());
        std::string failure = p.failure;
        // An empty failure means LoadSceneAsync created the loader and Begin succeeded, so
        // p.loader is not null in this branch.
        if (failure.empty()) {
            if (!p.loader->Create(_objectsPerFrame, _millisecondsPerFrame)) {
                failure = p.loader->Error();
            } else if (!p.loader->AllCreated()) {
                // Creating objects is all but the last step; waking is the last.
                const float planned = float(p.loader->PlannedCount());
                // Waking counts as one extra step. With 9 objects planned and 3 created, progress
                // is 3/9 * 9/10 = 0.3, and creation alone can never report more than 0.9.
                p.op->SetProgress(p.loader->Progress() * planned / (planned + 1.0f));
                // Back to the front, not the end, so an unfinished load stays ahead of those
                // started later.
                _pending.insert(_pending.begin(), std::move(p));
                return;
            } else if (!p.loader->Resolve()) {
                failure = p.loader->Error();
            } else {
                // As in LoadScene, the old scenes survive until Resolve has succeeded, so a failed
                // load leaves them running.
                if (!p.additive) UnloadOthers(-1);
                p.loader->Wake();
            }
        }
        const int index = p.op->BuildIndex();
        if (!failure.empty()) {
            Log::Error(failure);
            p.op->Complete(failure);
            continue;  // the next load may start in this frame
        }
        SceneLoadResult result = p.loader->TakeResult();
        Adopt(index, p.handle, result);
        Activate(p.handle, p.additive);
        // Completed after Adopt and Activate, so whoever is waiting on the operation finds the
        // scene in the table and, where it applies, active.
        p.op->Complete({});
        _sceneLoaded.Raise(index);
        return;
    }
}

// Unloads one scene and raises the unloaded event; an index that is not loaded is ignored.
// Destruction is deferred, so the objects are gone only by OnEndOfFrame.
void SceneManager::UnloadHandle(int buildIndex) {
    auto it = _loaded.find(buildIndex);
    if (it == _loaded.end()) return;
    const int handle = it->second.handle;
    for (SceneObject* root : _runtime.Roots(handle)) _runtime.Destroy(root);
    // Erased before the search below, so the scene being unloaded cannot be picked as the next
    // active one. Its ids go with it, and FindById stops finding them.
    _loaded.erase(it);
    if (_runtime.ActiveScene() == handle) {
        // The lowest build index still loaded takes over, or the start scene.
        int next = 0, lowest = INT32_MAX;
        // With scenes 5 and 2 left, 2 takes over; with none left the loop does not run and next
        // stays 0.
        for (const auto& [index, l] : _loaded)
            if (index < lowest) lowest = index, next = l.handle;
        _runtime.SetActiveScene(next);
    }
    _sceneUnloaded.Raise(buildIndex);
}

// Real handles are not negative, so a keepHandle of -1 unloads every scene. The indices are
// collected first because UnloadHandle erases from _loaded, and sorted so that scenes unload in
// build order.
void SceneManager::UnloadOthers(int keepHandle) {
    std::vector<int> indices;
    for (const auto& [index, l] : _loaded)
        if (l.handle != keepHandle) indices.push_back(index);
    std::sort(indices.begin(), indices.end());
    for (int index : indices) UnloadHandle(index);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>(buildIndex, false);
    // A load still in progress is cancelled.
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if (it->op->BuildIndex() == buildIndex) {
            // A load that was refused or whose file could not be read has no loader, hence the
            // check.
            if (it->loader) it->loader->Abort();
            it->op->Complete("SceneManager: the load of scene " + std::to_string(buildIndex) + " was cancelled");
            _pending.erase(it);
            // The cancelled load completes at once with an error, while the unload operation
            // itself completes without one at the end of the frame.
            _unloading.push_back(op);
            return op;
        }
    }
    if (!IsLoaded(buildIndex)) {
        const std::string error = "SceneManager: scene " + std::to_string(buildIndex) + " is not loaded";
        Log::Error(error);
        op->_error = error;  // completes at the end of the frame
    } else {
        UnloadHandle(buildIndex);
    }
    _unloading.push_back(op);
    return op;
}

void SceneManager::OnEndOfFrame(Runtime&) {
    // Runs after the deferred destruction: the unloaded objects are gone.
    std::vector<std::shared_ptr<AsyncOperation>> done;
    // Swapped out first, so operations queued by code that runs on completion go into a fresh list
    // and wait for the next call instead of changing the one being walked.
    done.swap(_unloading);
    for (auto& op : done) op->Complete(op->_error);
}

// Adds the objects to the active scene without a table entry or a loaded event. Their ids are in
// the returned result only; FindById does not search them.
SceneLoadResult SceneManager::LoadSceneFromJson(std::string_view text, const std::string& name) {
    SceneLoader loader(_runtime, _registry, &_templates);
    SceneLoadResult r = loader.Load(text, name, _runtime.ActiveScene());
    if (!r.ok) Log::Error(r.error);
    return r;
}

bool SceneManager::IsLoaded(int buildIndex) const { return _loaded.count(buildIndex) != 0; }

int SceneManager::GetSceneByIndex(int buildIndex) const {
    auto it = _loaded.find(buildIndex);
    return it == _loaded.end() ? -1 : it->second.handle;
}

int SceneManager::BuildIndexOf(int sceneHandle) const {
    for (const auto& [index, l] : _loaded)
        if (l.handle == sceneHandle) return index;
    return -1;
}

// When several scenes use the same id, the active scene wins, then the lowest build index. An
// entry whose object has died is passed over, so a later scene can still answer.
SceneObject* SceneManager::FindById(const std::string& id) const {
    const int active = BuildIndexOf(_runtime.ActiveScene());
    if (active >= 0) {
        const auto& ids = _loaded.at(active).ids;
        if (auto it = ids.find(id); it != ids.end() && it->second.IsAlive()) return it->second.Get();
    }
    std::vector<int> indices;
    for (const auto& [index, l] : _loaded) indices.push_back(index);
    std::sort(indices.begin(), indices.end());
    for (int index : indices) {
        const auto& ids = _loaded.at(index).ids;
        if (auto it = ids.find(id); it != ids.end() && it->second.IsAlive()) return it->second.Get();
    }
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(SceneObject& root) {
    if (root.Parent()) {
        Log::Error("DontDestroyOnLoad: '" + root.Path() + "' is not a root object");
        return;
    }
    // Scene 0 is the start scene that UnloadHandle falls back to. Unloading destroys only the
    // roots found under the unloaded scene's handle, so a root moved out of it stays, with its
    // children.
    _runtime.MoveToScene(root, 0);
}

// --- copies ----------------------------------------------------------------------------

namespace {

// The original subtree as scene JSON. Every object gets the id "#<instance
// id>", and references are written the same way, so the loader maps those
// inside the subtree to the copies; the rest are remembered in `outside`.
Json DescribeForCopy(const SceneObject& o, const TypeRegistry& registry, FieldWriteContext& context) {
    Json out = Json::object();
    out["id"] = "#" + std::to_string(o.InstanceId());
    out["name"] = o.Name();
    out["layer"] = o.Layer();
    out["active"] = o.ActiveSelf();
    const SceneTransform& t = o.Transform();
    const Vec3 p = t.LocalPosition(), s = t.LocalScale();
    const Quat q = t.LocalRotation();
    // Rotation is written in the order x, y, z, w, so no rotation reads [0, 0, 0, 1].
    out["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}};
    Json components = Json::array();
    for (const auto& c : o.Components()) {
        // Destruction is deferred, so components and children already marked destroyed can still
        // be listed; copying them would bring them back.
        if (c->IsDestroyed()) continue;
        const TypeInfo* type = registry.TypeOf(*c);
        if (!type || !type->create) {
            Log::Error("Instantiate: a component of '" + o.Path() + "' has no registered type; it is not copied");
            continue;
        }
        Json fields = Json::object();
        // Fields marked runtime are left out, so the copy does not take their values from the
        // original.
        for (const FieldInfo& f : type->fields)
            if (!f.runtime) fields[f.name] = f.write(*c, context);
        components.push_back({{"type", type->name}, {"enabled", c->Enabled()}, {"fields", std::move(fields)}});
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (const SceneObject* child : o.Children())
        if (!child->IsDestroyed()) children.push_back(DescribeForCopy(*child, registry, context));
    out["children"] = std::move(children);
    return out;
}

}  // namespace

// Copies by describing and reloading. For an object #41 with child #42 and a reference to #7
// elsewhere, "#42" is found in the data and leads to the copied child, while "#7" goes to the
// fallback resolver and leads to the original. Returns null, after logging, when the load fails.
SceneObject* SceneManager::Copy(const SceneObject& original, SceneObject* parent, const Vec3* position,
                                const Quat* rotation) {
    // Both callbacks hold this map by reference, so it must outlive the writer and the loader, and
    // is declared before them.
    std::unordered_map<std::string, Ref<SceneObject>> outside;
    FieldWriteContext write(_registry, [&outside](const SceneObject& o) {
        std::string id = "#" + std::to_string(o.InstanceId());
        outside.emplace(id, const_cast<SceneObject*>(&o));
        return id;
    });
    Json description = DescribeForCopy(original, _registry, write);
    SceneLoader loader(_runtime, _registry, &_templates);
    loader.SetFallbackResolver([&outside](const std::string& id) -> SceneObject* {
        auto it = outside.find(id);
        return it == outside.end() ? nullptr : it->second.Get();
    });
    // The pose is used only when both parts are given, and must be set before Finish, which wakes
    // the root.
    if (position && rotation) loader.SetRootPose(*position, *rotation);
    const std::string name = "copy of '" + original.Path() + "'";
    if (!loader.BeginObject(std::move(description), name, _runtime.ActiveScene(), parent) || !loader.Finish()) {
        Log::Error("Instantiate: " + loader.Error());
        return nullptr;
    }
    SceneLoadResult r = loader.TakeResult();
    return r.roots.empty() ? nullptr : r.roots.front();
}

SceneObject* SceneManager::FromTemplate(const std::string& name, SceneObject* parent, const Vec3* position,
                                        const Quat* rotation) {
    std::string error;
    // Fetched up front so that a missing or faulty template is reported with the library's own
    // message before a loader is set up.
    auto doc = _templates.Get(name, error);
    if (!doc) {
        Log::Error("InstantiateTemplate: " + error);
        return nullptr;
    }
    SceneLoader loader(_runtime, _registry, &_templates);
    if (position && rotation) loader.SetRootPose(*position, *rotation);
    // The document is a single object, {"template": name}, because nlohmann reads a braced string
    // and value pair as a key and its value. The loader expands it like any template instance in a
    // scene.
    if (!loader.BeginObject(Json{{"template", name}}, _templates.FileOf(name), _runtime.ActiveScene(), parent) ||
        !loader.Finish()) {
        Log::Error("InstantiateTemplate: " + loader.Error());
        return nullptr;
    }
    SceneLoadResult r = loader.TakeResult();
    return r.roots.empty() ? nullptr : r.roots.front();
}

SceneObject* SceneManager::Instantiate(const SceneObject& original, SceneObject* parent) {
    return Copy(original, parent, nullptr, nullptr);
}
SceneObject* SceneManager::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                       SceneObject* parent) {
    return Copy(original, parent, &position, &rotation);
}
SceneObject* SceneManager::InstantiateTemplate(const std::string& name, SceneObject* parent) {
    return FromTemplate(name, parent, nullptr, nullptr);
}
SceneObject* SceneManager::InstantiateTemplate(const std::string& name, const Vec3& position, const Quat& rotation,
                                               SceneObject* parent) {
    return FromTemplate(name, parent, &position, &rotation);
}

}  // namespace engine
