/*
 * Collects triangles, walkable flags and gate prisms into parallel arrays, and hashes them so
 * equal input can be recognised. Boxes and meshes append to one shared vertex list, so each call
 * offsets its indices by the vertex count it found on entry. Three indices and one flag are added
 * per triangle, and that ratio is what lets a flag be found from a triangle number. Gates are kept
 * apart from the triangles: their points are reduced to a convex outline in x-z plus a height
 * range.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// FNV-1a over raw bytes.
uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    // Unsigned bytes keep the XOR within the low 8 bits; a negative signed char would be
    // sign-extended across the whole hash. The running value comes in and goes out, so calls can
    // be chained over several arrays.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

void NavMeshGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool walkable) {
    const int base = int(_vertices.size());
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
    _indices.push_back(base);
    _indices.push_back(base + 1);
    _indices.push_back(base + 2);
    _walkable.push_back(walkable ? 1 : 0);
}

void NavMeshGeometry::AddBox(const Vec3& center, const Vec3& halfSize, const Quat& rotation, bool walkable) {
    const int base = int(_vertices.size());
    // The bits of i choose the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101) is
    // therefore +x, -y, +z. The kFaces table relies on this numbering, so the two must change
    // together.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? halfSize.x : -halfSize.x, (i & 2) ? halfSize.y : -halfSize.y,
                          (i & 4) ? halfSize.z : -halfSize.z);
        _vertices.push_back(center + rotation * corner);
    }
    // Two triangles per face, wound so the normal points outwards (top face up).
    static constexpr int kFaces[12][3] = {
        {0, 4, 6}, {0, 6, 2},  // -X
        {1, 3, 7}, {1, 7, 5},  // +X
        {0, 1, 5}, {0, 5, 4},  // -Y
        {2, 6, 7}, {2, 7, 3},  // +Y
        {0, 2, 3}, {0, 3, 1},  // -Z
        {4, 5, 7}, {4, 7, 6},  // +Z
    };
    for (const auto& f : kFaces) {
        _indices.push_back(base + f[0]);
        _indices.push_back(base + f[1]);
        _indices.push_back(base + f[2]);
        _walkable.push_back(walkable ? 1 : 0);
    }
}

void NavMeshGeometry::AddMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, bool walkable) {
    if (indices.size() % 3 != 0) {
        Log::Error("NavMeshGeometry::AddMesh: index count " + std::to_string(indices.size()) +
                   " is not a multiple of 3; mesh skipped");
        return;
    }
    // All indices are checked before anything is appended, so a rejected mesh leaves the arrays as
    // they were, with no half-added triangles.
    for (int i : indices) {
        if (i < 0 || i >= int(vertices.size())) {
            Log::Error("NavMeshGeometry::AddMesh: index " + std::to_string(i) + " outside " +
                       std::to_string(vertices.size()) + " vertices; mesh skipped");
            return;
        }
    }
    const int base = int(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (int i : indices) _indices.push_back(base + i);
    _walkable.insert(_walkable.end(), indices.size() / 3, walkable ? 1 : 0);
}

namespace {

// Convex hull of points in the x-z plane (monotone chain), counter-clockwise
// seen from above; collinear points are dropped.
std::vector<Vec3> HullXZ(std::vector<Vec3> p) {
    // The chain needs its points ordered by x, then z. The vector is taken by value because it is
    // sorted in place.
    std::sort(p.begin(), p.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (p.size() < 3) return p;
    auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    // The two passes together push at most 2n - 1 points, so this size is enough and k serves as
    // the stack height.
    std::vector<Vec3> hull(2 * p.size());
    size_t k = 0;
    // First half of the hull, left to right. A point is popped when the turn through it is not
    // strictly positive, which also removes duplicates. For the unit square, (0,1) is popped when
    // (1,0) arrives, leaving (0,0), (1,0), (1,1).
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0f) --k;
        hull[k++] = p[i];
    }
    // The second half runs back from the last point. `lower` stops it from popping the finished
    // first half.
    for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0.0f) --k;
        hull[k++] = p[i - 1];
    }
    // The walk ends on the starting point again, so the last entry is dropped. Points that all lie
    // on one line leave just two entries.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

int NavMeshGeometry::AddGate(const std::vector<Vec3>& points) {
    if (points.empty()) {
        Log::Error("NavMeshGeometry::AddGate: a gate needs at least one point");
        return -1;
    }
    if (int(_gates.size()) >= kMaxGates) {
        Log::Error("NavMeshGeometry::AddGate: more than " + std::to_string(kMaxGates) +
                   " gates in one bake; the extra one is baked as plain floor");
        return -1;
    }
    GateVolume gate;
    gate.outline = HullXZ(points);
    gate.minY = points.front().y;
    gate.maxY = points.front().y;
    // Heights come from the input points, not the outline, because the hull discards points: an
    // upright box has 8 corners but only 4 outline points.
    for (const Vec3& v : points) {
        gate.minY = std::min(gate.minY, v.y);
        gate.maxY = std::max(gate.maxY, v.y);
    }
    _gates.push_back(std::move(gate));
    return int(_gates.size()) - 1;
}

int NavMeshGeometry::AddGateBox(const Vec3& center, const Vec3& halfSize, const Quat& rotation) {
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? halfSize.x : -halfSize.x, (i & 2) ? halfSize.y : -halfSize.y,
                          (i & 4) ? halfSize.z : -halfSize.z);
        // Corner order is irrelevant here since AddGate sorts the points. A tilted box yields an
        // upright prism around its whole footprint and height range, which is larger than the box
        // itself.
        corners.push_back(center + rotation * corner);
    }
    return AddGate(corners);
}

void NavMeshGeometry::Clear() {
    _vertices.clear();
    _indices.clear();
    _walkable.clear();
    _gates.clear();
}

uint64_t NavMeshGeometry::Hash() const {
    uint64_t h = 14695981039346656037ull;
    // Hashing the counts first keeps the array boundaries part of the key, so bytes moving from
    // one array to the next do not pass as the same input.
    const uint64_t counts[3] = {_vertices.size(), _indices.size(), _walkable.size()};
    h = HashBytes(h, counts, sizeof(counts));
    h = HashBytes(h, _vertices.data(), _vertices.size() * sizeof(Vec3));
    h = HashBytes(h, _indices.data(), _indices.size() * sizeof(int));
    h = HashBytes(h, _walkable.data(), _walkable.size());
    for (const GateVolume& g : _gates) {
        // Each outline is preceded by its length for the same reason, as outlines vary in size.
        const uint64_t n = g.outline.size();
        h = HashBytes(h, &n, sizeof n);
        h = HashBytes(h, g.outline.data(), g.outline.size() * sizeof(Vec3));
        h = HashBytes(h, &g.minY, sizeof g.minY);
        h = HashBytes(h, &g.maxY, sizeof g.maxY);
    }
    return h;
}

}  // namespace engine
