/*
 * Generates the primitive shapes as vertex and index lists. Box, Plane and Quad are made of flat
 * quads; Sphere, Cylinder and Capsule sweep a profile of rings around Y, and Cylinder adds two
 * discs as caps. The helpers append to a mesh and offset their indices by the vertices already
 * there, so one shape can combine several calls. Primitive() builds one shared copy of each shape
 * and hands out pointers to it.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Adds a quad a-b-c-d (counter-clockwise seen from its normal's side).
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Read before the vertices are added, so the indices point at this quad's own four. Quads
    // share no vertices, which keeps the normals flat at edges: a box has 24 vertices and 36
    // indices.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Reverses the winding of the triangles from index `first` on.
void FlipWinding(Mesh& m, size_t first) {
    // Swapping two corners of each triangle turns it over while positions, normals and UVs stay as
    // they are.
    for (size_t i = first; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
}

// A surface of revolution around Y: `profile` gives (radius, y, normal radial
// part, normal y part) for each ring from bottom to top.
struct Ring {
    float radius, y, nr, ny, v;
};

// Rings must run from bottom to top, or the triangles wind inwards. Each ring gets segments + 1
// vertices: the last repeats the first one's position with u = 1 instead of 0, so a texture does
// not run backwards across the seam.
void AddRevolution(Mesh& m, const std::vector<Ring>& rings, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float a = u * 2.0f * math::Pi;
            float cx = std::sin(a), cz = std::cos(a);
            Vec3 n = math::Normalize(Vec3(cx * r.nr, r.ny, cz * r.nr));
            m.vertices.push_back({Vec3(cx * r.radius, r.y, cz * r.radius), n, {u, r.v}});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b lie on the lower ring, c and d above them. With 24 segments the stride is
            // 25, so the first cell is 0, 1, 25, 26 and gives triangles (0, 1, 25) and (1, 26,
            // 25).
            uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    }
}

// Appends a fan around a centre vertex, with its own rim vertices so that the cap's normal stays
// separate from the side wall's. The sign of ny picks the winding.
void AddDisc(Mesh& m, float y, float radius, float ny, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({Vec3(0, y, 0), Vec3(0, ny, 0), {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::Pi;
        m.vertices.push_back({Vec3(std::sin(a) * radius, y, std::cos(a) * radius), Vec3(0, ny, 0),
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    // Counter-clockwise seen from +Y as listed; a disc facing down turns.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        if (ny >= 0.0f) m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
        else m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
    }
}

}  // namespace

// Compares squared lengths and takes one root at the end. The box gives sqrt(0.75), about 0.866; a
// mesh without vertices gives 0.
float Mesh::BoundingRadius() const {
    float r2 = 0.0f;
    for (const MeshVertex& v : vertices) r2 = std::max(r2, glm::dot(v.position, v.position));
    return std::sqrt(r2);
}

Mesh Mesh::Box() {
    Mesh m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    AddQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    m.closed = true;
    return m;
}

Mesh Mesh::Plane() {
    Mesh m;
    const float h = 5.0f;
    // Corners in UV order (u along +X, v along +Z) run clockwise seen from above.
    AddQuad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    FlipWinding(m, 0);
    return m;
}

Mesh Mesh::Quad() {
    Mesh m;
    const float h = 0.5f;
    // Corners in UV order run clockwise seen from -Z, the side it faces.
    AddQuad(m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    FlipWinding(m, 0);
    return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
    Mesh m;
    std::vector<Ring> profile;
    for (int i = 0; i <= rings; ++i) {
        float v = static_cast<float>(i) / static_cast<float>(rings);
        // Latitude runs from -90 to +90 degrees: v = 0.5 is the equator with radius 0.5. At the
        // poles a ring shrinks to a point but keeps its vertices, each with its own u. The
        // defaults make 17 rings of 25, or 425 vertices.
        float phi = (v - 0.5f) * math::Pi;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), v});
    }
    AddRevolution(m, profile, segments);
    m.closed = true;
    return m;
}

Mesh Mesh::Cylinder(int segments) {
    Mesh m;
    // Two rings are enough for the wall, as the normals point straight out at both ends.
    AddRevolution(m, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, segments);
    AddDisc(m, 1.0f, 0.5f, 1.0f, segments);
    AddDisc(m, -1.0f, 0.5f, -1.0f, segments);
    m.closed = true;
    return m;
}

// Lists the rings of a lower and an upper half sphere, centred at y = -0.5 and y = 0.5. The lower
// one ends and the upper one starts at full radius, so the strip between those two rings is the
// straight wall.
Mesh Mesh::Capsule(int segments, int capRings) {
    Mesh m;
    std::vector<Ring> profile;
    const float r = 0.5f, half = 0.5f;  // cylinder part from -0.5 to 0.5
    for (int i = 0; i <= capRings; ++i) {
        float phi = (-0.5f + 0.5f * static_cast<float>(i) / static_cast<float>(capRings)) * math::Pi;
        profile.push_back({r * std::cos(phi), -half + r * std::sin(phi), std::cos(phi), std::sin(phi), 0.0f});
    }
    for (int i = 0; i <= capRings; ++i) {
        float phi = (0.5f * static_cast<float>(i) / static_cast<float>(capRings)) * math::Pi;
        profile.push_back({r * std::cos(phi), half + r * std::sin(phi), std::cos(phi), std::sin(phi), 0.0f});
    }
    // v follows the height over the whole capsule, from y = -1 to 1: the wall's lower edge at y =
    // -0.5 gets 0.25.
    for (Ring& ring : profile) ring.v = (ring.y + 1.0f) * 0.5f;
    AddRevolution(m, profile, segments);
    m.closed = true;
    return m;
}

const Mesh* Mesh::Primitive(std::string_view name) {
    // The first call builds all six; as statics they keep their addresses, which the renderer's
    // buffers are keyed on.
    static const Mesh box = Box(), plane = Plane(), quad = Quad(), sphere = Sphere(), cylinder = Cylinder(),
                      capsule = Capsule();
    if (name == "Box" || name == "Cube") return &box;
    if (name == "Plane") return &plane;
    if (name == "Quad") return &quad;
    if (name == "Sphere") return &sphere;
    if (name == "Cylinder") return &cylinder;
    if (name == "Capsule") return &capsule;
    Log::Error("Mesh: unknown primitive '" + std::string(name) + "'");
    return nullptr;
}

}  // namespace engine
