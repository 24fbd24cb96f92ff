/*
 * Extends the player's level with an enemy, three hide places, waypoints and a blood overlay, for
 * tests that drive them frame by frame. The constructor only describes the scene: objects are
 * created deferred, and their fields refer to each other by name through JSON. BuildLevel() then
 * completes the roots, builds the level, bakes the navmesh and only after that activates the
 * enemy. Once it has run, tests set up a situation with the placing, hiding and noise helpers and
 * let game time pass with Run() or RunUntil().
 */
#include "tests/game/enemy/EnemyFixture.h"

#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemy/EnemyTypes.h"
#include "game/world/EnemyCaller.h"

namespace gametest {

using engine::Json;
using engine::SceneObject;
using engine::Vec3;

namespace {

Json Ref(const std::string& name) { return Json{{"ref", name}}; }

// Idle and Walk by "Magnitude" (a footfall event every half second of
// walking), and one attack per "HitID" entered by "HitPlayer", its blow at 0.5 s.
Json EnemyGraph() {
    // Both comparisons are strict, so a Magnitude of exactly 0.1 triggers neither transition and
    // the current state stays.
    Json transitions = Json::array(
        {{{"from", "Idle"}, {"to", "Walk"},
          {"conditions", Json::array({{{"parameter", "Magnitude"}, {"mode", "Greater"}, {"threshold", 0.1}}})}},
         {{"from", "Walk"}, {"to", "Idle"},
          {"conditions", Json::array({{{"parameter", "Magnitude"}, {"mode", "Less"}, {"threshold", 0.1}}})}}});
    Json states = Json::array({{{"name", "Idle"}}, {{"name", "Walk"}, {"clip", "enemy_walk"}}});
    // Each attack needs the trigger and its own number together: "HitPlayer" with "HitID" 2 enters
    // Attack2. All three states share one clip, so the blow falls at the same time in each.
    for (int id = 0; id < 3; ++id) {
        const std::string attack = "Attack" + std::to_string(id);
        states.push_back({{"name", attack}, {"clip", "enemy_attack"}});
        transitions.push_back({{"from", "Any"},
                               {"to", attack},
                               {"conditions",
                                Json::array({{{"parameter", "HitPlayer"}, {"mode", "If"}},
                                             {{"parameter", "HitID"}, {"mode", "Equals"}, {"threshold", id}}})}});
    }
    const Json graph = {
        {"name", "enemy"},
        {"parameters", Json::array({{{"name", "Magnitude"}, {"type", "float"}},
                                    {{"name", "Patrol"}, {"type", "bool"}},
                                    {{"name", "HitID"}, {"type", "int"}},
                                    {{"name", "HitPlayer"}, {"type", "trigger"}}})},
        {"defaultState", "Idle"},
        {"ikPass", true},
        {"clips", Json::array({{{"name", "enemy_walk"},
                                {"length", 0.5},
                                {"loop", true},
                                {"events", Json::array({{{"time", 0.25}, {"method", "FootStepPlay"}}})}},
                               {{"name", "enemy_attack"},
                                {"length", 1.0},
                                {"events", Json::array({{{"time", 0.5}, {"method", "PlayAnimationSound"}}})}}})},
        {"states", states},
        {"transitions", transitions}};
    return graph;
}

}  // namespace

// The name is registered so that Ref(name) can find the object, which calls for distinct names.
// The root is also remembered, because BuildLevel() has to complete its creation.
SceneObject* EnemyFixture::NewRoot(const std::string& name) {
    SceneObject* o = runtime.CreateObjectDeferred(name);
    fields.Name(*o);
    _roots.push_back(o);
    return o;
}

// Registered by name like a root, but not added to _roots: BuildLevel() calls CompleteCreation on
// roots only.
SceneObject* EnemyFixture::NewChild(const std::string& name, SceneObject* parent) {
    SceneObject* o = runtime.CreateObjectDeferred(name, parent);
    fields.Name(*o);
    return o;
}

EnemyFixture::EnemyFixture() : PlayerFixture(false) {
    RegisterEnemyTypes(fields.Registry());
    auto* animation = runtime.AddModule<engine::AnimationSystem>(&fields.Registry(), "/nonexistent");
    // A fixed seed makes random choices repeat from run to run.
    engine::Random::Seed(7);

    // Room B behind the fixture's wall, reached through a gap east of it.
    Box("EastWall", {9.5f, 1.5f, 6.5f}, {5.0f, 3.0f, 1.0f});
    // Kept inactive and far outside both rooms, so it blocks nothing until a test moves it between
    // enemy and player and activates it.
    partition = Box("Partition", {30.0f, 1.5f, 30.0f}, {4.0f, 3.0f, 0.2f});
    partition->SetActive(false);

    // Hide places along the west side, the enemy's pose 1.5 east of each, facing west.
    auto hidePlace = [this](const std::string& name, float z, BodyPostureType posture, int animation) {
        // For the chest, z = -4 puts the way out at (-8, 0, -2.5) and the enemy's pose at (-6.5,
        // 0, -4). The yaw of -90 set below turns the enemy towards -x, to the hide place.
        HidePlace* place = MakeHidePlace(name, {-8.0f, 0.5f, z}, posture, {-8.0f, 0.0f, z}, {-8.0f, 0.0f, z + 1.5f});
        SceneObject* stand = NewChild(name + "EnemyPosition", &place->Owner());
        stand->Transform().SetPosition({-6.5f, 0.0f, z});
        stand->Transform().SetRotation(engine::math::FromEuler({0.0f, -90.0f, 0.0f}));
        Set(*place, "enemyPosition", Ref(name + "EnemyPosition"));
        Set(*place, "enemyAnimationState", animation);
        return place;
    };
    wardrobe = hidePlace("Wardrobe", 0.0f, BodyPostureType::Standing, 0);
    chest = hidePlace("Chest", -4.0f, BodyPostureType::Sitting, 0);
    bed = hidePlace("Bed", -8.0f, BodyPostureType::Lying, 2);

    SceneObject* markers = NewRoot("WayPoints");
    const Vec3 points[] = {{8.0f, 0.0f, -8.0f}, {8.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -12.0f}};
    Json wayPointRefs = Json::array();
    // Pointers and references are filled in the same order, so wayPoints[i] is the object behind
    // entry i of the enemy's "_wayPoints".
    for (int i = 0; i < 3; ++i) {
        SceneObject* w = NewChild("W" + std::to_string(i), markers);
        w->Transform().SetPosition(points[i]);
        wayPoints.push_back(&w->Transform());
        wayPointRefs.push_back(Ref(w->Name()));
    }

    // The enemy: collider and kinematic body on the object that carries Enemy.
    enemyObject = NewRoot("Enemy");
    enemyObject->SetLayer(kEnemyLayer);
    // Inactive from the start, so that completing the roots does not wake the enemy before there
    // is a navmesh for its agent.
    enemyObject->SetActive(false);
    // It wakes in room B, looking away from the wall.
    enemyObject->Transform().SetPosition({0.0f, 0.0f, 12.0f});
    SceneObject* headObject = NewChild("Head", enemyObject);
    headObject->Transform().SetLocalPosition({0.0f, 1.7f, 0.0f});
    head = &headObject->Transform();
    auto* capsule = enemyObject->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 2.0f;
    // Half the height, so the capsule reaches from 0 to 2 above the object's origin, which lies at
    // the feet.
    capsule->center = {0.0f, 1.0f, 0.0f};
    enemyObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
    agent = enemyObject->AddComponent<engine::NavMeshAgent>();
    agent->SetStoppingDistance(0.5f);
    agent->SetAcceleration(50.0f);
    agent->SetAngularSpeed(720.0f);
    animator = enemyObject->AddComponent<engine::Animator>();
    // The controller is looked up by the "name" inside the graph, so that and animator->controller
    // must both stay "enemy".
    EXPECT_TRUE(animation->AddControllerJson(EnemyGraph().dump(), "enemy test graph"));
    animator->controller = "enemy";
    animator->headBone = head;
    audio = enemyObject->AddComponent<engine::AudioSource>();
    ik = enemyObject->AddComponent<IKControl>();
    enemy = enemyObject->AddComponent<Enemy>();
    Set(*enemy, "_head", Ref("Head"));
    Set(*enemy, "_searchLayers", Json::array({Layers::Default, Layers::Interact, kPlayerLayer}));
    Set(*enemy, "doorsLayer", Json::array({Layers::Interact}));
    Set(*enemy, "enemyFOV", Json::array({0.0f, 60.0f}));
    Set(*enemy, "_wayPoints", wayPointRefs);

    SceneObject* enemySpawn = NewRoot("EnemySpawn");
    // The same point as the enemy's starting position above; change both together.
    enemySpawn->Transform().SetPosition({0.0f, 0.0f, 12.0f});
    Set(*levelLogic, "_enemy", Ref("Enemy"));
    Set(*levelLogic, "_enemySpawnPoint", Ref("EnemySpawn"));

    // The level's blood overlay, faded at the enemy's blow.
    auto fade = std::make_shared<engine::AnimationClip>();
    // The clip's name, the player's clip list and "bloodFadeAnimName" must all carry this same
    // string.
    fade->name = "blood_fade";
    animation->AddClip(fade);
    bloodScreen = NewRoot("BloodScreen")->AddComponent<engine::ClipPlayer>();
    bloodScreen->clips = {"blood_fade"};
    Set(*levelLogic, "bloodScreen", Ref("BloodScreen"));
    Set(*levelLogic, "bloodFadeAnimName", "blood_fade");
}

void EnemyFixture::BuildLevel() {
    // Roots are completed in creation order, and before Build(), since the constructor left them
    // deferred.
    for (SceneObject* root : _roots) runtime.CompleteCreation(*root);
    Build();
    // Walls are obstacles; the hide places, the player and the enemy are not part of the mesh.
    ASSERT_TRUE(engine::NavigationWorld::Of(runtime).BakeFromScene(runtime, engine::LayerMask::Of(Layers::Default)));
    // Activated only after the bake. If the bake fails, ASSERT_TRUE leaves just this function: the
    // enemy stays inactive while the calling test goes on.
    enemyObject->SetActive(true);
    Frame();
}

void EnemyFixture::Place(const Vec3& position, float yaw) {
    const bool live = agent->Enabled();
    // The agent is off while the transform jumps and starts again from the new pose. One that was
    // already off stays off.
    if (live) agent->SetEnabled(false);
    enemyObject->Transform().SetPositionAndRotation(position, engine::math::FromEuler({0.0f, yaw, 0.0f}));
    if (live) agent->SetEnabled(true);
}

void EnemyFixture::PlacePlayer(const Vec3& position, float yaw) {
    // Like Place(), this runs no frame, so the level reacts only once the test runs one.
    playerObject->Transform().SetPositionAndRotation(position, engine::math::FromEuler({0.0f, yaw, 0.0f}));
}

// Adding 0.5 rounds to the nearest frame: a quotient of 29.9999 gives 30 frames, where plain
// truncation would lose one. Less than half a frame runs none.
void EnemyFixture::Run(float seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5f)); }

// The same call the player's interaction makes on a hide place he aims at.
void EnemyFixture::HideIn(HidePlace* place) {
    place->Interact();
    // One frame lets the level take up the interaction before the test looks at it.
    Frame();
}

// Runs no frame, so a test that expects the enemy to move has to run some afterwards.
void EnemyFixture::Noise(const Vec3& at) { EnemyCaller::CallEnemy(at); }

}  // namespace gametest
