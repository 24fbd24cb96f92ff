// DoorNavGate: keeps the navmesh floor of a door's doorway shut while the
// door is closed and locked, so the enemy's agent never plans or walks
// through a locked door (doors are outside the navmesh masks, and an agent
// ignores colliders). Open or unlocked, the doorway is open: the enemy walks
// up to an unlocked door and opens it as it always did.
//
// Sits on the door's object, next to its Door; `_gate` is a NavMeshGate over
// the doorway on an object that does not move with the leaf. The state is
// checked every physics step (before the agents move), which also catches
// locks used in any way and doors opened by anyone.
#pragma once

#include "engine/core/Component.h"

class Door;

namespace engine {
class NavMeshGate;
template <typename T> class TypeBuilder;
}  // namespace engine

class DoorNavGate : public engine::Component {
public:
    const char* TypeName() const override { return "DoorNavGate"; }
    static void Reflect(engine::TypeBuilder<DoorNavGate>& t);

    // Whether the doorway should be passable now: the door is open or no lock holds it.
    bool Passable() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Refresh();

    engine::Ref<engine::NavMeshGate> _gate;
    Door* _door = nullptr;  // on the same object
};
