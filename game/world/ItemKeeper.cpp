#include "game/world/ItemKeeper.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"

// The house's items carry their colliders on model children and their rigid
// body on the root: moving the caught collider's own transform would tear the
// model off the item and leave the root (and the body) below the floor. The
// object that carries the body moves instead, so the whole item comes back,
// at rest (a body still falling at the speed it reached down here could pass
// through the floor again).
void ItemKeeper::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("Item Keeper caught: " + other.Owner().Name() + " (" + other.TypeName() + ")");
    if (!Player::Instance) return;
    engine::Rigidbody* body = other.AttachedRigidbody();
    engine::SceneTransform& moved = body ? body->Transform() : other.Transform();
    moved.SetPosition(Player::Instance->Transform().Position() + engine::Vec3(0.0f, 0.5f, 0.0f));
    if (body) {
        body->SetVelocity(engine::Vec3(0.0f));
        body->SetAngularVelocity(engine::Vec3(0.0f));
    }
}
