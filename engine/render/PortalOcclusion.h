// PortalOcclusion: says what an OcclusionPortal (a doorway, on the same
// object unless `portal` names another) hides while it is closed.
//
// The rule: the portal's object forward points into the room it closes off.
// While the portal is closed (OcclusionPortal::open false), every
// MeshRenderer on the `hides` objects and their children is not drawn by a
// camera behind the portal's plane (on the side its forward points away
// from). An open portal, a camera inside the room (on or in front of the
// plane), or a disabled PortalOcclusion hides nothing. Cameras draw what
// they always draw; this only saves drawing what a shut door covers.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

template <typename T> class TypeBuilder;
class OcclusionPortal;
class SceneObject;
struct OcclusionPortalData;

class PortalOcclusion : public Component {
public:
    Ref<OcclusionPortal> portal;
    std::vector<Ref<SceneObject>> hides;

    const char* TypeName() const override { return "PortalOcclusion"; }
    static void Reflect(TypeBuilder<PortalOcclusion>& t);

    // The portal as the renderer takes it (ids are the MeshRenderers'
    // instance ids). False when there is no portal to read.
    bool Data(OcclusionPortalData& out) const;
};

}  // namespace engine
