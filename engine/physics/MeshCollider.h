// MeshCollider: a static triangle mesh, from supplied vertices and indices or
// from a named primitive. It is for level geometry: it never moves with a
// rigid body's simulation (it follows its own transform) and, since a mesh
// has no inside, rays and casts starting in it still hit its triangles.
//
// Primitives, in local space before scale:
//   "box"       the unit cube centred on the origin
//   "plane"     10 x 10 in XZ at y = 0, facing up
//   "quad"      1 x 1 in XY at z = 0
//   "cylinder"  radius 0.5, height 2 along Y, centred on the origin
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

template <typename T> class TypeBuilder;

class MeshCollider : public Collider {
public:
    // Designer-set: a primitive name; empty when the mesh was given by SetMesh.
    std::string primitive;

    static void Reflect(TypeBuilder<MeshCollider>& t);
    // Uses these triangles (local space, three indices per triangle). An index
    // out of range or a count not divisible by three is logged and the mesh
    // is rejected (the collider then has no shape).
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    // Uses a named primitive (see above); an unknown name is logged.
    void SetPrimitive(const std::string& name);

    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }

    ColliderShape Shape() const override;
    const char* TypeName() const override { return "MeshCollider"; }

private:
    void BuildPrimitive() const;

    // The triangles in use; a primitive is expanded lazily when `primitive` changed.
    mutable std::vector<Vec3> _vertices;
    mutable std::vector<uint32_t> _indices;
    mutable std::string _builtPrimitive;
    mutable uint64_t _version = 1;
    mutable bool _valid = false;
};

}  // namespace engine
