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

// A long thin wall (20 x 3 x 0.2 m along X) has a bounding sphere 10 m
// across, which reaches lights the wall itself does not.
TEST(LightSelectionTest, ForABoxByTheBoxsReachAndContribution) {
    const Vec3 lo(-10, 0, -0.1f), hi(10, 3, 0.1f);
    LightData beside = Point(0, 2);  // 1 m in front of the wall's middle
    beside.position = {0, 1, 1};
    LightData above = Point(8, 2);  // 5 m over the wall: inside the sphere's reach only
    above.position = {8, 8, 0};
    LightData dim = Point(11.5f, 2);  // 1.5 m past the end, in range, adding under MinContribution
    dim.intensity = 0.004f;
    LightData bright = dim;
    bright.intensity = 1.0f;
    LightData sun;
    sun.type = LightType::Directional;
    const std::vector<LightData> lights = {above, dim, bright, beside, sun};

    struct Case {
        int maxCount;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {8, {4, 3, 2}},  // the sun, then nearest the wall's centre first
        {2, {4, 3}},
        {0, {}},
    };
    std::vector<int> out;
    for (const Case& c : cases) {
        LightSelection::SelectForBox(lights, lo, hi, 0, c.maxCount, out);
        EXPECT_EQ(out, c.expected) << "max " << c.maxCount;
    }
    LightSelection::Select(lights, (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f, 0, 8, out);
    EXPECT_EQ(out, (std::vector<int>{4, 3, 0, 1, 2}));
}

// A spot 2 m over a 1 m cube lights it shining down, not shining up or
// sideways, and not from beyond its range.
TEST(LightSelectionTest, ForABoxASpotCountsOnlyWhenItsConeReaches) {
    const Vec3 lo(-0.5f), hi(0.5f);
    struct Case {
        const char* name;
        Vec3 direction;
        float range;
        bool lit;
    };
    const Case cases[] = {
        {"down", {0, -1, 0}, 5, true},
        {"up (tip away from the cube)", {0, 1, 0}, 5, false},
        {"sideways", {1, 0, 0}, 5, false},
        {"down, out of range", {0, -1, 0}, 1.4f, false},
    };
    for (const Case& c : cases) {
        LightData spot;
        spot.type = LightType::Spot;
        spot.position = {0, 2, 0};
        spot.direction = c.direction;
        spot.range = c.range;
        std::vector<int> out;
        LightSelection::SelectForBox({spot}, lo, hi, 0, 4, out);
        EXPECT_EQ(out.size(), c.lit ? 1u : 0u) << c.name;
    }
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
