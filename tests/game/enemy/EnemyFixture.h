// The player's level with the enemy in it, built the way a scene load builds
// it and baked into a navmesh before the enemy wakes:
//
//        z
//        ^   room B (z > 7)
//   7    |  ==========Wall==========   [door gap x 5..7]   ===EastWall===
//        |   room A (z < 6)
//        |   wardrobe (Standing) at (-8, 0, 0), chest (Sitting) at (-8, 0, -4),
//        |   bed (Lying) at (-8, 0, -8); each with its enemy pose 1.5 east of it
//        |   and its way out 1.5 north of it
//        |   waypoints W0 (8, 0, -8), W1 (8, 0, 3), W2 (0, 0, -12)
//        +-----------------------------------------------------------> x
//
// The player stands at the origin facing +z (PlayerFixture). The enemy starts
// in room B at (0, 0, 12) facing +z and wakes in BuildLevel(), once the
// navmesh exists; Place() puts it somewhere with a heading. Its animator plays a small graph with one attack
// state per "HitID" ("Attack0", "Attack1", "Attack2"), entered by "HitPlayer".
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/IKControl.h"
#include "tests/game/fixtures/PlayerFixture.h"

namespace gametest {

constexpr int kEnemyLayer = 11;
constexpr float kStep = 0.02f;

class EnemyFixture : public PlayerFixture {
public:
    EnemyFixture();

    // Wakes the level, bakes the navmesh, then wakes the enemy (its Start runs in the next frame).
    void BuildLevel();

    // Puts the enemy at `position` facing along `yaw` degrees (0 = +z, 90 = +x).
    void Place(const engine::Vec3& position, float yaw);
    // Puts the player at `position` facing along `yaw`, with a level view.
    void PlacePlayer(const engine::Vec3& position, float yaw);
    // Runs whole frames until `seconds` of game time have passed.
    void Run(float seconds);
    // Runs frames until `done` holds or `seconds` pass; returns whether it held.
    template <typename F> bool RunUntil(F done, float seconds) {
        const int frames = static_cast<int>(seconds / kFrame) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Enters or leaves `place` as the player's interaction does.
    void HideIn(HidePlace* place);

    // Raises the same noise a dropped object does.
    static void Noise(const engine::Vec3& at);

    engine::SceneObject* NewRoot(const std::string& name);
    engine::SceneObject* NewChild(const std::string& name, engine::SceneObject* parent);

    engine::SceneObject* enemyObject = nullptr;
    Enemy* enemy = nullptr;
    IKControl* ik = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::SceneTransform* head = nullptr;
    std::vector<engine::SceneTransform*> wayPoints;
    HidePlace* wardrobe = nullptr;
    HidePlace* chest = nullptr;
    HidePlace* bed = nullptr;
    engine::ClipPlayer* bloodScreen = nullptr;
    engine::SceneObject* partition = nullptr;  // a low wall the tests can put between the two

private:
    std::vector<engine::SceneObject*> _roots;
};

}  // namespace gametest
