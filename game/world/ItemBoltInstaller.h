// ItemBoltInstaller: a part that is screwed in (a wheel, a bolt). Once used,
// the installed view appears, spins one full turn about its X axis and moves
// onto its mount (local zero) in 0.7 s; the use is reported at once.
#pragma once

#include "engine/tween/Tween.h"
#include "game/world/ItemHandler.h"

namespace engine {
class SceneObject;
}

class ItemBoltInstaller : public ItemHandler {
public:
    const char* TypeName() const override { return "ItemBoltInstaller"; }
    static void Reflect(engine::TypeBuilder<ItemBoltInstaller>& t);

protected:
    void Use(Item* item) override;

private:
    engine::Ref<engine::SceneObject> _notInstalledView;
    engine::Ref<engine::SceneObject> _installedView;
    engine::Tween _spin;
    engine::Tween _move;
};
