/*
 * Registers the component of the settings screen and five others from the same folder with one
 * registry, each under a string spelled exactly like its class name; for Settings that is also the
 * string TypeName() returns.
 */
#include "game/settings/SettingsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/settings/ControlsScreen.h"
#include "game/settings/DevSettings.h"
#include "game/settings/DynamicResolutionOld.h"
#include "game/settings/PlatformGameObjectsActivator.h"
#include "game/settings/SafeArea.h"
#include "game/settings/Settings.h"

void RegisterSettingsTypes(engine::TypeRegistry& registry) {
    registry.Register<Settings>("Settings");
    registry.Register<ControlsScreen>("ControlsScreen");
    registry.Register<DynamicResolutionOld>("DynamicResolutionOld");
    registry.Register<DevSettings>("DevSettings");
    registry.Register<SafeArea>("SafeArea");
    registry.Register<PlatformGameObjectsActivator>("PlatformGameObjectsActivator");
}
