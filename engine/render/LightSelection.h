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
};

}  // namespace engine
