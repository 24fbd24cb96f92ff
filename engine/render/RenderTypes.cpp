/*
 * Fills the scene's type registry in one call: the three enums go in as pairs of name and number,
 * then each component class under the name it is looked up by.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PortalOcclusion.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& types) {
    // The numbers are written out by hand, so an enum that is renumbered or extended needs its
    // list changed too.
    types.Enum<LightType>({{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
    types.Enum<CameraClear>({{"Skybox", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3}});
    types.Enum<MaterialPattern>({{"None", 0}, {"Wood", 1}, {"Wallpaper", 2}, {"Tiles", 3}, {"Metal", 4}});
    types.Register<MeshRenderer>("MeshRenderer");
    types.Register<Light>("Light");
    types.Register<Camera>("Camera");
    types.Register<ParticleEffect>("ParticleEffect");
    types.Register<OcclusionPortal>("OcclusionPortal");
    types.Register<PortalOcclusion>("PortalOcclusion");
}

}  // namespace engine
