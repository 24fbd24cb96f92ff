/*
 * Checks the built-in meshes as geometry, without drawing them: extents, bounding radius, unit
 * normals, index ranges and triangle winding. Meshes are fetched by name as pointers to shared
 * objects, so the tests only read them and free nothing. The winding test matters to any drawing
 * that skips back faces, since one reversed triangle would leave a hole.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(MeshTest, PrimitivesHaveTheirSizeUnitNormalsAndValidIndices) {
    struct Case {
        const char* name;
        Vec3 extent;  // half size along each axis
        float radius;  // of the bounding sphere
    };
    // The radius reaches the farthest vertex from the origin: sqrt(3 * 0.25) = 0.866 for the box,
    // sqrt(25 + 25) = 7.071 for the plane and sqrt(0.25 + 1) = 1.118 for the cylinder. The
    // capsule's farthest points are its tips, at 1.
    const Case cases[] = {{"Box", {0.5f, 0.5f, 0.5f}, 0.866f},    {"Plane", {5, 0, 5}, 7.071f},
                          {"Quad", {0.5f, 0.5f, 0}, 0.707f},      {"Sphere", {0.5f, 0.5f, 0.5f}, 0.5f},
                          {"Cylinder", {0.5f, 1, 0.5f}, 1.118f},  {"Capsule", {0.5f, 1, 0.5f}, 1.0f}};
    for (const Case& c : cases) {
        const Mesh* m = Mesh::Primitive(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        // An empty list would pass the multiple-of-three check and the index loop below.
        ASSERT_FALSE(m->indices.empty()) << c.name;
        EXPECT_EQ(m->indices.size() % 3, 0u) << c.name;
        // The bounds start inverted so that the first vertex replaces both.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
        for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << c.name;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.extent[a], 1e-4f) << c.name << " axis " << a;
            EXPECT_NEAR(lo[a], -c.extent[a], 1e-4f) << c.name << " axis " << a;
        }
        EXPECT_NEAR(m->BoundingRadius(), c.radius, 0.002f) << c.name;
    }
}

TEST(MeshTest, NormalsPointOutwardsAndTrianglesWindCounterClockwiseAroundThem) {
    // Plane and Quad are left out because they pass through the origin, where this product is 0
    // whichever way the normal points.
    for (const char* name : {"Box", "Sphere", "Cylinder", "Capsule"}) {
        for (const MeshVertex& v : Mesh::Primitive(name)->vertices) {
            EXPECT_GE(glm::dot(v.normal, v.position), 0.0f) << name;
        }
    }
    for (const char* name : {"Box", "Plane", "Quad", "Sphere", "Cylinder", "Capsule"}) {
        const Mesh& m = *Mesh::Primitive(name);
        int wrong = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
            // The cross product follows the vertex order, so it has to point the same way as the
            // summed vertex normals; swapping two indices would flip its sign.
            const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) continue;  // degenerate (a pole)
            wrong += glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f;
        }
        EXPECT_EQ(wrong, 0) << name;
    }
}

TEST(MeshTest, UnknownPrimitiveIsNullAndLogged) {
    LogCapture log;
    EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);
    EXPECT_TRUE(log.ContainsError("Teapot"));
    EXPECT_EQ(Mesh::Primitive("Box"), Mesh::Primitive("Box")) << "primitives are shared";
}

}  // namespace
}  // namespace engine
