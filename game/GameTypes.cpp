/*
 * Fills the type registry in two steps: the layer numbers get their names, then each game folder's
 * own function adds its types. The second step has a fixed start, because fields in other folders
 * use enumerations that the player folder registers.
 */
#include "game/GameTypes.h"

#include <utility>

#include "engine/scene/TypeRegistry.h"
#include "game/ads/AdsTypes.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/GameAudioTypes.h"
#include "game/enemy/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/player/Layers.h"
#include "game/player/PlayerTypes.h"
#include "game/settings/SettingsTypes.h"
#include "game/ui/GameUiTypes.h"
#include "game/world/WorldTypes.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
    // Layer names for masks in scene files ("layer": "Door", "_interactLayers": ["Default", "Item"]).
    const std::pair<int, const char*> layers[] = {
        {Layers::Default, "Default"}, {Layers::Interact, "Interact"}, {Layers::Player, "Player"},
        {Layers::Item, "Item"},       {Layers::Enemy, "Enemy"},       {Layers::Pushed, "Pushed"},
        {Layers::Hand, "Hand"},       {Layers::PlaceholderFO, "PlaceholderFO"},
        {Layers::PlayerIgnore, "PlayerIgnore"}, {Layers::Door, "Door"}, {Layers::Trigger, "Trigger"},
    };
    // Each row pairs a layer number with its scene name, so a layer added to Layers also needs a
    // row in the table above to be named here.
    for (const auto& [layer, name] : layers) registry.SetLayerName(layer, name);
    RegisterPlayerTypes(registry);  // first: the enumerations other folders' fields use
    RegisterWorldTypes(registry);
    RegisterGameAudioTypes(registry);
    RegisterEnemyTypes(registry);
    RegisterFlowTypes(registry);
    RegisterSettingsTypes(registry);
    RegisterGameUiTypes(registry);
    RegisterAdsTypes(registry);
    RegisterAnalyticsManagerTypes(registry);
}
