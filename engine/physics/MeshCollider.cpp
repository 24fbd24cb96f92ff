/*
 * Supplies a collider's triangles, either copied in by the caller or expanded from a primitive
 * name. Both routes fill the same vertex and index arrays and raise the version number, so a
 * reader of the shape can tell that the triangles changed. Shape expands a name written straight
 * into the field on demand, then hands out pointers into those arrays, whose contents the next
 * rebuild or SetMesh replaces.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("primitive", &MeshCollider::primitive);
}

namespace {

// Corners run around the quad, which is split along a-c: with 4 vertices already stored, it adds
// triangles 4,5,6 and 4,6,7. Corner order sets the facing: (b - a) x (c - a) points outward on the
// box and up on the plane.
void AddQuad(std::vector<Vec3>& v, std::vector<uint32_t>& idx, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const uint32_t base = uint32_t(v.size());
    v.insert(v.end(), {a, b, c, d});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    primitive.clear();
    // With both names empty, Shape has nothing to expand and leaves the supplied triangles alone.
    _builtPrimitive.clear();
    ++_version;
    // Stays false through both early returns, so a rejected mesh yields an invalid shape under a
    // new version.
    _valid = false;
    FieldsChanged();
    if (indices.size() % 3 != 0) {
        Log::Error("MeshCollider on '" + Owner().Path() + "': indices: count " + std::to_string(indices.size()) +
                   " is not a multiple of 3");
        _vertices.clear();
        _indices.clear();
        return;
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("MeshCollider on '" + Owner().Path() + "': indices: index " + std::to_string(i) +
                       " is outside the " + std::to_string(vertices.size()) + " vertices");
            _vertices.clear();
            _indices.clear();
            return;
        }
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // An empty index list passes both checks, as 0 % 3 is 0, but gives no shape and logs nothing.
    _valid = !_indices.empty();
}

void MeshCollider::SetPrimitive(const std::string& name) {
    primitive = name;
    BuildPrimitive();
    FieldsChanged();
}

void MeshCollider::BuildPrimitive() const {
    // Recorded before the name is checked, so Shape logs an unknown name once instead of at every
    // call.
    _builtPrimitive = primitive;
    ++_version;
    _vertices.clear();
    _indices.clear();
    _valid = true;
    if (primitive == "box") {
        const float h = 0.5f;
        AddQuad(_vertices, _indices, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
        AddQuad(_vertices, _indices, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top
        AddQuad(_vertices, _indices, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back
        AddQuad(_vertices, _indices, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // front
        AddQuad(_vertices, _indices, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // left
        AddQuad(_vertices, _indices, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // right
    } else if (primitive == "plane") {
        AddQuad(_vertices, _indices, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    } else if (primitive == "quad") {
        AddQuad(_vertices, _indices, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
    } else if (primitive == "cylinder") {
        const int sides = 16;
        for (int i = 0; i < sides; ++i) {
            // Corners lie on radius 0.5, so the middle of each flat side is only 0.5 * cos(pi /
            // 16), about 0.49, from the axis.
            const float a0 = 2.0f * math::Pi * float(i) / sides, a1 = 2.0f * math::Pi * float(i + 1) / sides;
            const Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
            AddQuad(_vertices, _indices, p0 + Vec3(0, -1, 0), p0 + Vec3(0, 1, 0), p1 + Vec3(0, 1, 0),
                    p1 + Vec3(0, -1, 0));
            // Taken after AddQuad: on the first side the quad holds 0 to 3 and the two cap
            // triangles use 4 to 9.
            const uint32_t base = uint32_t(_vertices.size());
            _vertices.insert(_vertices.end(), {Vec3(0, 1, 0), p1 + Vec3(0, 1, 0), p0 + Vec3(0, 1, 0), Vec3(0, -1, 0),
                                               p0 + Vec3(0, -1, 0), p1 + Vec3(0, -1, 0)});
            _indices.insert(_indices.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
        }
    } else {
        _valid = false;
        Log::Error("MeshCollider on '" + Owner().Path() + "': primitive: unknown name '" + primitive +
                   "' (box, plane, quad or cylinder)");
    }
}

ColliderShape MeshCollider::Shape() const {
    // Must come before the fields below are read, since a rebuild changes the version and
    // validity.
    if (!primitive.empty() && primitive != _builtPrimitive) BuildPrimitive();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.vertices = &_vertices;
    s.indices = &_indices;
    s.meshVersion = _version;
    s.valid = _valid;
    return s;
}

}  // namespace engine
