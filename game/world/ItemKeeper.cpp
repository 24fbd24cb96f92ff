/*
 * Moves the transform of the caught collider itself, not of a parent, and logs each catch; with no
 * player present the object stays where it is.
 */
#include "game/world/ItemKeeper.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/player/Player.h"

void ItemKeeper::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("Item Keeper caught: " + other.Owner().Name() + " (" + other.TypeName() + ")");
    if (!Player::Instance) return;
    other.Transform().SetPosition(Player::Instance->Transform().Position() + engine::Vec3(0.0f, 0.5f, 0.0f));
}
