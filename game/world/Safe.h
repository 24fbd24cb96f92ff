// Safe: opened with its code; the handle turns (0.5 s) and the component
// then switches itself off.
#pragma once

#include "engine/tween/Tween.h"
#include "game/world/ItemHandler.h"

namespace engine {
class SceneTransform;
}

class Safe : public ItemHandler {
public:
    const char* TypeName() const override { return "Safe"; }
    static void Reflect(engine::TypeBuilder<Safe>& t);

protected:
    void Use(Item* item) override;

private:
    engine::Ref<engine::SceneTransform> _handle;
    engine::Tween _handleTween;
};
