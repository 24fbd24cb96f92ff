/*
 * Collects the instance ids hidden from one camera position, counting only closed portals that
 * have the camera strictly behind their plane.
 */
#include "engine/render/PortalCulling.h"

namespace engine {

void PortalCulling::HiddenFrom(const std::vector<OcclusionPortalData>& portals, const Vec3& camera,
                               std::unordered_set<uint64_t>& hidden) {
    hidden.clear();
    for (const OcclusionPortalData& p : portals) {
        if (p.open) continue;
        if (glm::dot(camera - p.position, p.normal) >= 0.0f) continue;  // camera is in the hidden room
        hidden.insert(p.hides.begin(), p.hides.end());
    }
}

}  // namespace engine
