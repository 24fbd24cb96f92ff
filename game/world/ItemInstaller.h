// ItemInstaller: a part that is put into place (a battery, a seat). Once
// used, the installed view takes the pose of the item in the hand and flies
// onto its mount (local zero) in 0.7 s; only then is the use reported, and
// the player may be asked to rate the game.
#pragma once

#include "engine/tween/Tween.h"
#include "game/world/ItemHandler.h"

namespace engine {
class SceneObject;
}

class ItemInstaller : public ItemHandler {
public:
    const char* TypeName() const override { return "ItemInstaller"; }
    static void Reflect(engine::TypeBuilder<ItemInstaller>& t);

protected:
    void Use(Item* item) override;

private:
    engine::Ref<engine::SceneObject> _notInstalledView;
    engine::Ref<engine::SceneObject> _installedView;
    bool _rateUsAfterUsed = true;
    engine::Tween _rotate;
    engine::Tween _move;
};
