/*
 * Switches off collisions between the listed layer pairs while the component is enabled and puts
 * the earlier settings back when it is disabled. The saved list links the two: OnEnable fills it
 * and OnDisable replays it.
 */
#include "engine/physics/PhysicsLayerSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void PhysicsLayerSettings::Reflect(TypeBuilder<PhysicsLayerSettings>& t) {
    t.Field("ignoredPairs", &PhysicsLayerSettings::ignoredPairs);
}

void PhysicsLayerSettings::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::Of(GetRuntime());
    _saved.clear();
    for (const Vec2& pair : ignoredPairs) {
        // Layer numbers arrive as floats; rounding turns 12.9999 into 13, where a plain cast would
        // give 12.
        const int a = static_cast<int>(std::lround(pair.x));
        const int b = static_cast<int>(std::lround(pair.y));
        if (a < 0 || a > 31 || b < 0 || b > 31) {
            Log::Error("PhysicsLayerSettings: layer pair (" + std::to_string(a) + ", " + std::to_string(b) +
                       ") is outside 0..31");
            continue;
        }
        // Read before the change below. With [13, 0] listed twice, the first entry saves the
        // original true and the second saves false.
        _saved.push_back({a, b, world.LayersCollide(a, b)});
        world.SetLayerCollision(a, b, false);
    }
}

void PhysicsLayerSettings::OnDisable() {
    PhysicsWorld& world = PhysicsWorld::Of(GetRuntime());
    // Undone in reverse so a pair listed twice ends with its original value.
    for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) world.SetLayerCollision(it->a, it->b, it->collided);
    _saved.clear();
}

}  // namespace engine
