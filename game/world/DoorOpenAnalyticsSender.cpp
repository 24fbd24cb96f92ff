/*
 * Polls one door each frame and, once it is open, logs the event, stores a preference under the
 * same key and destroys itself.
 */
#include "game/world/DoorOpenAnalyticsSender.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/analytics/Analytics.h"
#include "game/world/Door.h"

void DoorOpenAnalyticsSender::Reflect(engine::TypeBuilder<DoorOpenAnalyticsSender>& t) {
    t.Field("_door", &DoorOpenAnalyticsSender::_door);
}

// Already sent on this device: nothing to watch.
void DoorOpenAnalyticsSender::Start() {
    if (engine::Services::Of(GetRuntime()).Prefs().HasKey(Key)) GetRuntime().Destroy(this);
}

void DoorOpenAnalyticsSender::Update() {
    if (!_door || !_door->IsOpen()) return;
    Analytics::LogEvent(Key);
    engine::Log::Info(Key);
    // Start looks only for the key's presence, so writing it here is what prevents a repeat on a
    // later run.
    engine::Services::Of(GetRuntime()).Prefs().SetInt(Key, 1);
    GetRuntime().Destroy(this);
}
