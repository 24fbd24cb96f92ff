// PortalCulling: the set of instances a camera must not draw because a closed
// occlusion portal stands between it and them (the rule is stated on
// OcclusionPortalData in RenderFrame.h).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class PortalCulling {
public:
    // Fills `hidden` with the ids of instances hidden from a camera at `camera`.
    static void HiddenFrom(const std::vector<OcclusionPortalData>& portals, const Vec3& camera,
                           std::unordered_set<uint64_t>& hidden);
    // The same as a mask: bit i set when portals[i] hides its instances from
    // a camera at `camera` (the first 64 portals).
    static uint64_t HidingFrom(const std::vector<OcclusionPortalData>& portals, const Vec3& camera);
};

}  // namespace engine
