// MeshRenderer: draws a mesh with a material at its object's transform, on
// its object's layer. Drawn while live (enabled, object active).
//
// `mesh` names a primitive ("Box", "Plane", "Quad", "Sphere", "Cylinder",
// "Capsule"; see Mesh.h); code may set customMesh instead, which wins. The
// material fields are the designer's; `texture` is a texture name the
// Renderer resolves (see Renderer::TextureByName).
//
// Static geometry: a renderer whose object and every ancestor carry nothing
// but renderers and colliders (MeshRenderer, BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider) is static: nothing on it or above it moves
// it, switches it or takes it apart. Anything else there makes it dynamic: a
// rigid body (moved by physics or by code), a light (the game switches the
// house's lamps), an animator, and every game behaviour (a door, an item, a
// pushable piece of furniture, a breakable wall, a stash, a puzzle), since
// one may move its object or switch its children. The render module may
// merge static renderers of one material into one mesh (StaticBatches); it
// still compares them with what it merged every frame, so a static renderer
// that is moved, changed, switched off or destroyed after all is drawn right
// in that very frame, and on its own from then on.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

template <typename T> class TypeBuilder;
class Mesh;

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    std::string texture;
    Vec2 textureTiling{1.0f, 1.0f};
    MaterialPattern pattern = MaterialPattern::None;
    float patternScale = 1.0f;
    float smoothness = 0.1f;
    bool unlit = false;

    // A mesh owned by code (must outlive this renderer); null: `mesh` by name.
    const Mesh* customMesh = nullptr;

    const char* TypeName() const override { return "MeshRenderer"; }
    static void Reflect(TypeBuilder<MeshRenderer>& t);

    // The mesh drawn: customMesh, else the named primitive (null if unknown,
    // logged once per renderer).
    const Mesh* ResolvedMesh() const;
    // The material drawn, with `texture` resolved to `textureId`.
    Material BuildMaterial(TextureId textureId) const;
    // By the rule above, decided the first time it is asked (the components
    // of a live object and its ancestors are in place by then).
    bool IsStaticGeometry() const;

private:
    mutable std::string _resolvedName;
    mutable const Mesh* _resolved = nullptr;
    mutable int8_t _static = -1;  // -1: not decided yet
};

}  // namespace engine
