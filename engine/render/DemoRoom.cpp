/*
 * Builds one fixed test scene in the constructor: materials first, then the room and furniture, a
 * camera, three lights, dust particles and the ambient and fog settings. Add() turns each mesh
 * into an instance in _frame that points at an element of _materials. Nothing is random, so each
 * construction gives the same frame.
 */
#include "engine/render/DemoRoom.h"

#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {

DemoRoom::DemoRoom() {
    // Sized once, before any reference is taken: the instances keep pointers to these elements,
    // and resizing later could move them.
    _materials.resize(8);
    Material& floor = _materials[0];
    floor.color = Color{0.55f, 0.36f, 0.2f, 1};
    floor.pattern = MaterialPattern::Wood;
    Material& wall = _materials[1];
    wall.color = Color{0.55f, 0.5f, 0.42f, 1};
    wall.pattern = MaterialPattern::Wallpaper;
    Material& ceiling = _materials[2];
    ceiling.color = Color{0.7f, 0.7f, 0.68f, 1};
    ceiling.pattern = MaterialPattern::Tiles;
    Material& wood = _materials[3];
    wood.color = Color{0.4f, 0.25f, 0.13f, 1};
    wood.pattern = MaterialPattern::Wood;
    wood.patternScale = 2.0f;
    Material& metal = _materials[4];
    metal.color = Color{0.5f, 0.52f, 0.55f, 1};
    metal.pattern = MaterialPattern::Metal;
    Material& lamp = _materials[5];
    lamp.color = Color{1.0f, 0.9f, 0.6f, 1};
    lamp.emission = Color{1.0f, 0.85f, 0.5f, 1};
    lamp.unlit = true;
    Material& red = _materials[6];
    red.color = Color{0.6f, 0.08f, 0.06f, 1};
    Material& glass = _materials[7];
    glass.color = Color{0.6f, 0.8f, 0.9f, 0.35f};
    glass.smoothness = 0.8f;

    // Room 8 m wide (x), 3 m high, 10 m deep (z), camera near the back wall.
    Add("Box", {0, -0.05f, 3}, {8, 0.1f, 10}, &floor);
    Add("Box", {0, 3.05f, 3}, {8, 0.1f, 10}, &ceiling);
    Add("Box", {-4.05f, 1.5f, 3}, {0.1f, 3, 10}, &wall);
    Add("Box", {4.05f, 1.5f, 3}, {0.1f, 3, 10}, &wall);
    Add("Box", {0, 1.5f, 8.05f}, {8, 3, 0.1f}, &wall);
    Add("Box", {0, 1.5f, -2.05f}, {8, 3, 0.1f}, &wall);
    // A table with four legs, a cabinet, a lamp, a few things lying around.
    Add("Box", {0.5f, 0.78f, 4}, {1.6f, 0.06f, 0.9f}, &wood);
    for (float x : {-0.2f, 1.2f}) {
        // Legs 0.75 high centred at 0.375 reach from the floor to the underside of the table top,
        // 0.78 minus half of 0.06. Their centres sit 0.1 inside the top's edges.
        for (float z : {3.65f, 4.35f}) Add("Box", {x, 0.375f, z}, {0.06f, 0.75f, 0.06f}, &wood);
    }
    Add("Box", {-3.3f, 1.0f, 6.5f}, {1.0f, 2.0f, 0.6f}, &metal);
    Add("Sphere", {0, 2.7f, 4}, {0.3f, 0.3f, 0.3f}, &lamp);
    Add("Cylinder", {0, 2.9f, 4}, {0.02f, 0.1f, 0.02f}, &metal);
    // The 90 degree turn about z lays the capsule on its side.
    Add("Capsule", {2.6f, 0.5f, 5.5f}, {0.5f, 0.5f, 0.5f}, &red, {0, 0, 90});
    Add("Cylinder", {0.9f, 0.93f, 4.1f}, {0.08f, 0.06f, 0.08f}, &glass);
    // The quad hangs 0.01 in front of the end wall's face at z 8, so the two surfaces don't fight
    // over depth.
    Add("Quad", {0, 1.6f, 7.99f}, {1.2f, 0.8f, 1}, &red);

    CameraView camera;
    camera.position = {0, 1.6f, -1.2f};
    camera.rotation = math::FromEuler({8, 0, 0});
    camera.clear = CameraClear::SolidColor;
    camera.background = Color{0.02f, 0.02f, 0.03f, 1};
    camera.farClip = 250.0f;
    _frame.cameras.push_back(camera);

    LightData lampLight;
    lampLight.type = LightType::Point;
    // The light sits 0.2 below the centre of the lamp sphere, which is unlit and so doesn't depend
    // on this light for its own look.
    lampLight.position = {0, 2.5f, 4};
    lampLight.color = Color{1.0f, 0.85f, 0.6f, 1};
    lampLight.intensity = 1.6f;
    lampLight.range = 7.0f;
    LightData moon;
    moon.type = LightType::Directional;
    moon.direction = math::Normalize(Vec3(0.3f, -1.0f, 0.5f));
    moon.color = Color{0.5f, 0.55f, 0.7f, 1};
    moon.intensity = 0.25f;
    LightData flashlight;
    flashlight.type = LightType::Spot;
    // Position and direction come from the camera, so the beam follows the view axis; move the
    // camera above this point and the flashlight goes with it.
    flashlight.position = camera.position;
    flashlight.direction = camera.rotation * math::Forward;
    flashlight.intensity = 1.4f;
    flashlight.range = 12.0f;
    flashlight.spotAngle = 40.0f;
    _frame.lights = {lampLight, moon, flashlight};

    for (int i = 0; i < 40; ++i) {
        float t = static_cast<float>(i);
        ParticleBillboard dust;
        // The index alone spreads the dust around the lamp: x within 1.5 of the middle, y from 1
        // to 2.5, z from 2 to 4. For i = 10, y is 1 + fmod(3.7, 1.5) = 1.7.
        dust.position = {std::sin(t * 1.7f) * 1.5f, 1.0f + std::fmod(t * 0.37f, 1.5f), 3.0f + std::cos(t * 2.3f)};
        dust.size = 0.03f;
        dust.color = Color{1, 0.95f, 0.8f, 0.6f};
        _frame.particles.push_back(dust);
    }

    RenderSettings& rs = _frame.settings;
    rs.ambientSkyColor = Color{0.25f, 0.25f, 0.28f, 1};
    rs.ambientEquatorColor = Color{0.12f, 0.12f, 0.13f, 1};
    rs.ambientGroundColor = Color{0.1f, 0.09f, 0.08f, 1};
    rs.fog = true;
    rs.fogColor = Color{0.05f, 0.05f, 0.06f, 1};
    rs.fogDensity = 0.06f;
}

void DemoRoom::Add(const char* mesh, const Vec3& position, const Vec3& scale, const Material* material,
                   const Vec3& euler) {
    MeshInstance inst;
    inst.mesh = Mesh::Primitive(mesh);
    inst.localToWorld = math::TRS(position, math::FromEuler(euler), scale);
    inst.material = material;
    // Taken before the push, so ids count up from 1 in the order of the calls: the floor gets 1,
    // the table top 7. No instance gets 0.
    inst.id = _frame.instances.size() + 1;
    _frame.instances.push_back(inst);
}

}  // namespace engine
