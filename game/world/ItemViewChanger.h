// ItemViewChanger: a handler whose look changes once used (a lit candle, a
// placed skull): the not-used view is hidden and the used view shown.
#pragma once

#include "game/world/ItemHandler.h"

namespace engine {
class SceneObject;
}

class ItemViewChanger : public ItemHandler {
public:
    const char* TypeName() const override { return "ItemViewChanger"; }
    static void Reflect(engine::TypeBuilder<ItemViewChanger>& t);

protected:
    void Use(Item* item) override;

private:
    engine::Ref<engine::SceneObject> _notUsedView;
    engine::Ref<engine::SceneObject> _usedView;
};
