// NavMesh: a baked navigation mesh and the queries agents and game code run on it.
//
// Points go in and come out at floor level: the baked surface lies about one
// cell height above the floor geometry (the voxels round floors up and the
// detail mesh adds one more cell), so the mesh shifts every query point up by
// SurfaceOffset() on the way in and down on the way out. A point on a baked
// flat floor samples to itself within one cell height (exactly for floors at
// multiples of the cell height); on a slope add its rise over one cell.
//
// Gates: floor baked inside a gate volume (NavMeshGeometry::AddGate,
// NavMeshGate.h) keeps its own polygons, found again by the gate's number.
// A closed gate's polygons are left out of every query (SamplePosition,
// CalculatePath, Raycast and the agents' planning and movement), as if the
// floor there were cut away; opening it puts them back. Gates start open.
// The open/closed state lives in the mesh: a cached mesh handed out again
// keeps it (NavigationWorld opens every gate when it installs a mesh).
//
// Queries keep scratch state inside; the mesh is used from the main thread
// only. Create one with NavMeshBuilder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace engine {

namespace detail {
struct NavMeshImpl;
}

// Result of SamplePosition and Raycast.
struct NavMeshHit {
    Vec3 position{0.0f};  // the point found, at floor level
    Vec3 normal{0.0f};    // Raycast: normal of the boundary edge hit (horizontal); else zero
    float distance = 0.0f;  // from the query point to `position`, in metres (3D)
    bool hit = false;
};

enum class NavMeshPathStatus {
    Complete,  // reaches the requested end (snapped onto the mesh)
    Partial,   // the end is unreachable: stops at the reachable point nearest to it
    Invalid,   // no path: a start or end with no mesh near it
};

// A path as straight-line corners, from the start point to the end point.
struct NavMeshPath {
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;

    // Sum of the corner-to-corner distances (0 with fewer than two corners).
    float Length() const;
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::Invalid;
    }
};

class NavMesh {
public:
    // How far from the mesh (half sizes of a search box, metres) the ends of a
    // path may lie and still snap onto it: CalculatePath and agent
    // destinations. A destination farther off has no path.
    static constexpr float kEndSearchHalfExtent = 5.0f;
    // SamplePosition accepts points this much (metres) beyond maxDistance, so
    // a point on the floor is found with a radius of 0.
    static constexpr float kSampleTolerance = 0.001f;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Wraps baked mesh data (as produced by NavMeshBuilder). Returns null and
    // logs an error when the data is empty or not a valid mesh.
    static std::shared_ptr<NavMesh> FromData(const std::vector<uint8_t>& data, const NavMeshBuildSettings& settings);

    // Nearest point of the mesh to `point` (metres, 3D distance) over all
    // areas, if one lies within `maxDistance`. On success fills `hit` (may be
    // null) and returns true; otherwise hit->hit is false, hit->position is
    // `point`, and it returns false. A negative maxDistance finds nothing.
    bool SamplePosition(const Vec3& point, float maxDistance, NavMeshHit* hit) const;

    // Shortest path from `from` to `to` as corners (both ends snapped to the
    // nearest mesh point within kEndSearchHalfExtent). An unreachable `to`
    // gives a Partial path to the reachable point nearest to it. Returns true
    // for Complete and Partial paths; `path` may not be null.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath* path) const;

    // Walks the mesh surface in a straight line from `from` (snapped onto the
    // mesh) towards `to`. Returns true and fills `hit` when a mesh boundary
    // blocks the way (hit->position is where); false when `to` is reached in
    // the open (then hit->position is the end point reached) or `from` has no
    // mesh near it (hit->hit false, position `from`).
    bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit* hit) const;

    // Height of the baked surface above the floor geometry, in metres.
    float SurfaceOffset() const;
    const NavMeshBuildSettings& Settings() const;
    int PolygonCount() const;
    // The baked data this mesh was made from (what a cache would store).
    const std::vector<uint8_t>& Data() const;

    // Gates of the bake: one more than the highest gate number that got any
    // polygon (gates that covered no floor at the end have none).
    int GateCount() const;
    // Polygons of gate `gate`; 0 for a gate that covered no walkable floor or
    // a number out of range.
    int GatePolygonCount(int gate) const;
    // Opens or closes gate `gate`. Returns whether the state changed; a gate
    // with no polygons (or out of range) never changes.
    bool SetGateOpen(int gate, bool open);
    bool IsGateOpen(int gate) const;
    // Opens every gate.
    void OpenAllGates();

    // Backend access for the navigation module (NavMeshAgent); not for game code.
    detail::NavMeshImpl& Impl() const { return *_impl; }

private:
    explicit NavMesh(std::unique_ptr<detail::NavMeshImpl> impl);
    std::unique_ptr<detail::NavMeshImpl> _impl;
};

}  // namespace engine
