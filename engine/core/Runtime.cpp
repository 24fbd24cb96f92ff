/*
 * Keeps scene objects, their components and routines in flat lists and drives them frame by frame.
 * SceneObjects own their components; _components holds plain pointers in creation order, so one
 * loop can call Update on all of them. A change of active state flows down the tree through
 * UpdateActivation into UpdateLiveness, which makes the Awake, OnEnable and OnDisable calls and
 * queues Start. Callbacks may create, destroy or stop things while a list is being walked, so
 * loops go by index, deletions leave a null entry, and CompactRegistries drops the nulls later.
 * Destroy only marks and queues; the deletion itself waits for the end of Frame.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Runtime::Runtime() = default;

Runtime::~Runtime() {
    // Shut down without lifecycle calls into modules that are going away:
    // components first (they may unregister from modules), then modules.
    for (auto& e : _routines)
        if (e.handle) e.handle.destroy();
    // Must be empty before the roots are deactivated: UpdateActivation calls StopRoutinesOfObject,
    // which would otherwise reach the coroutine frames just destroyed.
    _routines.clear();
    // Walks a copy, because an OnDisable callback may add or remove roots.
    for (SceneObject* root : std::vector<SceneObject*>(_roots)) {
        if (root) {
            // With _ready false the root computes as inactive, and the forced pass carries that
            // down the tree, so live components get OnDisable while objects and modules still
            // exist.
            root->_ready = false;
            UpdateActivation(*root, true);
        }
    }
    _roots.clear();
    _components.clear();
    ComponentsChanged();
    _objects.clear();
    // Modules go last, so they outlive every object and component.
    _modules.clear();
}

// --- objects ---------------------------------------------------------------

SceneObject* Runtime::NewObject(const std::string& name, SceneObject* parent, bool ready) {
    auto obj = std::make_unique<SceneObject>(*this, name);
    SceneObject* raw = obj.get();
    _objects.push_back(std::move(obj));
    // Under a parent that is still deferred, even CreateObject yields a deferred object; it wakes
    // with the rest when CompleteCreation runs on an ancestor.
    raw->_ready = ready && (!parent || parent->_ready);
    raw->_scene = parent ? parent->_scene : _activeScene;
    if (parent) {
        raw->_transform.AttachTo(&parent->_transform);
    } else {
        _roots.push_back(raw);
    }
    // Written directly, not through UpdateActivation, so creating an object makes no lifecycle
    // call here.
    raw->_activeInHierarchy = raw->_ready && raw->_activeSelf && (!parent || parent->_activeInHierarchy);
    return raw;
}

SceneObject* Runtime::CreateObject(const std::string& name, SceneObject* parent) {
    return NewObject(name, parent, true);
}

SceneObject* Runtime::CreateObjectDeferred(const std::string& name, SceneObject* parent) {
    return NewObject(name, parent, false);
}

void Runtime::CompleteCreation(SceneObject& root) {
    // Mark the whole tree ready first, then wake it in one ordered pass.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_ready = true;
        for (SceneTransform* c : o->_transform.Children()) stack.push_back(&c->Owner());
    }
    // Forced, because a root that was already active would count as unchanged and the walk would
    // stop before its newly ready children. Components that are already live are not called again,
    // since UpdateLiveness returns when nothing changed.
    UpdateActivation(root, true);
}

void Runtime::RegisterComponent(Component& c) {
    _components.push_back(&c);
    ComponentsChanged();
}

// Brings one component in line with its flags. Awake depends only on the object being active,
// while OnEnable also needs the component enabled: a disabled component on an active object gets
// Awake now, and OnEnable and Start only once it is enabled.
void Runtime::UpdateLiveness(Component& c) {
    SceneObject& o = *c._owner;
    if (o._activeInHierarchy && !c._awoken && !c._destroyed) {
        // Set before the call, so that a nested UpdateLiveness from inside Awake does not call
        // Awake again.
        c._awoken = true;
        c.Awake();
    }
    // Read the flags again: Awake may have changed them.
    const bool live = c._awoken && c._enabled && !c._destroyed && c._owner->_activeInHierarchy;
    if (live == c._live) return;
    // Stored before the callback, so a nested call from OnEnable or OnDisable compares against the
    // new state.
    c._live = live;
    if (live) {
        // _pendingStart keeps one queue entry per component: enabled, disabled and enabled again
        // before the next RunPendingStarts still gives a single Start.
        if (!c._started && !c._pendingStart) {
            c._pendingStart = true;
            _pendingStarts.emplace_back(&c);
        }
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

// Recomputes one object's active flag, then its components, then its children, who read the
// parent's new flag. Without force the walk ends at an object whose flag did not change, since
// nothing below it can have changed through it.
void Runtime::UpdateActivation(SceneObject& o, bool force) {
    const SceneObject* parent = o.Parent();
    const bool active = o._ready && o._activeSelf && (!parent || parent->_activeInHierarchy);
    const bool changed = active != o._activeInHierarchy;
    if (!changed && !force) return;
    o._activeInHierarchy = active;
    // Routines stop before the components' OnDisable calls.
    if (!active) StopRoutinesOfObject(o);
    // Walk by index: callbacks may add components or children.
    for (size_t i = 0; i < o._components.size(); ++i) UpdateLiveness(*o._components[i]);
    // A copy, since callbacks may reparent children; the Parent() test below skips those that have
    // moved away.
    const std::vector<SceneObject*> children = o.Children();
    for (SceneObject* child : children)
        if (child->Parent() == &o) UpdateActivation(*child, force);
}

// Marks the whole subtree at once, so searches and the update loops pass over it for the rest of
// the frame. Only the top object is queued, because DeleteTree takes the subtree with it.
void Runtime::Destroy(SceneObject* object) {
    if (!object || object->_destroyed) return;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_destroyed = true;
        for (auto& c : o->_components) c->_destroyed = true;
        for (SceneTransform* c : o->_transform.Children()) stack.push_back(&c->Owner());
    }
    _destroyQueue.emplace_back(object);
}

// The component keeps its _live flag here; OnDisable and OnDestroy normally follow when
// ProcessDestroyQueue reaches it.
void Runtime::Destroy(Component* component) {
    if (!component || component->_destroyed) return;
    component->_destroyed = true;
    _destroyQueue.emplace_back(component);
}

void Runtime::DestroyImmediate(SceneObject* object) {
    if (!object) return;
    Destroy(object);
    // Runs even if the object was already marked. Its queue entry stays behind and is skipped
    // later, when its Ref yields null.
    DeleteTree(*object);
    CompactRegistries();
}

SceneObject* Runtime::FindObject(const std::string& name, bool includeInactive) const {
    for (const auto& o : _objects)
        if (o && !o->_destroyed && o->_name == name && (includeInactive || o->_activeInHierarchy)) return o.get();
    return nullptr;
}

// Includes objects marked by Destroy until they are really deleted.
size_t Runtime::ObjectCount() const { return _objects.size(); }

size_t Runtime::ComponentCount() const {
    size_t n = 0;
    // Deleted components leave nulls until the next compaction, so the list's size would count too
    // many.
    for (Component* c : _components) n += c != nullptr;
    return n;
}

// --- scenes ----------------------------------------------------------------

std::vector<SceneObject*> Runtime::Roots(int scene) const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : _roots)
        if (r && r->_scene == scene && !r->_destroyed) out.push_back(r);
    return out;
}

// A tree shares one scene number, which is why only a root may move. _roots needs no change: it
// covers all scenes and Roots() filters it.
void Runtime::MoveToScene(SceneObject& root, int scene) {
    if (root.Parent()) {
        Log::Error("Runtime: only a root object can move to another scene ('" + root.Path() + "')");
        return;
    }
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_scene = scene;
        for (SceneTransform* c : o->_transform.Children()) stack.push_back(&c->Owner());
    }
}

void Runtime::Reroot(SceneObject& o, SceneObject* newParent) {
    // Has to come before AttachTo, since Parent() is what tells whether the object is in _roots
    // now.
    if (!o.Parent()) _roots.erase(std::remove(_roots.begin(), _roots.end(), &o), _roots.end());
    o._transform.AttachTo(newParent ? &newParent->_transform : nullptr);
    if (!newParent) {
        // An object that becomes a root keeps the scene it was in; under a new parent the whole
        // subtree takes the parent's scene.
        _roots.push_back(&o);
    } else if (o._scene != newParent->_scene) {
        std::vector<SceneObject*> stack{&o};
        while (!stack.empty()) {
            SceneObject* s = stack.back();
            stack.pop_back();
            s->_scene = newParent->_scene;
            for (SceneTransform* c : s->_transform.Children()) stack.push_back(&c->Owner());
        }
    }
}

// --- modules ---------------------------------------------------------------

void Runtime::RegisterModule(std::type_index type, std::unique_ptr<EngineModule> module) {
    if (_moduleByType.count(type)) {
        Log::Error(std::string("Runtime: a module of type ") + type.name() + " is already registered");
        return;
    }
    EngineModule* raw = module.get();
    _moduleByType[type] = raw;
    // upper_bound places a module after those of equal order, so ties run in order of
    // registration: adding a 20 to 10, 20, 30 puts it between the old 20 and the 30.
    auto at = std::upper_bound(_modules.begin(), _modules.end(), raw->Order(),
                               [](int order, const std::unique_ptr<EngineModule>& m) { return order < m->Order(); });
    _modules.insert(at, std::move(module));
}

// --- the frame -------------------------------------------------------------

void Runtime::Frame(float unscaledDeltaSeconds) {
    // Decided once per frame, so the clocks and the routine step agree even if OnInput changes the
    // reasons in between.
    _allTimeStopped = AllTimeStopped();
    const bool scaledStopped = _allTimeStopped || HasBackgroundReason(BackgroundReason::FullScreenAd);
    const float real = _allTimeStopped ? 0.0f : std::max(0.0f, unscaledDeltaSeconds);
    _time._unscaledDeltaTime = real;
    // The cap applies before the time scale, and only to scaled time. With a cap of 0.1 and a
    // scale of 2, a frame of 0.5 s advances scaled time by 0.2 s and unscaled time by the full 0.5
    // s.
    _time._deltaTime = scaledStopped ? 0.0f : std::min(real, _time._maximumDeltaTime) * _time._timeScale;
    _time._time += _time._deltaTime;
    _time._unscaledTime += real;
    ++_time._frameCount;

    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnInput(*this);   // 1
    RunFixedSteps();                                                            // 2
    RunPendingStarts();                                                         // 3
    // Taken after the pending Starts and used again for LateUpdate, so components created from
    // here on lie beyond it.
    const size_t count = _components.size();                                    // 4
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_live && c->_started && !c->_destroyed) c->Update();
    }
    if (!_allTimeStopped) ResumeRoutines();                                     // 5
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnAfterRoutines(*this);  // 6
    // The size is tested again because ResumeRoutines may have compacted the list. A new component
    // that slides below count is still held back by _started, which only RunPendingStarts sets.
    for (size_t i = 0; i < count && i < _components.size(); ++i) {              // 7
        Component* c = _components[i];
        if (c && c->_live && c->_started && !c->_destroyed) c->LateUpdate();
    }
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnLateFrame(*this);  // 8
    ProcessDestroyQueue();                                                      // 9
    CompactRegistries();
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnEndOfFrame(*this);
}

void Runtime::RunFixedSteps() {
    const double step = _time._fixedDeltaTime;
    // What is left after the last whole step carries over: with a step of 0.02, a frame of 0.05 s
    // runs two steps and keeps 0.01.
    _fixedAccumulator += _time._deltaTime;
    // A tiny tolerance keeps 1/60 s frames from losing a step to rounding.
    while (_fixedAccumulator + 1e-7 >= step) {
        _fixedAccumulator -= step;
        // Repeated for each step, so a component created in one step has had its Start before its
        // FixedUpdate in the next.
        RunPendingStarts();
        _time._fixedTime += step;
        _time._inFixedStep = true;
        const size_t count = _components.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = _components[i];
            if (c && c->_live && c->_started && !c->_destroyed) c->FixedUpdate();
        }
        for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnFixedStep(*this, float(step));
        _time._inFixedStep = false;
    }
}

void Runtime::RunPendingStarts() {
    while (!_pendingStarts.empty()) {
        std::vector<Ref<Component>> pending;
        // Swapping leaves an empty queue for components that go live during these Starts; the
        // outer loop then starts them in the same call.
        pending.swap(_pendingStarts);
        for (Ref<Component>& ref : pending) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even when Start is not called: a component disabled in the meantime can then
            // be queued again when it is next enabled.
            c->_pendingStart = false;
            if (c->_live && !c->_started && !c->_destroyed) {
                c->_started = true;
                c->Start();
            }
        }
    }
}

namespace {
// The enum value is the bit's position: FocusLost (0) gives 1, PageHidden (3) gives 8. The uint8_t
// mask has room for eight reasons.
uint8_t BitOf(Runtime::BackgroundReason reason) { return static_cast<uint8_t>(1u << static_cast<unsigned>(reason)); }
}  // namespace

bool Runtime::HasBackgroundReason(BackgroundReason reason) const { return (_backgroundReasons & BitOf(reason)) != 0; }

bool Runtime::AllTimeStopped() const {
    return HasBackgroundReason(BackgroundReason::FocusLost) || HasBackgroundReason(BackgroundReason::Minimised) ||
           HasBackgroundReason(BackgroundReason::PageHidden);
}

void Runtime::SetBackgroundReason(BackgroundReason reason, bool present) {
    const bool wasInBackground = InBackground();
    if (present) {
        _backgroundReasons = static_cast<uint8_t>(_backgroundReasons | BitOf(reason));
    } else {
        _backgroundReasons = static_cast<uint8_t>(_backgroundReasons & ~BitOf(reason));
    }
    const bool paused = InBackground();
    // Only a change between no reason and some reason is announced. FocusLost, then Minimised
    // takes the mask from 0 to 1 to 3 with one pause call; clearing both takes it to 2 and then 0,
    // with one resume call at the end.
    if (paused == wasInBackground) return;
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_live && !c->_destroyed) c->OnApplicationPause(paused);
    }
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnApplicationPause(*this, paused);
}

// --- destruction -------------------------------------------------------------

void Runtime::ProcessDestroyQueue() {
    // Callbacks may destroy more; those are handled in this same pass.
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        Object* target = _destroyQueue[i].Get();
        if (!target) continue;
        if (auto* o = dynamic_cast<SceneObject*>(target)) {
            DeleteTree(*o);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            StopAllRoutines(*c);
            // A component that is not live skips OnDisable, and one that never had Awake gets no
            // OnDestroy.
            if (c->_live) {
                c->_live = false;
                c->OnDisable();
            }
            if (c->_awoken) c->OnDestroy();
            auto& list = c->_owner->_components;
            // Looked up after the callbacks, which may have changed the owner's list.
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            // Nulled, not erased, so indexes held by running loops stay valid, and done before the
            // component is freed.
            std::replace(_components.begin(), _components.end(), c, static_cast<Component*>(nullptr));
            _componentsDirty = true;
            ComponentsChanged();
            if (it != list.end()) list.erase(it);  // deletes the component
        }
    }
    _destroyQueue.clear();
}

// Deletes a subtree in phases: every OnDisable, then every OnDestroy, then unlinking, and only
// then freeing. While callbacks run, the whole tree is still in memory.
void Runtime::DeleteTree(SceneObject& root) {
    // OnDisable for the whole subtree (deactivation order), then OnDestroy.
    root._ready = false;
    UpdateActivation(root, true);
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        const auto& ch = o->_transform.Children();
        // Pushed in reverse so the first child is popped first, which gives parents before
        // children and siblings in their own order.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->Owner());
    }
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_awoken) {
                c->_awoken = false;  // OnDestroy runs once
                c->OnDestroy();
            }
        }
    }
    // OnDestroy may have added children or components; collect again.
    order.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (SceneTransform* c : o->_transform.Children()) stack.push_back(&c->Owner());
    }
    if (!root.Parent()) {
        _roots.erase(std::remove(_roots.begin(), _roots.end(), &root), _roots.end());
    } else {
        root._transform.Detach();
    }
    for (SceneObject* o : order) {
        StopRoutinesOfObject(*o);
        o->_deleting = true;
        // _objects frees in its own order, not the tree's, so no object may keep a link to a
        // relative that could already be gone.
        o->_transform._children.clear();
        o->_transform._parent = nullptr;
    }
    // One pass over each registry, whatever the size of the tree.
    for (Component*& c : _components)
        if (c && c->_owner->_deleting) c = nullptr;
    _componentsDirty = true;
    ComponentsChanged();
    // Frees the objects and the components they own. The pass over _components has to come first,
    // since it reads _owner->_deleting.
    std::erase_if(_objects, [](const auto& p) { return p->_deleting; });
}

void Runtime::CompactRegistries() {
    if (_componentsDirty) {
        std::erase(_components, nullptr);  // the per-type lists hold no nulls
        _componentsDirty = false;
    }
    if (_routinesDirty) {
        std::erase_if(_routines, [](const RoutineEntry& e) { return !e.handle; });
        _routinesDirty = false;
    }
}

// --- routines --------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    // Only the object's activity counts, so a disabled component may start routines. On refusal
    // the coroutine has not run, and `routine` still owns its frame.
    if (!owner._owner->_activeInHierarchy || owner._destroyed) {
        Log::Error("Cannot start a routine on '" + owner._owner->Path() + "': its object is inactive");
        return {};
    }
    // From here the entry in _routines is responsible for the frame, and FinishRoutine destroys
    // it.
    Routine::Handle h = routine.Release();
    h.promise().runtime = this;
    h.promise().owner = &owner;
    RoutineEntry e;
    e.id = _nextRoutineId++;
    e.handle = h;
    e.owner = &owner;
    _routines.push_back(e);
    // The id is 0 if the routine was stopped during its first segment; one that ran to its end
    // still returns its id.
    const uint64_t id = RunRoutine(_routines.size() - 1);
    return RoutineHandle{id};
}

std::shared_ptr<detail::RoutineState> Runtime::StartChildRoutine(Component& owner, Routine::Handle child) {
    // Copied first, because the child may finish inside StartRoutine and take its promise with it.
    // If it cannot start, done is set so the parent does not wait forever.
    auto state = child.promise().state;
    Routine r(child);
    if (!StartRoutine(owner, std::move(r))) state->done = true;
    return state;
}

uint64_t Runtime::RunRoutine(size_t index) {
    const uint64_t id = _routines[index].id;
    Routine::Handle h = _routines[index].handle;
    // While this is set, FinishRoutine only records a stop request, so a routine that stops itself
    // or deactivates its own object does not have its frame destroyed underneath it.
    _routines[index].running = true;
    _routines[index].lastRunFrame = _time._frameCount;
    // Each co_await sets its own wait again; a suspension that sets none counts as over at the
    // next pass.
    h.promise().wait = detail::WaitKind::None;
    h.resume();
    // The vector may have grown while it ran: find the entry again.
    for (size_t i = 0; i < _routines.size(); ++i) {
        if (_routines[i].id == id) {
            _routines[i].running = false;
            const bool finished = h.done();
            if (finished || _routines[i].stopRequested) {
                FinishRoutine(i);
                return finished ? id : 0;
            }
            return id;
        }
    }
    return id;
}

// Ends a routine, whether it ran out or was stopped. A second call on the same entry does nothing.
void Runtime::FinishRoutine(size_t index) {
    RoutineEntry& e = _routines[index];
    if (!e.handle) return;
    if (e.running) {
        e.stopRequested = true;  // destroyed once it suspends
        return;
    }
    // Set for stopped routines too, so a parent awaiting this one goes on. The parent shares the
    // state, which therefore outlives the frame.
    e.handle.promise().state->done = true;
    e.handle.destroy();
    e.handle = nullptr;
    _routinesDirty = true;
}

bool Runtime::WaitIsOver(const RoutineEntry& e) const {
    const detail::RoutinePromise& p = e.handle.promise();
    switch (p.wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::Frame: return true;
        // The small tolerance keeps rounding in the summed time from costing an extra frame.
        case detail::WaitKind::Seconds: return _time._time + 1e-9 >= p.until;
        case detail::WaitKind::Realtime: return _time._unscaledTime + 1e-9 >= p.until;
        // A missing condition counts as fulfilled, so the routine cannot hang on it.
        case detail::WaitKind::Until: return !p.condition || p.condition();
        case detail::WaitKind::While: return !p.condition || !p.condition();
        // A child is listed after its parent, so when ResumeRoutines brings a child to its end,
        // the parent notices in the next frame.
        case detail::WaitKind::Child: return !p.child || p.child->done;
    }
    return true;
}

void Runtime::ResumeRoutines() {
    // Routines started during this pass lie beyond count and have already run their first segment.
    const size_t count = _routines.size();
    for (size_t i = 0; i < count && i < _routines.size(); ++i) {
        if (!_routines[i].handle || _routines[i].running) continue;
        // A routine started in Update that awaits WaitFrame is thus not resumed in step 5 of the
        // same frame.
        if (_routines[i].lastRunFrame == _time._frameCount) continue;  // started or resumed this frame
        if (!WaitIsOver(_routines[i])) continue;
        if (!_routines[i].handle) continue;  // a condition stopped it
        RunRoutine(i);
    }
    CompactRegistries();
}

// The owner must match too: a handle from another component stops nothing.
void Runtime::StopRoutine(Component& owner, RoutineHandle handle) {
    if (!handle) return;
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i].id == handle.id && _routines[i].owner == &owner) FinishRoutine(i);
}

void Runtime::StopAllRoutines(Component& owner) {
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i].owner == &owner) FinishRoutine(i);
}

void Runtime::StopRoutinesOfObject(SceneObject& object) {
    // The handle is tested first because a finished entry may outlive its component until
    // compaction, and its owner pointer must not be followed then.
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i].handle && _routines[i].owner->_owner == &object) FinishRoutine(i);
}

size_t Runtime::RoutineCount() const {
    size_t n = 0;
    // Leaves out routines that are still running but already asked to stop.
    for (const auto& e : _routines) n += e.handle && !e.stopRequested;
    return n;
}

}  // namespace engine
