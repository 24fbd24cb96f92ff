/*
 * Picks which lights a draw gets, as indices into the frame's list, by filtering candidates and
 * then ranking them. Directional lights come first, strongest first, then the others from nearest
 * to farthest, cut off at maxCount. Select tests a bounding sphere against each light's range;
 * SelectForBox tests a box by the light's estimated contribution and also checks spot cones.
 */
#include "engine/render/LightSelection.h"

#include <algorithm>

namespace engine {

void LightSelection::Select(const std::vector<LightData>& lights, const Vec3& centre, float radius, int layer,
                            int maxCount, std::vector<int>& out) {
    out.clear();
    if (maxCount <= 0) return;
    // The mask keeps the shift within 32 bits, so layer 35 maps to bit 3.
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
            candidates.push_back({static_cast<int>(i), -l.intensity, true});
            continue;
        }
        float d = glm::length(l.position - centre);
        // Measured to the sphere's near side: at 12 m with radius 3, a light of range 10 still
        // reaches, as 9 <= 10.
        if (d - radius > l.range) continue;
        candidates.push_back({static_cast<int>(i), d, false});
    }
    // Directional lights can use up all the places: with maxCount 2 and two of them, no point
    // light gets in. The stable sort keeps equal keys in frame order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.directional != b.directional) return a.directional;
        return a.key < b.key;
    });
    for (const Candidate& c : candidates) {
        if (static_cast<int>(out.size()) >= maxCount) break;
        out.push_back(c.index);
    }
}

void LightSelection::SelectForBox(const std::vector<LightData>& lights, const Vec3& boxMin, const Vec3& boxMax,
                                  int layer, int maxCount, std::vector<int>& out) {
    out.clear();
    if (maxCount <= 0) return;
    const uint32_t layerBit = 1u << (static_cast<uint32_t>(layer) & 31u);
    const Vec3 centre = (boxMin + boxMax) * 0.5f;
    const float radius = glm::length(boxMax - boxMin) * 0.5f;
    struct Candidate {
        int index;
        float key;  // directional: intensity; others: minus the distance to the box's centre
        bool directional;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(lights.size());
    for (size_t i = 0; i < lights.size(); ++i) {
        const LightData& l = lights[i];
        if (l.intensity <= 0.0f || (l.cullingMask & layerBit) == 0) continue;
        if (l.type == LightType::Directional) {
            candidates.push_back({static_cast<int>(i), l.intensity, true});
            continue;
        }
        // The floor keeps the division below from dividing by zero.
        const float range = std::max(l.range, 0.001f);
        const Vec3 nearest = glm::clamp(l.position, boxMin, boxMax);
        const Vec3 d = nearest - l.position;
        // Falls from 1 at the light, or with the light inside the box, to 0 at its range. At 5 m
        // of 10, reach is 1 - 25/100 = 0.75, and squared it scales the light by about 0.56.
        const float reach = std::max(0.0f, 1.0f - glm::dot(d, d) / (range * range));
        const float contribution = l.intensity * std::max({l.color.r, l.color.g, l.color.b}) * reach * reach;
        if (contribution < MinContribution) continue;
        if (l.type == LightType::Spot) {
            // The box's bounding sphere against the cone: the distance from
            // its centre to the cone's side, or to its tip when that is nearer.
            const Vec3 axis = math::Normalize(l.direction);
            const Vec3 v = centre - l.position;
            const float along = glm::dot(v, axis);
            const float across = glm::length(v - axis * along);
            const float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * math::Deg2Rad;
            const float cosHalf = std::cos(half), sinHalf = std::sin(half);
            // Negative inside the cone. For a 60 degree spot with along 10 and across 8, the
            // distance is 0.866 * 8 - 0.5 * 10 = 1.93, so a sphere of radius 2 is kept and one of
            // radius 1 dropped. When the nearest point of the side would lie behind the tip, the
            // distance to the tip counts instead.
            const float outside = along * cosHalf + across * sinHalf < 0.0f ? glm::length(v)
                                                                           : cosHalf * across - sinHalf * along;
            if (outside > radius) continue;
        }
        // Contribution only filters; the rank is by distance, negated because this sort puts
        // larger keys first.
        candidates.push_back({static_cast<int>(i), -glm::length(l.position - centre), false});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.directional != b.directional) return a.directional;
        return a.key > b.key;
    });
    for (const Candidate& c : candidates) {
        if (static_cast<int>(out.size()) >= maxCount) break;
        out.push_back(c.index);
    }
}

}  // namespace engine
