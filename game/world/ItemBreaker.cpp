#include "game/world/ItemBreaker.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeBuilder.h"
#include "game/world/EnemyCaller.h"

void ItemBreaker::Reflect(engine::TypeBuilder<ItemBreaker>& t) {
    t.Base<ItemHandler>();
    t.Field("_itemPrefab", &ItemBreaker::_itemPrefab);
    t.Field("_fxPrefab", &ItemBreaker::_fxPrefab);
    t.Field("_callEnemy", &ItemBreaker::_callEnemy);
    t.Field("_destroyGameObject", &ItemBreaker::_destroyGameObject);
}

void ItemBreaker::Use(Item* item) {
    ItemHandler::Use(item);
    OnUsed();
}

void ItemBreaker::OnUsed() {
    ItemHandler::OnUsed();
    const engine::Vec3 position = Transform().Position();
    const engine::Quat rotation = Transform().Rotation();
    if (_callEnemy) EnemyCaller::CallEnemy(position);
    if (!_itemPrefab.empty()) engine::InstantiateTemplate(GetRuntime(), _itemPrefab, position, rotation);
    if (!_fxPrefab.empty()) engine::InstantiateTemplate(GetRuntime(), _fxPrefab, position, rotation);
    // Removed at the end of the frame, so the caller (a wall swapping its
    // views) still finishes its own step; descendant views go with it.
    if (_destroyGameObject) GetRuntime().Destroy(&Owner());
}
