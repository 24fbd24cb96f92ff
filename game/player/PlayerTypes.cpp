/*
 * Describes the player-side enumerations and component classes to the scene type registry in one
 * pass. The enumerations go in first, then each class under a string written out by hand, so
 * nothing ties that string to a later rename of the class.
 */
#include "game/player/PlayerTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/player/BasicRigidBodyPush.h"
#include "game/player/BodyPostureType.h"
#include "game/player/CameraFollower.h"
#include "game/player/CharacterInputController.h"
#include "game/player/CustomInputs.h"
#include "game/player/FPSController.h"
#include "game/player/FixedButton.h"
#include "game/player/FixedTouchField.h"
#include "game/player/HUBViewer.h"
#include "game/player/InteractIcon.h"
#include "game/player/Inventory.h"
#include "game/player/ItemID.h"
#include "game/player/Player.h"
#include "game/player/StashType.h"
#include "game/player/TouchLook.h"

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    registry.Enum<ItemID>(ItemIDMembers());
    // The names and numbers repeat the enumerators of StashType by hand, so a size class added
    // there needs its entry here too.
    registry.Enum<StashType>({{"Small", 0}, {"Middle", 1}, {"Big", 2}});
    registry.Enum<BodyPostureType>({{"Standing", 0}, {"Sitting", 1}, {"Lying", 2}});

    registry.Register<Player>("Player");
    registry.Register<Inventory>("Inventory");
    // The namespace is left out of the registered name, so these names share one flat space with
    // the others.
    registry.Register<MyFPSController::FPSController>("FPSController");
    registry.Register<BasicRigidBodyPush>("BasicRigidBodyPush");
    registry.Register<MyFPSController::CustomInputs>("CustomInputs");
    registry.Register<FixedTouchField>("FixedTouchField");
    registry.Register<FixedButton>("FixedButton");
    registry.Register<HUBViewer>("HUBViewer");
    registry.Register<InteractIcon>("InteractIcon");
    registry.Register<TouchLook>("TouchLook");
    registry.Register<CameraFollower>("CameraFollower");
    registry.Register<CharacterInputController>("CharacterInputController");
}
