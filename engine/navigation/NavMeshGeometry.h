// NavMeshGeometry: the triangle soup a navmesh is baked from.
//
// World-space vertices, three indices per triangle and one walkable flag per
// triangle. Walkable triangles become floor where their slope allows; the
// others (walls, furniture marked not walkable) only block: they cut the
// floor under and around them but never carry the agent.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class NavMeshGeometry {
public:
    // Adds one triangle (counter-clockwise or clockwise: both rasterise).
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool walkable = true);
    // Adds the 12 triangles of a box given by its centre, half sizes and rotation.
    void AddBox(const Vec3& center, const Vec3& halfSize, const Quat& rotation = math::Identity(),
                bool walkable = true);
    // Adds an indexed mesh. `vertices` are in world space; indices out of
    // range are logged and the mesh is skipped.
    void AddMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, bool walkable = true);
    void Clear();

    const std::vector<Vec3>& Vertices() const { return _vertices; }
    // Three per triangle, indices into Vertices().
    const std::vector<int>& Indices() const { return _indices; }
    // One per triangle: 1 walkable, 0 blocking only.
    const std::vector<uint8_t>& Walkable() const { return _walkable; }
    int TriangleCount() const { return int(_walkable.size()); }
    bool Empty() const { return _walkable.empty(); }

    // A 64-bit hash of every vertex, index and flag (exact bits), used to
    // key cached bakes.
    uint64_t Hash() const;

private:
    std::vector<Vec3> _vertices;
    std::vector<int> _indices;
    std::vector<uint8_t> _walkable;
};

}  // namespace engine
