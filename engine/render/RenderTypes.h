// RegisterRenderTypes: registers the render components and enums with the
// scene's type registry under the names scenes use ("MeshRenderer", "Light",
// "Camera", "ParticleEffect", "OcclusionPortal", "PortalOcclusion"; enums by member name, e.g.
// "Spot", "SolidColor", "Wood"). The application calls it once at start-up.
#pragma once

namespace engine {

class TypeRegistry;

void RegisterRenderTypes(TypeRegistry& types);

}  // namespace engine
