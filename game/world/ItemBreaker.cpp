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
    // The copies belong to the breaker's scene (the level), not to the active
    // one (the main scene stays active during a game): they must go when the
    // level is unloaded.
    for (const std::string* prefab : {&_itemPrefab, &_fxPrefab}) {
        if (prefab->empty()) continue;
        if (engine::SceneObject* copy = engine::InstantiateTemplate(GetRuntime(), *prefab, position, rotation))
            GetRuntime().MoveToScene(*copy, Owner().Scene());
    }
    // Removed at the end of the frame, so the caller (a wall swapping its
    // views) still finishes its own step; descendant views go with it.
    if (_destroyGameObject) GetRuntime().Destroy(&Owner());
}
