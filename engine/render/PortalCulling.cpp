/*
 * Tests each portal against the camera position and reports the result either as a set of instance
 * ids or as a bit mask.
 */
#include "engine/render/PortalCulling.h"

namespace engine {
namespace {

bool Hides(const OcclusionPortalData& p, const Vec3& camera) {
    return !p.open && glm::dot(camera - p.position, p.normal) < 0.0f;  // closed, and the camera outside its room
}

}  // namespace

void PortalCulling::HiddenFrom(const std::vector<OcclusionPortalData>& portals, const Vec3& camera,
                               std::unordered_set<uint64_t>& hidden) {
    hidden.clear();
    for (const OcclusionPortalData& p : portals) {
        if (Hides(p, camera)) hidden.insert(p.hides.begin(), p.hides.end());
    }
}

uint64_t PortalCulling::HidingFrom(const std::vector<OcclusionPortalData>& portals, const Vec3& camera) {
    uint64_t mask = 0;
    // Shifting a 64-bit value by 64 is undefined, so later portals get no bit; portals 0 and 2
    // hiding give mask 5.
    for (size_t i = 0; i < portals.size() && i < 64; ++i)
        if (Hides(portals[i], camera)) mask |= uint64_t{1} << i;
    return mask;
}

}  // namespace engine
