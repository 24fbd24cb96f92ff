#include "game/world/WorldTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"
#include "game/world/ItemHandler.h"
#include "game/world/PushCaller.h"

void RegisterWorldTypes(engine::TypeRegistry& registry) {
    registry.Register<Item>("Item");
    registry.Register<ItemHandler>("ItemHandler");
    registry.Register<HidePlace>("HidePlace");
    registry.Register<PushCaller>("PushCaller");
}
