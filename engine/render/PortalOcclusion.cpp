/*
 * Turns a live portal and its list of hidden objects into the plain data that PortalCulling tests,
 * reading the portal's transform and state afresh on each call.
 */
#include "engine/render/PortalOcclusion.h"

#include "engine/core/SceneObject.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void PortalOcclusion::Reflect(TypeBuilder<PortalOcclusion>& t) {
    t.Field("portal", &PortalOcclusion::portal);
    t.Field("hides", &PortalOcclusion::hides);
}

bool PortalOcclusion::Data(OcclusionPortalData& out) const {
    const OcclusionPortal* p = portal ? portal.Get() : GetComponent<OcclusionPortal>();
    if (!p) return false;
    out.position = p->Transform().Position();
    out.normal = p->Transform().Forward();
    // A portal that is not live counts as open, so it hides nothing.
    out.open = p->Open() || !p->IsLive();
    out.hides.clear();
    for (const Ref<SceneObject>& object : hides) {
        if (!object) continue;
        // Nested `hides` objects may list an id twice; HiddenFrom's set absorbs that.
        for (const MeshRenderer* r : object->GetComponentsInChildren<MeshRenderer>(true)) out.hides.push_back(r->InstanceId());
    }
    return true;
}

}  // namespace engine
