// Lock: the plainest handler, a door lock or bolt that is simply opened by
// the right item. Doors list locks among their `_locks`.
#pragma once

#include "game/world/ItemHandler.h"

class Lock : public ItemHandler {
public:
    const char* TypeName() const override { return "Lock"; }
    static void Reflect(engine::TypeBuilder<Lock>& t);

protected:
    void Use(Item* item) override;
};
