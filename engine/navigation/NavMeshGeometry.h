// NavMeshGeometry: the triangle soup a navmesh is baked from.
//
// World-space vertices, three indices per triangle and one walkable flag per
// triangle. Walkable triangles become floor where their slope allows; the
// others (walls, furniture marked not walkable) only block: they cut the
// floor under and around them but never carry the agent.
//
// Gate volumes (see NavMeshGate.h) mark walkable floor rather than add any:
// the floor inside a gate's prism is baked as that gate's own area, so its
// polygons can be switched off and on after the bake. Gates are numbered in
// the order they are added, 0 .. kMaxGates - 1.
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

    // A gate's prism: the floor whose cells' centres lie inside `outline`
    // (a convex polygon in the ground plane; its y is ignored) and whose
    // surface lies between minY and maxY.
    struct GateVolume {
        std::vector<Vec3> outline;
        float minY = 0.0f;
        float maxY = 0.0f;
    };
    // How many gates one bake can tell apart (one area id each).
    static constexpr int kMaxGates = 62;
    // Adds a gate covering the points (any number >= 1): the convex hull of
    // their ground-plane projections between their lowest and highest y.
    // Returns the gate's number, or -1 (logged, nothing added) when there are
    // already kMaxGates gates or no points.
    int AddGate(const std::vector<Vec3>& points);
    // Adds a gate over a box given by its centre, half sizes and rotation.
    int AddGateBox(const Vec3& center, const Vec3& halfSize, const Quat& rotation = math::Identity());
    const std::vector<GateVolume>& Gates() const { return _gates; }

    const std::vector<Vec3>& Vertices() const { return _vertices; }
    // Three per triangle, indices into Vertices().
    const std::vector<int>& Indices() const { return _indices; }
    // One per triangle: 1 walkable, 0 blocking only.
    const std::vector<uint8_t>& Walkable() const { return _walkable; }
    int TriangleCount() const { return int(_walkable.size()); }
    bool Empty() const { return _walkable.empty(); }

    // A 64-bit hash of every vertex, index, flag and gate volume (exact
    // bits), used to key cached bakes.
    uint64_t Hash() const;

private:
    std::vector<Vec3> _vertices;
    std::vector<int> _indices;
    std::vector<uint8_t> _walkable;
    std::vector<GateVolume> _gates;
};

}  // namespace engine
