/*
 * Checks which lights are picked for an object and what a closed portal hides from a camera. Light
 * selection answers with indices into the input vector, so the expected lists depend on the order
 * in which the lights are written down. Both functions fill a container that is reused from case
 * to case, so each call has to replace the earlier result.
 */
#include "engine/render/LightSelection.h"

#include <gtest/gtest.h>

#include "engine/render/PortalCulling.h"

namespace engine {
namespace {

LightData Point(float x, float range = 10.0f) {
    LightData l;
    l.position = {x, 0, 0};
    l.range = range;
    return l;
}

TEST(LightSelectionTest, DirectionalFirstThenNearestWithinRange) {
    LightData sun;
    sun.type = LightType::Directional;
    sun.intensity = 0.5f;
    LightData moon = sun;
    moon.intensity = 0.2f;
    LightData off = Point(0.5f);
    off.intensity = 0.0f;
    LightData otherLayers = Point(0.2f);
    otherLayers.cullingMask = 1u << 3;
    const std::vector<LightData> lights = {Point(6), moon, Point(2), Point(30, 5), sun, off, Point(4), otherLayers};

    struct Case {
        int maxCount;
        float radius;
        std::vector<int> expected;
    };
    // Range is measured to the object's edge: the light at 30 with range 5 is out of reach for
    // radius 0.5, but 30 - 26 = 4 is within 5. The stronger directional light (index 4) precedes
    // the weaker one (index 1).
    const Case cases[] = {
        {8, 0.5f, {4, 1, 2, 6, 0}},      // the far light (30 m, range 5) and the zero/masked ones never count
        {3, 0.5f, {4, 1, 2}},
        {0, 0.5f, {}},
        {8, 26.0f, {4, 1, 2, 6, 0, 3}},  // a big object reaches into the far light's range
    };
    std::vector<int> out;
    for (const Case& c : cases) {
        LightSelection::Select(lights, Vec3(0), c.radius, 0, c.maxCount, out);
        EXPECT_EQ(out, c.expected) << "max " << c.maxCount << " radius " << c.radius;
    }
    // Layer 3 matches the mask of light 7, which at distance 0.2 then comes before light 2 at
    // distance 2.
    LightSelection::Select(lights, Vec3(0), 0.5f, 3, 1, out);
    EXPECT_EQ(out, std::vector<int>{4});
    LightSelection::Select(lights, Vec3(0), 0.5f, 3, 4, out);
    EXPECT_EQ(out, (std::vector<int>{4, 1, 7, 2}));
}

TEST(PortalCullingTest, ClosedPortalHidesItsListFromTheOtherSideOnly) {
    OcclusionPortalData door;
    // The normal points towards the hidden side, here z above 5.
    door.position = {0, 0, 5};
    door.normal = {0, 0, 1};
    door.hides = {1, 2};
    struct Case {
        bool open;
        Vec3 camera;
        size_t hidden;
    };
    const Case cases[] = {
        {false, {0, 0, 0}, 2},   // outside, door closed: the room is hidden
        {true, {0, 0, 0}, 0},    // door open
        {false, {0, 0, 8}, 0},   // inside the room
        {false, {3, 9, 5}, 0},   // exactly in the portal's plane counts as inside
    };
    std::unordered_set<uint64_t> hidden;
    for (const Case& c : cases) {
        door.open = c.open;
        PortalCulling::HiddenFrom({door}, c.camera, hidden);
        EXPECT_EQ(hidden.size(), c.hidden) << "open " << c.open << " camera z " << c.camera.z;
    }
}

}  // namespace
}  // namespace engine
