/*
 * Picks the lights for one draw: it drops those that cannot affect the object, sorts the rest and
 * writes the first maxCount as indices into the caller's list.
 */
#include "engine/render/LightSelection.h"

#include <algorithm>

namespace engine {

void LightSelection::Select(const std::vector<LightData>& lights, const Vec3& centre, float radius, int layer,
                            int maxCount, std::vector<int>& out) {
    out.clear();
    if (maxCount <= 0) return;
    // Masking with 31 keeps the shift within the 32-bit value; layer 33 would share bit 1.
    const uint32_t layerBit = 1u << (static_cast<uint32_t>(layer) & 31u);
    struct Candidate {
        int index;
        float key;  // directional: -intensity; others: distance
        bool directional;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(lights.size());
    for (size_t i = 0; i < lights.size(); ++i) {
        const LightData& l = lights[i];
        if (l.intensity <= 0.0f || (l.cullingMask & layerBit) == 0) continue;
        if (l.type == LightType::Directional) {
            // Negated so that the ascending sort puts the brightest first: 2 and 0.5 become -2 and
            // -0.5.
            candidates.push_back({static_cast<int>(i), -l.intensity, true});
            continue;
        }
        float d = glm::length(l.position - centre);
        // With d = 12 and radius 3, a light needs a range of at least 9 to stay.
        if (d - radius > l.range) continue;
        candidates.push_back({static_cast<int>(i), d, false});
    }
    // Stable, so equal keys keep the order of `lights` and the choice does not flicker between
    // frames with the same input.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.directional != b.directional) return a.directional;
        return a.key < b.key;
    });
    for (const Candidate& c : candidates) {
        if (static_cast<int>(out.size()) >= maxCount) break;
        out.push_back(c.index);
    }
}

}  // namespace engine
