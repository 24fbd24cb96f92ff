/*
 * Makes a door leaf non-kinematic on Interact and raises the enemy call at the leaf's position in
 * the same step, without waiting for the fall.
 */
#include "game/world/BrokenDoor.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/Layers.h"
#include "game/world/DropCaller.h"
#include "game/world/EnemyCaller.h"

void BrokenDoor::Reflect(engine::TypeBuilder<BrokenDoor>& t) { t.Method("Interact", &BrokenDoor::Interact); }

void BrokenDoor::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    // Absent components are reported but not fatal: without a Rigidbody, Interact skips the
    // physics step and still calls the enemy.
    if (!_rigidbody) engine::Log::Error("BrokenDoor on '" + Owner().Path() + "' has no Rigidbody");
    if (!GetComponent<DropCaller>()) engine::Log::Error("BrokenDoor on '" + Owner().Path() + "' has no DropCaller");
}

void BrokenDoor::Interact() {
    Owner().SetLayer(Layers::Pushed);
    if (_rigidbody) _rigidbody->isKinematic = false;
    EnemyCaller::CallEnemy(Transform().Position());
}
