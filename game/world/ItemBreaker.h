// ItemBreaker: something broken open with a tool (a crate, a board). Once
// used it may call the enemy, leave a loose item and an effect where it
// stood, and remove its own scene object at the end of the frame.
#pragma once

#include <string>

#include "game/world/ItemHandler.h"

class ItemBreaker : public ItemHandler {
public:
    const char* TypeName() const override { return "ItemBreaker"; }
    static void Reflect(engine::TypeBuilder<ItemBreaker>& t);

protected:
    void Use(Item* item) override;
    // Sound, event and analytics, then the noise, the copies and the removal.
    void OnUsed() override;

    // Template name of an Item left where the breaker stood ("" for none).
    std::string _itemPrefab;
    // Template name of a particle effect played there ("" for none).
    std::string _fxPrefab;
    bool _callEnemy = false;
    bool _destroyGameObject = true;
};
