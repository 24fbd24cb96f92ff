// Component: a piece of behaviour attached to a SceneObject.
//
// THE LIFECYCLE (the same rules for every component, engine or game):
//
//  Awake        once, when its object is first active in the hierarchy (scene
//               load, AddComponent on an active object, instantiation, first
//               activation), whether or not the component is enabled.
//  OnEnable     whenever it becomes live: enabled, and its object active in
//               the hierarchy. Right after Awake when it starts live.
//  Start        once, before its first FixedUpdate/Update after it first
//               became live (frame steps 2 and 3 run the pending Starts).
//  FixedUpdate  every physics step (frame step 2), while live and started.
//  Update       every frame (step 4), while live and started.
//  LateUpdate   every frame after all Updates, routines and tweens (step 7).
//  OnDisable    whenever it stops being live: SetEnabled(false), its object or
//               an ancestor deactivated, or destruction of a live component.
//  OnDestroy    once, when it is deleted at the end of the frame, after
//               OnDisable; only for components that were awoken.
//
//  Physics messages (OnTriggerEnter/Exit, OnCollisionEnter) arrive after the
//  physics simulation of a step; OnControllerColliderHit arrives during
//  CharacterController::Move. OnApplicationPause(true/false) arrives when the
//  application goes into the background and comes back (Runtime.h). OnAnimatorIK arrives during the animator's IK pass.
//
//  A scene load creates every object and component first, sets their fields,
//  then calls Awake + OnEnable component by component, object by object in
//  scene order (parents before children).
//
//  Anything may change structure inside any callback (activate, deactivate,
//  create, destroy, subscribe): lists being walked are never invalidated.
//  Deactivating an object inside a callback calls OnDisable at once; a
//  component that stopped being live gets no further Update in that frame.
//  Destroy() is deferred to the end of the frame: until then the component
//  still exists, IsDestroyed() is true, and it receives no more callbacks
//  other than OnDisable/OnDestroy.
//
// Engine modules deliver messages through ComponentMessages (below); game
// code never calls the lifecycle methods itself.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class SceneTransform;
class Runtime;
class FrameTime;
class Collider;
struct Collision;
struct ControllerColliderHit;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *_owner; }
    SceneTransform& Transform() const;
    Runtime& GetRuntime() const;
    const FrameTime& Time() const;

    bool Enabled() const { return _enabled; }
    // Enables or disables the component; calls OnEnable/OnDisable as liveness changes.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy (and not destroyed).
    bool IsLive() const { return _live; }
    bool IsAwake() const { return _awoken; }
    bool IsStarted() const { return _started; }

    // The registered type name used by scenes and state dumps ("" if unregistered).
    virtual const char* TypeName() const { return ""; }

    // Change notice: one of this component's designer-set fields, or its
    // object's layer, changed while it runs. Modules that mirror fields
    // (physics) take them in at their next step instead of checking every
    // component at every step. Reflection writes at run time (animation
    // tracks) and SceneObject::SetLayer send it; code that writes such a field
    // directly calls it after the write (see Collider.h for which count).
    void FieldsChanged() { OnFieldsChanged(); }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Starts a routine owned by this component; its first segment runs now.
    // Fails (logged, returns none) when the object is inactive in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    // Stops one routine of this component; unknown or finished handles are ignored.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void OnFieldsChanged() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend struct ComponentMessages;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _live = false;
    bool _awoken = false;
    bool _started = false;
    bool _pendingStart = false;
};

// How engine modules deliver messages to components. Each call does nothing
// for a component that is not live (or is destroyed).
struct ComponentMessages {
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void CollisionEnter(Component& c, const Collision& collision);
    static void ControllerColliderHit(Component& c, const engine::ControllerColliderHit& hit);
    static void AnimatorIK(Component& c, int layerIndex);
};

}  // namespace engine

// SceneObject.h defines the template members above once both classes are complete.
#include "engine/core/SceneObject.h"
