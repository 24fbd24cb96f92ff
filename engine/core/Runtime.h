// Runtime: owns every scene object and engine module, and runs the frame.
//
// THE FRAME (Frame(dt) runs exactly this, in order):
//   1. modules' OnInput: platform events become input; the UI event system
//      delivers pointer events; focus changes set background reasons.
//   2. fixed steps: while the accumulator (advanced by scaled time) holds a
//      step: pending Starts, FixedUpdate of every live component, then the
//      modules' OnFixedStep (physics simulates and delivers trigger and
//      collision callbacks). A time scale of 0 runs no step.
//   3. Start of components that became live since (and have not started).
//   4. Update.
//   5. routines resumed (see Routine.h).
//   6. modules' OnAfterRoutines: tweens advance, completion callbacks run.
//   7. LateUpdate.
//   8. modules' OnLateFrame: animators, audio, rendering.
//   9. end of frame: objects and components marked by Destroy are deleted in
//      the order they were marked (OnDisable, then OnDestroy, for the whole
//      subtree, parents before children); then modules' OnEndOfFrame.
// Components are called in the order they were created. A component created
// during a frame gets its first Update in a later frame, after its Start.
//
// Headless runs call Frame(1/60) (FixedStepDriver); the window build calls
// Frame with the measured wall-clock delta.
//
// THE APPLICATION IN THE BACKGROUND: a set of reasons (BackgroundReason),
// each set and cleared by whoever knows it (the platform: focus lost,
// minimised, page hidden; the ads: a full-screen ad). When the first reason
// appears every live component and then every module gets
// OnApplicationPause(true); when the last one goes, OnApplicationPause(false);
// never twice in a row with the same value. The frame's clocks are chosen
// from the reasons present when the frame begins:
//   - FocusLost, Minimised or PageHidden: no game time of any kind passes:
//     scaled and unscaled deltas are 0, no fixed step runs and routines are
//     not resumed at all (waits of every kind, frames included, wait); tweens
//     advance by 0. Update and LateUpdate still run (with zero deltas) so
//     input and the UI stay responsive; the frame driver decides how often
//     such frames run (see FrameDriver.h).
//   - only FullScreenAd: scaled time and fixed steps stand still; unscaled
//     time runs (the ad's overlay and countdown live on it).
// The game's TimeScale is never changed by any of this. A reason set during
// a frame takes effect from the next frame's clocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Module.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- objects -----------------------------------------------------------
    // Creates an active object under `parent` (or as a root of the active
    // scene). Components added to it are awoken at once.
    SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
    // Creates an object whose components get no lifecycle calls until
    // CompleteCreation() on it (or an ancestor). Scene loading and cloning
    // build whole trees this way, then wake them in one pass.
    SceneObject* CreateObjectDeferred(const std::string& name, SceneObject* parent = nullptr);
    // Finishes creating a deferred tree: Awake + OnEnable for every component
    // in the active part of it, object by object, parents first.
    void CompleteCreation(SceneObject& root);

    // Marks an object (and its subtree) or a component for deletion at the
    // end of the frame. Destroying twice does nothing.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Deletes at once. Only for code that owns the object outright (tools, shutdown).
    void DestroyImmediate(SceneObject* object);

    // Every component of type T on objects of every scene (active ones only
    // unless includeInactive), in creation order. The components that are a
    // T are listed once per type and listed again only after components came
    // or went, so a per-frame search costs the matches, not every component.
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const TypedComponent& e : ComponentsOfType<T>())
            if (!e.component->IsDestroyed() && (includeInactive || e.component->Owner().ActiveInHierarchy()))
                out.push_back(static_cast<T*>(e.typed));
        return out;
    }
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const TypedComponent& e : ComponentsOfType<T>())
            if (!e.component->IsDestroyed() && (includeInactive || e.component->Owner().ActiveInHierarchy()))
                return static_cast<T*>(e.typed);
        return nullptr;
    }
    // The first object named `name` (active ones unless includeInactive); null if none.
    SceneObject* FindObject(const std::string& name, bool includeInactive = false) const;
    // Number of live SceneObjects (for leak checks).
    size_t ObjectCount() const;
    size_t ComponentCount() const;

    // --- scenes ------------------------------------------------------------
    // Scenes are integer handles. Scene 0 exists from the start.
    int ActiveScene() const { return _activeScene; }
    void SetActiveScene(int scene) { _activeScene = scene; }
    // Root objects of a scene, in creation order.
    std::vector<SceneObject*> Roots(int scene) const;
    // Moves a root object into another scene (with its subtree).
    void MoveToScene(SceneObject& root, int scene);

    // --- the frame ---------------------------------------------------------
    // Runs one frame of `unscaledDeltaSeconds` real time.
    void Frame(float unscaledDeltaSeconds);
    FrameTime& Time() { return _time; }
    const FrameTime& Time() const { return _time; }
    // Why the application is in the background (see the top of this header).
    enum class BackgroundReason : uint8_t { FocusLost, Minimised, FullScreenAd, PageHidden };
    // Adds or removes one reason; setting a reason already in the state it
    // asks for does nothing. Calls OnApplicationPause on the first reason
    // added and the last one removed.
    void SetBackgroundReason(BackgroundReason reason, bool present);
    bool HasBackgroundReason(BackgroundReason reason) const;
    bool InBackground() const { return _backgroundReasons != 0; }
    // Asks the frame driver to stop after this frame.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // --- modules -----------------------------------------------------------
    template <typename T, typename... Args> T* AddModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = m.get();
        RegisterModule(std::type_index(typeid(T)), std::move(m));
        return raw;
    }
    // The module of exactly type T, or null.
    template <typename T> T* GetModule() const {
        auto it = _moduleByType.find(std::type_index(typeid(T)));
        return it == _moduleByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- routines (used through Component) ----------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    size_t RoutineCount() const;
    // Starts an awaited inner routine (Routine::await_suspend).
    std::shared_ptr<detail::RoutineState> StartChildRoutine(Component& owner, Routine::Handle child);

private:
    friend class SceneObject;
    friend class Component;

    struct RoutineEntry {
        uint64_t id = 0;
        Routine::Handle handle = nullptr;
        Component* owner = nullptr;
        int64_t lastRunFrame = -1;
        bool running = false;
        bool stopRequested = false;
    };

    SceneObject* NewObject(const std::string& name, SceneObject* parent, bool ready);
    void RegisterModule(std::type_index type, std::unique_ptr<EngineModule> module);
    void RegisterComponent(Component& c);
    // Recomputes active-in-hierarchy below `object` and calls the lifecycle
    // methods of every component whose liveness changed.
    void UpdateActivation(SceneObject& object, bool force);
    void UpdateLiveness(Component& c);
    void RunPendingStarts();
    void RunFixedSteps();
    void ResumeRoutines();
    void StopRoutinesOfObject(SceneObject& object);
    bool WaitIsOver(const RoutineEntry& e) const;
    uint64_t RunRoutine(size_t index);
    void FinishRoutine(size_t index);
    void ProcessDestroyQueue();
    void DeleteTree(SceneObject& object);
    void CompactRegistries();
    // Components came or went: every per-type list is stale.
    void ComponentsChanged() { ++_componentsEpoch; }

    // A component that is a T, with the T* its dynamic_cast gave.
    struct TypedComponent {
        Component* component;
        void* typed;
    };
    struct TypeList {
        uint64_t epoch = ~uint64_t{0};
        std::vector<TypedComponent> entries;
    };
    template <typename T> const std::vector<TypedComponent>& ComponentsOfType() const {
        TypeList& list = _componentsByType[std::type_index(typeid(T))];
        if (list.epoch != _componentsEpoch) {
            list.entries.clear();
            for (Component* c : _components)
                if (c)
                    if (T* t = dynamic_cast<T*>(c)) list.entries.push_back({c, t});
            list.epoch = _componentsEpoch;
        }
        return list.entries;
    }
    void Reroot(SceneObject& object, SceneObject* newParent);

    // Reasons under which no game time passes at all (only a full-screen ad
    // lets unscaled time run).
    bool AllTimeStopped() const;

    FrameTime _time;
    double _fixedAccumulator = 0.0;
    uint8_t _backgroundReasons = 0;  // one bit per BackgroundReason
    bool _allTimeStopped = false;    // chosen at the start of the frame
    bool _quitRequested = false;
    int _activeScene = 0;

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
    std::vector<Component*> _components;  // creation order; null once deleted
    std::vector<Ref<Component>> _pendingStarts;
    std::vector<Ref<Object>> _destroyQueue;
    bool _componentsDirty = false;
    uint64_t _componentsEpoch = 0;  // moves whenever _components does
    mutable std::unordered_map<std::type_index, TypeList> _componentsByType;

    std::vector<RoutineEntry> _routines;
    uint64_t _nextRoutineId = 1;
    bool _routinesDirty = false;

    std::vector<std::unique_ptr<EngineModule>> _modules;  // sorted by Order()
    std::unordered_map<std::type_index, EngineModule*> _moduleByType;
};

}  // namespace engine
