/*
 * Unlocks and reports the use in one call, with no animation between.
 */
#include "game/world/Lock.h"

#include "engine/scene/TypeBuilder.h"

void Lock::Reflect(engine::TypeBuilder<Lock>& t) { t.Base<ItemHandler>(); }

void Lock::Use(Item* item) {
    ItemHandler::Use(item);
    OnUsed();
}
