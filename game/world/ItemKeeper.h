// ItemKeeper: a catch volume (below the floor, behind a wall) that hands
// whatever falls into it back to the player, half a unit above his feet: the
// object that carries the caught collider's rigid body (an item's root, with
// all its models), at rest, or the collider's own object when it has no body.
// The physics layers decide what can enter it.
#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class ItemKeeper : public engine::Component {
public:
    const char* TypeName() const override { return "ItemKeeper"; }
    static void Reflect(engine::TypeBuilder<ItemKeeper>&) {}

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
