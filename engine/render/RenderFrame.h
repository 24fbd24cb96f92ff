// RenderFrame: the plain description of one 3D frame handed to the
// RenderServer: cameras, lights, mesh instances, billboard particles,
// occlusion portals and the scene's render settings. The Renderer module
// fills it from live components each frame; tests and tools fill it by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Mesh;

// What a camera does to its viewport before drawing.
enum class CameraClear {
    Skybox,      // the RenderSettings sky gradient, depth cleared
    SolidColor,  // `background`, depth cleared
    DepthOnly,   // keeps the colour of cameras drawn before (a hand/overlay camera)
    Nothing,
};

struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along rotation * +Z
    float fieldOfView = 60.0f;              // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    CameraClear clear = CameraClear::Skybox;
    Color background{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: layer n is drawn
    float depth = 0.0f;                  // cameras draw in ascending depth
};

enum class LightType { Directional, Point, Spot };

struct LightData {
    LightType type = LightType::Point;
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // where it shines (directional, spot)
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // metres; no light beyond it (point, spot)
    float spotAngle = 30.0f;  // full cone angle in degrees (spot)
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers it lights

    bool operator==(const LightData&) const = default;
};

struct MeshInstance {
    const Mesh* mesh = nullptr;
    Mat4 localToWorld{1.0f};
    const Material* material = nullptr;  // null draws the default grey
    int layer = 0;
    uint64_t id = 0;  // matched against OcclusionPortalData::hides
    // Stands where it is for the whole level: the front end may merge it with
    // others (StaticBatches), checking every frame that it has not changed.
    bool isStatic = false;
};

struct ParticleBillboard {
    Vec3 position{0.0f};
    float size = 0.1f;  // metres, edge length
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int layer = 0;
};

// A closed portal hides the instances listed in `hides` from every camera that
// is on the other side of it: the hidden instances are on the side its
// `normal` points to, and a camera with dot(camera - position, normal) < 0 is
// outside that room and cannot see them while the portal (a door) is closed.
// An open portal, or a camera on the hidden side, hides nothing.
struct OcclusionPortalData {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 0.0f, 1.0f};
    bool open = true;
    std::vector<uint64_t> hides;
};

struct RenderFrame {
    std::vector<CameraView> cameras;
    std::vector<LightData> lights;
    std::vector<MeshInstance> instances;
    std::vector<ParticleBillboard> particles;
    std::vector<OcclusionPortalData> portals;
    RenderSettings settings;
    // The player's brightness: the 3D view's colours are multiplied by it
    // (0.5..2) in the output, before the overlay (which it leaves alone).
    float exposure = 1.0f;
};

}  // namespace engine
