// BrokenDoor: a loose door leaf that falls over when touched. Touching it
// makes it a free physics body on the pushed layer and calls the enemy; the
// leaf's DropCaller makes the noise when it lands.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/player/IInteractable.h"

namespace engine {
class Rigidbody;
template <typename T> class TypeBuilder;
}  // namespace engine

class BrokenDoor : public engine::Component, public IInteractable {
public:
    const char* TypeName() const override { return "BrokenDoor"; }
    static void Reflect(engine::TypeBuilder<BrokenDoor>& t);

    std::string GetLabel() override { return ""; }
    void Interact() override;

protected:
    void Awake() override;

private:
    engine::Rigidbody* _rigidbody = nullptr;  // on this object
};
