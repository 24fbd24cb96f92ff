/*
 * Supplies what the renderer needs to draw one object: the mesh, a material copied from the
 * fields, and whether the object counts as static geometry. The mesh lookup and the static verdict
 * are cached in mutable members, so these const methods write state on first use.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/SceneObject.h"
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
    // The name is remembered even when the lookup gives null, so an unknown name is looked up
    // once, and again only after `mesh` changes.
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

namespace engine {

bool MeshRenderer::IsStaticGeometry() const {
    // The verdict is kept for good: a component added later to this object or an ancestor does not
    // change it.
    if (_static < 0) {
        static const char* const passive[] = {"MeshRenderer", "BoxCollider", "SphereCollider", "CapsuleCollider",
                                              "MeshCollider"};
        bool still = true;
        // One component off the list is enough, at any height: a box under a plain parent whose
        // own parent carries a light is dynamic.
        for (const SceneObject* o = &Owner(); o && still; o = o->Parent()) {
            for (const auto& c : o->Components()) {
                const char* type = c->TypeName();
                if (std::none_of(std::begin(passive), std::end(passive),
                                 [type](const char* p) { return std::strcmp(p, type) == 0; })) {
                    still = false;
                    break;
                }
            }
        }
        _static = still ? 1 : 0;
    }
    return _static == 1;
}

}  // namespace engine
