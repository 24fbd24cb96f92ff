#include "game/GameTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/GameAudioTypes.h"
#include "game/enemy/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/settings/SettingsTypes.h"
#include "game/ui/GameUiTypes.h"
#include "game/world/WorldTypes.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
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
