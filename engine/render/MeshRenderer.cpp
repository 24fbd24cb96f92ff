/*
 * Reflects the draw settings, chooses the mesh to draw and copies the settings into a Material.
 * The texture stays a name here: the caller resolves it and passes the id to BuildMaterial().
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("color", &MeshRenderer::color);
    t.Field("emission", &MeshRenderer::emission);
    t.Field("texture", &MeshRenderer::texture);
    t.Field("textureTiling", &MeshRenderer::textureTiling);
    t.Field("pattern", &MeshRenderer::pattern);
    t.Field("patternScale", &MeshRenderer::patternScale);
    t.Field("smoothness", &MeshRenderer::smoothness);
    t.Field("unlit", &MeshRenderer::unlit);
}

const Mesh* MeshRenderer::ResolvedMesh() const {
    if (customMesh) return customMesh;
    // The name is looked up again only after `mesh` changes. A null result is kept as well, so an
    // unknown name does not log on every frame.
    if (_resolvedName != mesh) {
        _resolvedName = mesh;
        _resolved = Mesh::Primitive(mesh);
    }
    return _resolved;
}

Material MeshRenderer::BuildMaterial(TextureId textureId) const {
    Material m;
    m.color = color;
    m.emission = emission;
    m.texture = textureId;
    m.textureTiling = textureTiling;
    m.pattern = pattern;
    m.patternScale = patternScale;
    m.smoothness = smoothness;
    m.unlit = unlit;
    return m;
}

}  // namespace engine
