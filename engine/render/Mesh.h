// Mesh: triangle geometry on the CPU (positions, normals, UVs, indices), and
// the primitive shapes every scene uses by name.
//
// Primitive sizes, all centred on the origin:
//   "Box"      1 x 1 x 1 cube (also "Cube")
//   "Plane"    10 x 10 on the XZ plane, facing +Y (a floor)
//   "Quad"     1 x 1 on the XY plane, facing -Z (towards a camera looking +Z)
//   "Sphere"   diameter 1
//   "Cylinder" radius 0.5, height 2 along Y
//   "Capsule"  radius 0.5, height 2 along Y (hemispherical caps)
// Faces are drawn from both sides. Triangles wind counter-clockwise seen from
// the side their normals face; the renderer relies on it only for speed (it
// skips back faces when laying down depth, and when shading a closed mesh
// seen from outside), so an open mesh wound otherwise still draws correctly.
// Box, Sphere, Cylinder and Capsule are closed; Plane and Quad are not.
// The renderer keeps GPU buffers keyed on a Mesh's address: a mesh must
// outlive the frames that draw it (primitives live for the whole process).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, three per face
    // The surface encloses a volume with every face wound outwards, so seen
    // from outside that volume no back face can show.
    bool closed = false;

    // Radius of the sphere around the local origin that holds every vertex.
    float BoundingRadius() const;
    size_t TriangleCount() const { return indices.size() / 3; }

    static Mesh Box();
    static Mesh Plane();
    static Mesh Quad();
    static Mesh Sphere(int segments = 24, int rings = 16);
    static Mesh Cylinder(int segments = 24);
    static Mesh Capsule(int segments = 24, int capRings = 8);

    // The shared primitive with this name (see the table above), built once.
    // Returns null, and logs an error naming it, for an unknown name.
    static const Mesh* Primitive(std::string_view name);
};

}  // namespace engine
