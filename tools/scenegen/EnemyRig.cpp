// The enemy of the level: a tall, hunched figure in a dark coat with arms
// that hang to its knees and a pale, tilted head with glowing eyes.
//
// The root carries everything the Enemy component finds on its own object
// (collider, kinematic body, navigation agent, audio source, animator,
// IKControl). The body is a hierarchy of bones (empty objects the clips of
// EnemyAnimations.cpp turn) with primitive meshes hung on them; bones are
// never scaled so that the meshes under them keep their shape.
//
//   Enemy
//     Hips                 (clips: position and rotation)
//       LegL / LegR        hip joints
//         KneeL / KneeR
//       Spine              leaned forward
//         ArmL / ArmR      shoulders
//           ForearmL / ForearmR
//         Head             at eye height: the sight and door rays start here
//
// The bones' names and rest pose are in EnemyBody.h, shared with the clips.
#include "EnemyBody.h"
#include "Generators.h"

namespace scenegen {

namespace {

// Colours: a near-black coat, dark trousers, grey-green skin, glowing eyes.
const Json kCoat = Color(0.05f, 0.045f, 0.042f);
const Json kCoatDark = Color(0.03f, 0.028f, 0.027f);
const Json kTrousers = Color(0.035f, 0.035f, 0.04f);
const Json kSkin = Color(0.42f, 0.44f, 0.39f);
const Json kMouth = Color(0.08f, 0.02f, 0.02f);
const Json kEyes = Color(1.0f, 0.86f, 0.4f);

// A bone: an unscaled pivot on the Enemy layer, in its rest pose.
Obj Bone(enemy::Bone bone, const std::string& id, V3 position) {
    return Obj(id, enemy::BoneName(bone)).Layer("Enemy").Pos(position).Rot(enemy::kBones[bone].rotation);
}

// A visible part: a primitive mesh hung on a bone (no collider; the root's capsule is the body).
Obj Part(const std::string& name, const std::string& mesh, V3 position, V3 size, const Json& color,
         V3 rotation = {0, 0, 0}) {
    return Obj("", name).Layer("Enemy").Pos(position).Rot(rotation).Scale(size)
        .Add("MeshRenderer", {{"mesh", mesh}, {"color", color}, {"smoothness", 0.05f}});
}

// One leg from the hip joint down: thigh, knee, shin and a long flat foot.
Obj Leg(const std::string& side, float x) {
    const bool left = side == "l";
    return Bone(left ? enemy::LegL : enemy::LegR, "enemy_leg_" + side, {x, -0.04f, 0})
        .Child(Part("Thigh", "Box", {0, -0.25f, 0}, {0.13f, 0.5f, 0.13f}, kTrousers))
        .Child(Bone(left ? enemy::KneeL : enemy::KneeR, "enemy_knee_" + side, {0, -0.5f, 0})
                   .Child(Part("Shin", "Box", {0, -0.24f, 0}, {0.11f, 0.48f, 0.11f}, kTrousers))
                   .Child(Part("Foot", "Box", {0, -0.485f, 0.07f}, {0.11f, 0.05f, 0.27f}, kCoatDark)));
}

// One arm from the shoulder: it hangs a little forward of the leaned spine,
// splayed outward, and its bony hand ends below the knee.
Obj Arm(const std::string& side, float x) {
    const bool left = side == "l";
    return Bone(left ? enemy::ArmL : enemy::ArmR, "enemy_arm_" + side, {x, 0.54f, 0})
        .Child(Part("UpperArm", "Box", {0, -0.3f, 0}, {0.085f, 0.6f, 0.085f}, kCoat))
        .Child(Bone(left ? enemy::ForearmL : enemy::ForearmR, "enemy_forearm_" + side, {0, -0.6f, 0})
                   .Child(Part("Sleeve", "Box", {0, -0.29f, 0}, {0.075f, 0.58f, 0.075f}, kCoat))
                   .Child(Part("Hand", "Box", {0, -0.68f, 0}, {0.09f, 0.2f, 0.035f}, kSkin))
                   .Child(Part("Fingers", "Box", {0, -0.85f, 0.01f}, {0.08f, 0.16f, 0.02f}, kSkin, {-8, 0, 0})));
}

// The head at eye height, its forward the gaze: a long skull in a hood, a
// hanging jaw and two eyes drawn unlit so they glow in the dark.
Obj Head() {
    const Json eye = {{"mesh", "Sphere"}, {"color", kEyes}, {"emission", kEyes}, {"unlit", true}};
    return Bone(enemy::Head, "enemy_head", {0, 0.72f, -0.04f})
        .Child(Part("Skull", "Sphere", {0, 0.04f, -0.03f}, {0.19f, 0.27f, 0.22f}, kSkin))
        .Child(Part("Hood", "Sphere", {0, 0.07f, -0.075f}, {0.25f, 0.32f, 0.25f}, kCoatDark))
        .Child(Part("Jaw", "Box", {0, -0.11f, 0.0f}, {0.12f, 0.09f, 0.1f}, kSkin, {18, 0, 0}))
        .Child(Part("Mouth", "Box", {0, -0.085f, 0.045f}, {0.08f, 0.035f, 0.02f}, kMouth))
        .Child(Obj("", "EyeL").Layer("Enemy").Pos({-0.045f, 0.01f, 0.08f}).Scale({0.05f, 0.035f, 0.04f})
                   .Add("MeshRenderer", eye))
        .Child(Obj("", "EyeR").Layer("Enemy").Pos({0.045f, 0.01f, 0.08f}).Scale({0.05f, 0.035f, 0.04f})
                   .Add("MeshRenderer", eye));
}

Obj Body() {
    Obj spine = Bone(enemy::Spine, "enemy_spine", {0, 0.06f, 0});
    // A narrow waist under a broad, bony chest.
    spine.Child(Part("Waist", "Box", {0, 0.1f, 0}, {0.3f, 0.3f, 0.19f}, kCoat))
        .Child(Part("Chest", "Box", {0, 0.38f, 0}, {0.4f, 0.34f, 0.23f}, kCoat))
        .Child(Part("Shoulders", "Box", {0, 0.55f, -0.01f}, {0.58f, 0.09f, 0.22f}, kCoat))
        // The neck juts forward out of the shoulders; the head hangs on it.
        .Child(Part("Neck", "Box", {0, 0.6f, 0.0f}, {0.09f, 0.16f, 0.09f}, kSkin, {30, 0, 0}))
        .Child(Arm("l", -0.31f))
        .Child(Arm("r", 0.31f))
        .Child(Head());
    return Bone(enemy::Hips, "enemy_hips", enemy::kHipsPosition)
        .Child(Part("Pelvis", "Box", {0, 0, 0}, {0.36f, 0.18f, 0.22f}, kCoat))
        // The coat hangs to below the knees.
        .Child(Part("CoatTail", "Box", {0, -0.3f, -0.02f}, {0.42f, 0.56f, 0.25f}, kCoat))
        .Child(Leg("l", -0.12f))
        .Child(Leg("r", 0.12f))
        .Child(std::move(spine));
}

}  // namespace

Obj BuildEnemy(Context&, const HouseLinks& links) {
    Json wayPoints = Json::array();
    for (const std::string& id : links.waypointIds) wayPoints.push_back(Ref(id));

    Obj enemy(ids::Enemy, "Enemy");
    enemy.Layer("Enemy").Pos(links.enemySpawn).Rot({0, links.enemySpawnYaw, 0});
    // Door triggers recognise the enemy by this collider, so it sits on the Enemy object.
    enemy.Add("CapsuleCollider", {{"radius", 0.3f}, {"height", 2.0f}, {"center", Json::array({0, 1, 0})}})
        .Add("Rigidbody", {{"isKinematic", true}, {"useGravity", false}})
        // The difficulty replaces the speed when the enemy starts.
        .Add("NavMeshAgent", {{"speed", 2.0f},
                              {"acceleration", 10.0f},
                              {"angularSpeed", 360.0f},
                              {"stoppingDistance", 0.5f},
                              {"autoBraking", true}})
        .Add("AudioSource", {{"spatialBlend", 1.0f},
                             {"volume", 1.0f},
                             {"minDistance", 2.0f},
                             {"maxDistance", 20.0f},
                             {"outputAudioMixerGroup", "SFX"}})
        .Add("Animator", {{"controller", "enemy"}, {"headBone", Ref("enemy_head")}})
        .Add("IKControl")
        .Add("Enemy", {{"_head", Ref("enemy_head")},
                       {"_searchLayers", Json::array({"Default", "Door", "Interact", "Player"})},
                       {"doorsLayer", Json::array({"Door"})},
                       {"walkSpeed", 2.0f},
                       {"_seeingDistance", 20.0f},
                       // A cone of 120 degrees around the gaze, measured from the feet.
                       {"enemyFOV", Json::array({0, 60})},
                       {"closeDistance", 4.0f},
                       {"_catchDistance", 1.8f},
                       {"lostTime", 4.0f},
                       {"patrolTime", 4.0f},
                       // Entry 0 is never played: the first clip is listed twice.
                       {"footSteps", Json::array({"footstep_1", "footstep_1", "footstep_2", "footstep_3",
                                                  "footstep_4"})},
                       {"catchSound", "catch"},
                       {"hitSound", "hit"},
                       {"_wayPoints", wayPoints},
                       {"_wayPointWaitTime", 4.0f},
                       {"playerLookSpeed", 220.0f}});
    enemy.Child(Body());
    return enemy;
}

}  // namespace scenegen
