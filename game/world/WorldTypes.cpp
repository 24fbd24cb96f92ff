/*
 * Binds a name to each world component class in one call, through the scene type registry. The
 * names are the class names, and for classes such as Safe, Stash and WallBreaker they equal what
 * TypeName() returns. The order of the calls matters: a base class goes in before the classes
 * derived from it. A new component needs its header here, as Register is instantiated with the
 * class itself, and a line below its base.
 */
#include "game/world/WorldTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/world/BrokenDoor.h"
#include "game/world/CarConstructor.h"
#include "game/world/Door.h"
#include "game/world/DoorNavGate.h"
#include "game/world/DoorOpenAnalyticsSender.h"
#include "game/world/DropCaller.h"
#include "game/world/FallingObject.h"
#include "game/world/FallingObjectPlaceholder.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"
#include "game/world/ItemBoltInstaller.h"
#include "game/world/ItemBreaker.h"
#include "game/world/ItemHandler.h"
#include "game/world/ItemInstaller.h"
#include "game/world/ItemKeeper.h"
#include "game/world/ItemPlacementGenerator.h"
#include "game/world/ItemViewChanger.h"
#include "game/world/Lock.h"
#include "game/world/Padlock.h"
#include "game/world/PushCaller.h"
#include "game/world/Puzzle.h"
#include "game/world/PuzzleBlock.h"
#include "game/world/Safe.h"
#include "game/world/SecretDoorConstructor.h"
#include "game/world/Stash.h"
#include "game/world/WallBreaker.h"

void RegisterWorldTypes(engine::TypeRegistry& registry) {
    registry.Register<Item>("Item");
    // Item handlers: the base first, so a subclass is never taken for another's.
    registry.Register<ItemHandler>("ItemHandler");
    registry.Register<Lock>("Lock");
    registry.Register<ItemViewChanger>("ItemViewChanger");
    registry.Register<ItemBoltInstaller>("ItemBoltInstaller");
    registry.Register<ItemInstaller>("ItemInstaller");
    registry.Register<Padlock>("Padlock");
    // Safe derives straight from ItemHandler, so it may stand anywhere below that entry.
    registry.Register<Safe>("Safe");
    registry.Register<ItemBreaker>("ItemBreaker");
    // WallBreaker derives from ItemBreaker, which is why it follows that line; moving it up would
    // break the base-first order.
    registry.Register<WallBreaker>("WallBreaker");
    // Doors.
    registry.Register<Door>("Door");
    registry.Register<DoorNavGate>("DoorNavGate");
    registry.Register<BrokenDoor>("BrokenDoor");
    registry.Register<DoorOpenAnalyticsSender>("DoorOpenAnalyticsSender");
    registry.Register<HidePlace>("HidePlace");
    // Escape constructors.
    registry.Register<CarConstructor>("CarConstructor");
    // SecretDoorConstructor derives from engine::Component and only points to item handlers, so
    // the base-first rule sets no place for it among these lines.
    registry.Register<SecretDoorConstructor>("SecretDoorConstructor");
    // Noise sources and falling objects.
    registry.Register<DropCaller>("DropCaller");
    registry.Register<PushCaller>("PushCaller");
    registry.Register<FallingObject>("FallingObject");
    registry.Register<FallingObjectPlaceholder>("FallingObjectPlaceholder");
    registry.Register<ItemKeeper>("ItemKeeper");
    // Random placement and the puzzle.
    registry.Register<Stash>("Stash");
    registry.Register<ItemPlacementGenerator>("ItemPlacementGenerator");
    registry.Register<Puzzle>("Puzzle");
    registry.Register<PuzzleBlock>("PuzzleBlock");
}
