/*
 * Swaps the two optional views after the base class has marked the handler used, then reports the
 * use, so listeners of ItemUsedEvent find the new look in place.
 */
#include "game/world/ItemViewChanger.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

void ItemViewChanger::Reflect(engine::TypeBuilder<ItemViewChanger>& t) {
    t.Base<ItemHandler>();
    t.Field("_notUsedView", &ItemViewChanger::_notUsedView);
    t.Field("_usedView", &ItemViewChanger::_usedView);
}

void ItemViewChanger::Use(Item* item) {
    ItemHandler::Use(item);
    if (_notUsedView) _notUsedView->SetActive(false);
    if (_usedView) _usedView->SetActive(true);
    OnUsed();
}
