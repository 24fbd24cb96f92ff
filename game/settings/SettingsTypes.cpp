#include "game/settings/SettingsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/settings/Settings.h"

void RegisterSettingsTypes(engine::TypeRegistry& registry) { registry.Register<Settings>("Settings"); }
