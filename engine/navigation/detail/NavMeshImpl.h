// Private to engine/navigation: the Detour objects behind a NavMesh and the
// helpers the mesh and its agents share. Never include this from a public header.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace engine::detail {

// Polygon flag every baked polygon carries; the query filter includes it.
constexpr unsigned short kWalkFlag = 0x01;
// Polygon flag of a closed gate's polygons; the query filter excludes it.
constexpr unsigned short kGateClosedFlag = 0x02;
// Area id of gate `gate` in the baked data (0 is plain floor).
constexpr unsigned char GateArea(int gate) { return static_cast<unsigned char>(gate + 1); }
// Longest polygon corridor a path or an agent keeps.
constexpr int kMaxPathPolys = 512;

struct NavMeshImpl {
    NavMeshImpl() = default;
    ~NavMeshImpl();
    NavMeshImpl(const NavMeshImpl&) = delete;
    NavMeshImpl& operator=(const NavMeshImpl&) = delete;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavMeshBuildSettings settings;
    std::vector<uint8_t> data;
    float surfaceOffset = 0.0f;
    int polygonCount = 0;
    // Per gate number: its polygons and whether it is closed.
    std::vector<std::vector<dtPolyRef>> gatePolys;
    std::vector<bool> gateClosed;

    // Floor-level point -> Detour surface point, and back.
    Vec3 ToSurface(const Vec3& p) const { return {p.x, p.y + surfaceOffset, p.z}; }
    Vec3 ToFloor(const Vec3& p) const { return {p.x, p.y - surfaceOffset, p.z}; }

    // The polygon and point of the mesh nearest (true 3D distance) to the
    // surface-space point `center`, searched in a box of the given half
    // extents. Returns false, leaving the outputs untouched, when the box
    // holds no polygon.
    bool FindNearest(const Vec3& center, const Vec3& halfExtents, dtPolyRef* ref, Vec3* nearest) const;
};

inline const float* Ptr(const Vec3& v) { return &v.x; }
inline float* Ptr(Vec3& v) { return &v.x; }
inline Vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine::detail
