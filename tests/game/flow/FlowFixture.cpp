/*
 * Builds the world the flow tests run in: New makes deferred objects that references can find by
 * name, and Wake completes the queued roots, leaving the time between for setting fields.
 */
#include "tests/game/flow/FlowFixture.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameControll.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"

namespace flowtest {

engine::Json Ref(const std::string& name) { return engine::Json{{"ref", name}}; }

FlowWorld::FlowWorld() {
    engine::Log::SetEchoToStderr(false);
    gametest::StartAnalyticsInMemory();
    static int worlds = 0;
    const std::filesystem::path data = gametest::TestDataDirectory() / ("flow-" + std::to_string(++worlds));
    // The counter starts again at flow-1 in each process, so files left by an earlier run could
    // otherwise be picked up.
    std::filesystem::remove_all(data);
    services = runtime.AddModule<engine::Services>(data, std::filesystem::path());
    tweens = runtime.AddModule<engine::TweenManager>();
}

engine::SceneObject* FlowWorld::New(const std::string& name, engine::SceneObject* parent) {
    engine::SceneObject* o = runtime.CreateObjectDeferred(name, parent);
    fields.Name(*o);
    // Only roots are queued; a child added under an already woken root is not completed by Wake.
    if (!parent) _pending.push_back(o);
    return o;
}

void FlowWorld::Wake() {
    for (engine::SceneObject* o : _pending) runtime.CompleteCreation(*o);
    _pending.clear();
}

}  // namespace flowtest
