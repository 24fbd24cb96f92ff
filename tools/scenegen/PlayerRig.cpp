// The player: a human-scale capsule (1.8 m, radius 0.3) standing on its
// origin, with the view pivot at eye height and, under the eye camera, the
// hand camera that draws the carried item over the walls, the hand anchor and
// the flashlight that dark mode lights.
//
//   Player (layer Player): CharacterController, Player, Inventory,
//                          FPSController, BasicRigidBodyPush
//     CameraTarget         pitch pivot at 1.6 m
//       EyeCamera          Camera (everything but Hand), AudioListener
//         HandCamera       Camera on top, depth only, Hand layer only
//         Hand             the anchor carried items fly to
//         FlashLight       Spot light, inactive until dark mode switches it on
#include "Generators.h"

namespace scenegen {

namespace {

constexpr float kHeight = 1.8f;
constexpr float kRadius = 0.3f;
constexpr float kEyeHeight = 1.6f;

// Every named layer but Hand (the hand camera's) and Trigger (never drawn).
Json WorldLayers() {
    return Json::array({"Default", "Interact", "Player", "Item", "Enemy", "Pushed", "PlaceholderFO",
                        "PlayerIgnore", "Door"});
}

}  // namespace

Obj BuildPlayer(Context&, const HouseLinks& links) {
    Obj flashLight("player_flashlight", "FlashLight");
    flashLight.Pos({0.05f, -0.08f, 0.0f})
        .Active(false)
        .Add("Light", {{"type", "Spot"},
                       {"color", Color(1.0f, 0.93f, 0.8f)},
                       {"intensity", 1.6f},
                       {"range", 14.0f},
                       {"spotAngle", 55.0f}});

    Obj hand("player_hand", "Hand");
    hand.Pos({0.08f, -0.14f, 0.5f});

    Obj handCamera("player_hand_camera", "HandCamera");
    handCamera.Add("Camera", {{"fieldOfView", 60.0f},
                              {"nearClipPlane", 0.01f},
                              {"farClipPlane", 5.0f},
                              {"clearFlags", "DepthOnly"},
                              {"cullingMask", Json::array({"Hand"})},
                              {"depth", 1.0f}});

    Obj eyeCamera(ids::PlayerEyeCamera, "EyeCamera");
    eyeCamera
        .Add("Camera", {{"fieldOfView", 60.0f},
                        {"nearClipPlane", 0.05f},
                        {"farClipPlane", 250.0f},
                        {"clearFlags", "SolidColor"},
                        {"backgroundColor", Color(0.01f, 0.01f, 0.015f)},
                        {"cullingMask", WorldLayers()},
                        {"depth", 0.0f}})
        .Add("AudioListener")
        .Child(std::move(handCamera))
        .Child(std::move(hand))
        .Child(std::move(flashLight));

    Obj pivot("player_camera_target", "CameraTarget");
    pivot.Pos({0.0f, kEyeHeight, 0.0f}).Child(std::move(eyeCamera));

    Obj player(ids::Player, "Player");
    player.Layer("Player")
        .Pos(links.playerSpawn)
        .Rot({0.0f, links.playerSpawnYaw, 0.0f})
        .Add("CharacterController", {{"height", kHeight},
                                     {"radius", kRadius},
                                     {"center", Json::array({0.0f, kHeight * 0.5f, 0.0f})},
                                     {"stepOffset", 0.3f},
                                     {"slopeLimit", 45.0f}})
        .Add("Player", {{"_flashLight", Ref("player_flashlight")},
                        {"_cameraTarget", Ref("player_camera_target")},
                        {"_playerEyesCamera", Ref(ids::PlayerEyeCamera)},
                        {"_interactDistance", 2.0f},
                        // Walls occlude the probe; the carried item and used handlers never catch it.
                        {"_interactLayers", Json::array({"Default", "Interact", "Item", "Door"})},
                        // The enemy notices a moving player right behind it.
                        {"playerMoving", true}})
        .Add("Inventory", {{"_hand", Ref("player_hand")}})
        .Add("FPSController", {{"_moveSpeed", 4.0f},
                               {"_crouchSpeed", 1.5f},
                               {"_rotationSpeed", 1.0f},
                               {"_crouchHeight", 1.1f},
                               // The test sphere sits inside the capsule's foot and reaches 8 cm below it.
                               {"_groundedOffset", -0.2f},
                               {"_groundedRadius", 0.28f},
                               {"_groundLayers", Json::array({"Default"})},
                               {"_topClamp", 85.0f},
                               {"_bottomClamp", -85.0f}})
        .Add("BasicRigidBodyPush", {{"_pushLayers", Json::array({"Item", "Pushed"})},
                                    {"_canPush", true},
                                    {"_pushPower", 1.1f}})
        .Child(std::move(pivot));
    return player;
}

}  // namespace scenegen
