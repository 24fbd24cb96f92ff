/*
 * Turns scene colliders and gate components into world-space bake input. Collect filters the
 * runtime's colliders and hands each one that qualifies to AddCollider, which converts its shape
 * to triangles and appends them through NavMeshGeometry::AddMesh. CollectGates does the matching
 * job for gates, and keeps a list of owners in step with the gate numbers. Nothing is stored
 * between calls; results go into the caller's geometry, which is appended to and not cleared.
 */
#include "engine/navigation/NavMeshSceneSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Facets of the round shapes: around the axis and per quarter turn of latitude.
constexpr int kSegments = 12;
// With 3 rings per quarter and 12 segments, a round solid has 2 * (3 + 1) = 8 rows, so 96 vertices
// and 7 * 12 * 2 = 168 triangles.
constexpr int kQuarterRings = 3;

// The w of 1 makes the matrix's translation count, as a point needs.
Vec3 Apply(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }

// A capsule (a sphere when halfSpan is 0) along local Y, centred on the
// origin: two hemispheres of `radius` whose centres are +-halfSpan apart.
void AddRoundSolid(NavMeshGeometry& out, const Mat4& toWorld, float radius, float halfSpan, bool walkable) {
    std::vector<Vec3> verts;
    std::vector<int> idx;
    // Latitude rows from the top pole to the bottom one; the equator appears
    // twice (top and bottom cap) and the band between them is the cylinder.
    std::vector<std::pair<float, float>> rows;  // (y, ring radius)
    // The top cap goes from latitude 90 degrees (y = halfSpan + radius, ring shrunk to the pole)
    // down to 0 (y = halfSpan, full radius).
    for (int r = 0; r <= kQuarterRings; ++r) {
        const float lat = math::Pi * 0.5f * (1.0f - float(r) / float(kQuarterRings));
        rows.push_back({halfSpan + radius * std::sin(lat), radius * std::cos(lat)});
    }
    for (int r = 0; r <= kQuarterRings; ++r) {
        const float lat = -math::Pi * 0.5f * float(r) / float(kQuarterRings);
        rows.push_back({-halfSpan + radius * std::sin(lat), radius * std::cos(lat)});
    }
    for (const auto& [y, ringRadius] : rows) {
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2.0f * math::Pi * float(s) / float(kSegments);
            verts.push_back(Apply(toWorld, {ringRadius * std::cos(a), y, ringRadius * std::sin(a)}));
        }
    }
    // Each pair of neighbouring rows is joined by two triangles per segment. The modulo closes the
    // ring: at r = 0, s = 11 the corners are a = 11, b = 0, c = 23, d = 12. Triangles at the
    // poles, and a sphere's middle band, collapse to practically no area.
    for (int r = 0; r + 1 < int(rows.size()); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const int a = r * kSegments + s, b = r * kSegments + (s + 1) % kSegments;
            const int c = a + kSegments, d = b + kSegments;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    }
    out.AddMesh(verts, idx, walkable);
}

}  // namespace

bool NavMeshSceneSource::AddCollider(const Collider& collider, bool walkable, NavMeshGeometry& out) {
    const ColliderShape shape = collider.Shape();
    if (!shape.valid) return false;
    const SceneTransform& t = collider.Transform();
    const Mat4& toWorld = t.LocalToWorldMatrix();
    // Mirrored objects have negative scales; the absolute value keeps radii and heights positive.
    const Vec3 scale = glm::abs(t.LossyScale());
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // Corners through the full matrix: exact under any scale, even a parent's skew.
            NavMeshGeometry local;
            // The temporary box only supplies corners and face indices. Its own walkable flags are
            // ignored, and the caller's flag is applied by AddMesh below.
            local.AddBox(shape.center, glm::abs(shape.size) * 0.5f);
            std::vector<Vec3> verts;
            for (const Vec3& v : local.Vertices()) verts.push_back(Apply(toWorld, v));
            out.AddMesh(verts, local.Indices(), walkable);
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            const float radius = std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z});
            // The radius already includes the scale, so the matrix has unit scale; using toWorld
            // for the solid would scale it twice. Only the centre goes through the full matrix.
            const Mat4 m = math::TRS(Apply(toWorld, shape.center), t.Rotation(), Vec3(1.0f));
            AddRoundSolid(out, m, radius, 0.0f, walkable);
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            // A direction outside 0..2 falls back to the Y axis.
            const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::fabs(shape.radius) * across;
            // The height covers both caps and is never less than the diameter, so the half span
            // passed on cannot go negative. With radius 0.5, height 2, scale (1, 2, 3) and axis Y:
            // radius 1.5, height max(4, 3) = 4, half span 0.5.
            const float height = std::max(std::fabs(shape.height) * scale[axis], 2.0f * radius);
            // Our solid runs along local Y: turn it onto the capsule's axis.
            Quat toAxis = math::Identity();
            if (axis == 0) toAxis = math::AngleAxis(-90.0f, math::Forward);
            if (axis == 2) toAxis = math::AngleAxis(90.0f, math::Right);
            // toAxis stands on the right, so the solid is first turned in local space and then by
            // the object's rotation.
            const Mat4 m = math::TRS(Apply(toWorld, shape.center), t.Rotation() * toAxis, Vec3(1.0f));
            AddRoundSolid(out, m, radius, height * 0.5f - radius, walkable);
            return true;
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.vertices || !shape.indices || shape.indices->empty()) return false;
            std::vector<Vec3> verts;
            verts.reserve(shape.vertices->size());
            for (const Vec3& v : *shape.vertices) verts.push_back(Apply(toWorld, v));
            std::vector<int> idx(shape.indices->begin(), shape.indices->end());
            // AddMesh returns nothing and skips bad index lists, so growth in the triangle count
            // is the sign that the mesh was accepted.
            const int before = out.TriangleCount();
            out.AddMesh(verts, idx, walkable);
            return out.TriangleCount() > before;
        }
    }
    return false;
}

int NavMeshSceneSource::Collect(const Runtime& runtime, LayerMask walkableLayers, LayerMask obstacleLayers,
                                NavMeshGeometry& out, int scene) {
    int taken = 0;
    for (Collider* c : runtime.FindObjectsOfType<Collider>()) {
        if (!c->IsLive() || c->isTrigger || c->AttachedRigidbody()) continue;
        if (dynamic_cast<const CharacterController*>(c)) continue;
        if (scene >= 0 && c->Owner().Scene() != scene) continue;
        const int layer = c->Owner().Layer();
        // A layer in both masks counts as walkable, because the obstacle mask is consulted only
        // when this test fails.
        const bool walkable = walkableLayers.Contains(layer);
        if (!walkable && !obstacleLayers.Contains(layer)) continue;
        if (AddCollider(*c, walkable, out)) ++taken;
    }
    return taken;
}

int NavMeshSceneSource::CollectGates(const Runtime& runtime, NavMeshGeometry& out, int scene,
                                     std::vector<const SceneObject*>* owners) {
    int added = 0;
    for (NavMeshGate* gate : runtime.FindObjectsOfType<NavMeshGate>()) {
        if (scene >= 0 && gate->Owner().Scene() != scene) continue;
        // A refused gate gets no number, so its owner must not be recorded either. The position in
        // `owners` equals the gate number only if both `owners` and the geometry's gate list were
        // empty at the start.
        if (out.AddGate(gate->WorldCorners()) < 0) continue;
        if (owners) owners->push_back(&gate->Owner());
        ++added;
    }
    return added;
}

}  // namespace engine
