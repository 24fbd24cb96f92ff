// LightSelection: which lights shade one draw when only N may. Directional
// lights come first (brightest first); then point and spot lights whose range
// reaches the object's bounding sphere, nearest first (distance from the
// light to the sphere's centre). Lights whose culling mask excludes the
// object's layer, or with zero intensity, never count.
#pragma once

#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class LightSelection {
public:
    // Fills `out` with indices into `lights`, at most `maxCount` of them.
    // in: centre and radius of the object's bounding sphere (world metres).
    static void Select(const std::vector<LightData>& lights, const Vec3& centre, float radius, int layer,
                       int maxCount, std::vector<int>& out);

    // The same choice for an object's world box [boxMin, boxMax], tighter:
    // directional lights first as above; then the point and spot lights
    // whose range reaches the box itself (not only its bounding sphere) and,
    // for a spot, whose cone reaches the box's bounding sphere, nearest to
    // the box's centre first. A light that can add less than MinContribution
    // anywhere on the box is left out, its contribution being its intensity
    // x its colour's largest channel x its range falloff (1 - d^2/r^2)^2 at
    // the box's nearest point: with its highlight that is under half a level
    // of 255, so shading it would change no pixel. (Ordering by that
    // contribution instead of by distance was tried: on the house it moved
    // the 4-light picture further from the one with every light.)
    static constexpr float MinContribution = 1.0f / 1024.0f;
    static void SelectForBox(const std::vector<LightData>& lights, const Vec3& boxMin, const Vec3& boxMax, int layer,
                             int maxCount, std::vector<int>& out);
};

}  // namespace engine
