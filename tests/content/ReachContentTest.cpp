// Everything the player must take or use can be reached as a player reaches
// it: for the level as generated with several seeds, a ring of standing
// points round every item lying in the house and every locked handler, at
// the player's eye height; from each point that is on the navmesh, within
// the probe's reach and with a clear line to the thing, the interaction probe
// (the player's own sphere cast, its layers and length) must find it. A body
// over an item that the eye sees past but the probe does not (or the other
// way round) shows here as a point from which the button never comes up.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/IInteractable.h"
#include "game/player/Player.h"
#include "game/world/Item.h"
#include "game/world/ItemHandler.h"
#include "tests/content/LevelHost.h"

namespace {

using engine::Vec3;

class Level : public contenttest::LevelHost {
public:
    explicit Level(uint32_t seed)
        : LevelHost("reach", "scenes/level.json", [seed](LevelHost&) { engine::Random::Seed(seed); }) {
        Frame(2);
    }
};

// The centre of the first box collider of a thing (its own or a child's).
bool AimPoint(engine::SceneObject& o, Vec3& out) {
    auto* box = o.GetComponentInChildren<engine::BoxCollider>();
    if (!box) return false;
    out = box->Transform().Position() + box->Transform().Rotation() * box->center;
    return true;
}

bool Within(const engine::SceneObject* hit, const engine::SceneObject& thing) {
    for (const engine::SceneObject* o = hit; o; o = o->Parent())
        if (o == &thing) return true;
    return false;
}

TEST(ReachContent, EveryItemAndHandlerIsFoundByTheProbeFromAroundIt) {
    for (uint32_t seed : {1u, 7u, 19u}) {
        Level level(seed);
        ASSERT_TRUE(level.loaded) << "seed " << seed;
        Player* player = Player::Instance.Get();
        ASSERT_NE(player, nullptr);
        engine::NavigationWorld& nav = engine::NavigationWorld::Of(level.host.Runtime());
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(level.host.Runtime());
        ASSERT_NE(nav.Mesh(), nullptr);
        nav.Mesh()->OpenAllGates();
        const uint32_t probeMask = player->InteractLayers();
        const float reach = player->InteractDistance();
        // What the eye cannot see through: the probe's layers and the loose bodies.
        const uint32_t sightMask = probeMask | (1u << 12);
        const uint32_t solidMask = (1u << 0) | (1u << 8) | (1u << 16);  // Default, Interact, Door

        std::vector<engine::SceneObject*> things;
        engine::SceneObject* world = level.Object("house_world");
        ASSERT_NE(world, nullptr);
        for (Item* item : world->GetComponentsInChildren<Item>(false)) things.push_back(&item->Owner());
        for (ItemHandler* h : world->GetComponentsInChildren<ItemHandler>(false))
            if (h->IsLocked()) things.push_back(&h->Owner());
        ASSERT_GT(things.size(), 30u) << "seed " << seed;

        int checked = 0;
        for (engine::SceneObject* thing : things) {
            Vec3 aim;
            if (!AimPoint(*thing, aim)) continue;
            const float floor = aim.y < -0.5f ? -3.0f : aim.y < 2.9f ? 0.0f : 3.0f;
            std::ostringstream misses;
            int seen = 0;
            for (float radius : {0.6f, 1.0f, 1.4f}) {
                for (int k = 0; k < 16; ++k) {
                    const float a = float(k) * 6.2831853f / 16.0f;
                    const Vec3 at(aim.x + radius * std::cos(a), floor, aim.z + radius * std::sin(a));
                    engine::NavMeshHit stand;
                    if (!nav.SamplePosition(at, 0.25f, &stand)) continue;
                    if (glm::distance(glm::vec2(stand.position.x, stand.position.z), glm::vec2(at.x, at.z)) > 0.15f)
                        continue;  // no floor to stand on right there
                    const Vec3 eye(stand.position.x, floor + 1.68f, stand.position.z);
                    // Not inside a closed door's leaf (the navmesh runs through doorways).
                    if (physics.CheckSphere(Vec3(eye.x, floor + 1.0f, eye.z), 0.25f, solidMask,
                                            engine::QueryTriggerInteraction::Ignore))
                        continue;
                    const Vec3 to = aim - eye;
                    const float length = glm::length(to);
                    if (length > reach - 0.1f) continue;
                    engine::RaycastHit sight;
                    if (!physics.Raycast(eye, to, length + 0.5f, sightMask, engine::QueryTriggerInteraction::Ignore,
                                         &sight) ||
                        !Within(sight.Object(), *thing))
                        continue;  // something stands between: no clear line
                    ++seen;
                    engine::RaycastHit probe;
                    const bool hit = physics.SphereCast(eye, 0.03f, glm::normalize(to), reach, probeMask,
                                                        engine::QueryTriggerInteraction::UseGlobal, &probe);
                    IInteractable* found = hit && probe.Object() ? probe.Object()->GetComponent<IInteractable>() : nullptr;
                    if (!found || !Within(probe.Object(), *thing))
                        misses << " (" << eye.x << ", " << eye.z << ") hits "
                               << (hit && probe.Object() ? probe.Object()->Path() : std::string("nothing")) << ";";
                }
            }
            if (seen > 0) ++checked;
            EXPECT_EQ(misses.str(), "") << "seed " << seed << ": " << thing->Path() << " at (" << aim.x << ", "
                                        << aim.y << ", " << aim.z << ") is not found by the probe from"
                                        << misses.str();
        }
        EXPECT_GT(checked, 25) << "seed " << seed << ": too few things seen from any point";
    }
}

}  // namespace
