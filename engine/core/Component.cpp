/*
 * Forwards a component's requests to its owner and the owner's Runtime, and lets engine messages
 * through only to live components. Whatever goes through _owner needs it to be set, which is not
 * yet the case in a constructor. ComponentMessages reaches the protected handlers as a friend.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

SceneTransform& Component::Transform() const { return _owner->Transform(); }
Runtime& Component::GetRuntime() const { return _owner->GetRuntime(); }
const FrameTime& Component::Time() const { return _owner->GetRuntime().Time(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is stored beforehand so that it is current when UpdateLiveness runs. Without an
    // owner, or before the owner is _ready, just the flag changes.
    if (_owner && _owner->_ready) GetRuntime().UpdateLiveness(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetRuntime().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetRuntime().StopRoutine(*this, handle); }
void Component::StopAllRoutines() { GetRuntime().StopAllRoutines(*this); }

void ComponentMessages::TriggerEnter(Component& c, Collider& other) {
    // Destruction is deferred to the end of the frame, so a destroyed component can still be
    // reached here and has to be tested for.
    if (c._live && !c.IsDestroyed()) c.OnTriggerEnter(other);
}
void ComponentMessages::TriggerExit(Component& c, Collider& other) {
    if (c._live && !c.IsDestroyed()) c.OnTriggerExit(other);
}
void ComponentMessages::CollisionEnter(Component& c, const Collision& collision) {
    if (c._live && !c.IsDestroyed()) c.OnCollisionEnter(collision);
}
void ComponentMessages::ControllerColliderHit(Component& c, const engine::ControllerColliderHit& hit) {
    if (c._live && !c.IsDestroyed()) c.OnControllerColliderHit(hit);
}
void ComponentMessages::AnimatorIK(Component& c, int layerIndex) {
    if (c._live && !c.IsDestroyed()) c.OnAnimatorIK(layerIndex);
}

}  // namespace engine
