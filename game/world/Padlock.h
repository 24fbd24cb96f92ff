// Padlock: hangs on a door or a hatch. Once opened its shackle swings up
// (0.5 s), then the padlock drops to the floor and vanishes 2 s later.
#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"
#include "game/world/ItemHandler.h"

namespace engine {
class Rigidbody;
class SceneTransform;
}  // namespace engine

class Padlock : public ItemHandler {
public:
    const char* TypeName() const override { return "Padlock"; }
    static void Reflect(engine::TypeBuilder<Padlock>& t);

protected:
    void Awake() override;
    void Use(Item* item) override;

private:
    void Unlock();
    void Drop();

    engine::Ref<engine::SceneTransform> _shackle;
    engine::Rigidbody* _rigidbody = nullptr;  // the padlock's own body
    engine::Tween _shackleTween;
    engine::TweenSequence _vanishTimer;
};
