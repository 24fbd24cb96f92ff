/*
 * Copies the door's state to a navmesh gate, on enable and in every physics step, by comparing the
 * gate with Passable and switching it on a difference.
 */
#include "game/world/DoorNavGate.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/scene/TypeBuilder.h"
#include "game/world/Door.h"

void DoorNavGate::Reflect(engine::TypeBuilder<DoorNavGate>& t) { t.Field("_gate", &DoorNavGate::_gate); }

void DoorNavGate::Awake() {
    _door = GetComponent<Door>();
    if (!_door) engine::Log::Error("DoorNavGate on '" + Owner().Path() + "': no Door on the object");
}

// Set before the level's first bake and plan, so a locked doorway is never walked.
void DoorNavGate::OnEnable() { Refresh(); }

void DoorNavGate::FixedUpdate() { Refresh(); }

// Without a Door the way counts as passable. An open door passes even if a lock still reads
// locked.
bool DoorNavGate::Passable() const { return !_door || _door->IsOpen() || !_door->IsLocked(); }

void DoorNavGate::Refresh() {
    if (_gate && _gate->IsOpen() != Passable()) _gate->SetOpen(Passable());
}
