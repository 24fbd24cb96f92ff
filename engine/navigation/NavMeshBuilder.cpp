/*
 * Turns level triangles into a navmesh by running the Recast voxel stages in order and handing the
 * resulting polygons to Detour. A bake goes through the cache first: the geometry hash and the
 * settings form a key, and a miss runs the full pipeline. Each stage consumes what the previous
 * one produced, held in one struct that frees it on every return path. A stage that fails logs an
 * error and yields null, and a null result is not cached.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/navigation/detail/NavMeshImpl.h"

namespace engine {

namespace {

// Forwards Recast's error messages to our log.
class BuildContext : public rcContext {
public:
    // Passing false switches off both logging and timers in the base class; logging alone is
    // turned back on, so doLog gets called.
    BuildContext() : rcContext(false) { enableLog(true); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) Log::Error("NavMeshBuilder: " + std::string(msg, size_t(len)));
    }
};

// Owners of Recast's intermediate results.
struct RecastData {
    // The pointers start null because a bake may return after any stage, and Recast's free
    // functions accept null for stages that were not reached.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastData() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Voxel counts, tolerant of float noise (0.3 / 0.1 must give 3, not 4).
int CeilCells(float value, float cell) { return int(std::ceil(value / cell - 1e-3f)); }
// Rounds down with the same tolerance: 0.35 / 0.05 may come out a hair under 7 and must still give
// 7, while 0.38 / 0.05 = 7.6 gives 7.
int FloorCells(float value, float cell) { return int(std::floor(value / cell + 1e-3f)); }

// Largest grid side we accept: 8192 cells is 819 m at 0.1 m cells.
constexpr int kMaxGridSide = 8192;

bool Validate(const NavMeshBuildSettings& s) {
    auto fail = [](const std::string& what) {
        Log::Error("NavMeshBuilder: " + what);
        return false;
    };
    // The checks are written as !(x > 0) rather than x <= 0 so that NaN, for which every
    // comparison is false, is refused too.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) return fail("cell size and cell height must be positive");
    if (!(s.agentHeight > 0.0f)) return fail("agent height must be positive");
    if (!(s.agentRadius >= 0.0f) || !(s.maxClimb >= 0.0f)) return fail("agent radius and max climb must be >= 0");
    // At 90 degrees the cosine used in TriangleAreas would reach zero and vertical walls would
    // count as floor.
    if (!(s.maxSlope >= 0.0f && s.maxSlope < 90.0f)) return fail("max slope must be in [0, 90) degrees");
    if (!(s.detailSampleDistance >= 0.0f) || !(s.detailSampleMaxError >= 0.0f) || !(s.maxEdgeError >= 0.0f) ||
        !(s.maxEdgeLength >= 0.0f) || !(s.minRegionArea >= 0.0f) || !(s.mergeRegionArea >= 0.0f)) {
        return fail("region, edge and detail settings must be >= 0");
    }
    return true;
}

// Area per triangle: walkable when flagged so and no steeper than maxSlope,
// whichever way it is wound (a floor quad given clockwise still counts).
std::vector<unsigned char> TriangleAreas(const NavMeshGeometry& g, float maxSlope) {
    // Compares cosines instead of angles: at 45 degrees minUp is about 0.707, so a 30 degree ramp
    // (0.866) passes and a 60 degree one (0.5) does not.
    const float minUp = std::cos(maxSlope * math::Deg2Rad);
    const auto& v = g.Vertices();
    const auto& idx = g.Indices();
    std::vector<unsigned char> areas(size_t(g.TriangleCount()), RC_NULL_AREA);
    for (int t = 0; t < g.TriangleCount(); ++t) {
        // A skipped triangle keeps RC_NULL_AREA but is still rasterised later, so it blocks space
        // without offering floor.
        if (!g.Walkable()[size_t(t)]) continue;
        const Vec3& a = v[size_t(idx[size_t(3 * t)])];
        const Vec3 n = glm::cross(v[size_t(idx[size_t(3 * t + 1)])] - a, v[size_t(idx[size_t(3 * t + 2)])] - a);
        const float len = glm::length(n);
        // The length test keeps degenerate triangles, whose normal is zero, out of the division.
        if (len > 0.0f && std::fabs(n.y) / len >= minUp) areas[size_t(t)] = RC_WALKABLE_AREA;
    }
    return areas;
}

// The shifts of h make the result depend on the order of the calls, so two settings that swap
// values give different keys.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

// Every field of the settings has to be listed here. One left out would let Bake return a mesh
// made with a different value of it. Floats are hashed by their bit pattern, so even the smallest
// change of a setting counts as new input.
uint64_t NavMeshBuilder::Key(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    uint64_t h = geometry.Hash();
    const float values[] = {s.agentRadius,          s.agentHeight,         s.maxClimb,      s.maxSlope,
                            s.cellSize,             s.cellHeight,          s.minRegionArea, s.mergeRegionArea,
                            s.maxEdgeLength,        s.maxEdgeError,        s.detailSampleDistance,
                            s.detailSampleMaxError};
    for (float f : values) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = Mix(h, bits);
    }
    return h;
}

std::shared_ptr<NavMesh> NavMeshBuilder::Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    // Cleared up front so that a failed bake also reports that it did not come from the cache.
    _lastCached = false;
    const uint64_t key = Key(geometry, settings);
    for (auto it = _cache.begin(); it != _cache.end(); ++it) {
        if (it->key != key) continue;
        // Move the hit to the back: the front is dropped first.
        Entry entry = *it;
        // The entry was copied first because erase destroys the element and invalidates the
        // iterator.
        _cache.erase(it);
        _cache.push_back(entry);
        _lastCached = true;
        return entry.mesh;
    }
    auto mesh = BakeUncached(geometry, settings);
    if (!mesh) return nullptr;
    // With four entries A B C D, a hit on A reorders them to B C D A, and baking E then drops B.
    if (int(_cache.size()) >= kCacheCapacity) _cache.erase(_cache.begin());
    _cache.push_back({key, mesh});
    return mesh;
}

std::shared_ptr<NavMesh> NavMeshBuilder::BakeUncached(const NavMeshGeometry& geometry,
                                                      const NavMeshBuildSettings& s) {
    if (!Validate(s)) return nullptr;
    if (geometry.Empty()) {
        Log::Error("NavMeshBuilder: no triangles to bake");
        return nullptr;
    }
    BuildContext ctx;
    const auto& verts = geometry.Vertices();
    const float* vertData = detail::Ptr(verts.front());
    const int vertCount = int(verts.size());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Converts agent sizes to cells. The defaults give a height of 2.0 / 0.05 = 40, a climb of
    // 0.35 / 0.05 = 7 and a radius of 0.3 / 0.1 = 3. Recast requires a walkable height of at least
    // 3 cells, hence the lower bound.
    cfg.walkableHeight = std::max(3, CeilCells(s.agentHeight, s.cellHeight));
    cfg.walkableClimb = std::max(0, FloorCells(s.maxClimb, s.cellHeight));
    cfg.walkableRadius = std::max(0, CeilCells(s.agentRadius, s.cellSize));
    // Recast takes the edge length in cells: 12 m at 0.1 m is 120, and 0 leaves edges unsplit.
    cfg.maxEdgeLen = int(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Areas become cell counts by dividing by the area of one cell, with the fraction dropped.
    cfg.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = int(s.mergeRegionArea / (s.cellSize * s.cellSize));
    // Detour refuses polygons with more vertices than this, so Recast is held to the same limit.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Recast expects world units here: 6 cells of 0.1 m give 0.6 m. Spacings under 0.9 cells
    // become 0, which turns the extra height samples off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(vertData, vertCount, cfg.bmin, cfg.bmax);
    // Voxel layers on whole multiples of the cell height, so floors at round
    // heights land on a layer boundary and the surface offset is exact for them.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch;
    // Headroom above the highest floor, so its clearance is not cut by the grid's top.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Width and height are the cell counts along x and z. They are checked before the heightfield
    // is allocated, since its memory grows with their product. A level narrower than half a cell
    // rounds to 0 and is refused here as well.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
        Log::Error("NavMeshBuilder: grid of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                   " cells is out of range (max " + std::to_string(kMaxGridSide) + " per side)");
        return nullptr;
    }

    RecastData rc;
    rc.solid = rcAllocHeightfield();
    if (!rc.solid || !rcCreateHeightfield(&ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::Error("NavMeshBuilder: could not create the heightfield");
        return nullptr;
    }
    const std::vector<unsigned char> areas = TriangleAreas(geometry, s.maxSlope);
    // The climb value also decides merging: when overlapping spans have tops within that many
    // cells, the merged span keeps the walkable area.
    if (!rcRasterizeTriangles(&ctx, vertData, vertCount, geometry.Indices().data(), areas.data(),
                              geometry.TriangleCount(), *rc.solid, cfg.walkableClimb)) {
        Log::Error("NavMeshBuilder: could not rasterise the triangles");
        return nullptr;
    }
    // The order matters: this first filter can make low obstacles such as kerbs walkable again,
    // while the next two just clear spans. Run later, it could restore ledges or low gaps they had
    // ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rc.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rc.solid);

    rc.compact = rcAllocCompactHeightfield();
    if (!rc.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid, *rc.compact)) {
        Log::Error("NavMeshBuilder: could not build the compact heightfield");
        return nullptr;
    }
    // The compact heightfield replaces the solid one, so its memory is released before the
    // remaining stages. The pointer is reset so that the destructor does not free it twice.
    rcFreeHeightField(rc.solid);
    rc.solid = nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rc.compact)) {
        Log::Error("NavMeshBuilder: could not erode the walkable area");
        return nullptr;
    }
    // Each gate's floor becomes its own area (after the erosion, so the gate
    // takes exactly the floor the agent can stand on); regions split at area
    // borders, so no polygon straddles a gate's edge.
    for (size_t g = 0; g < geometry.Gates().size(); ++g) {
        const NavMeshGeometry::GateVolume& gate = geometry.Gates()[g];
        // The gate's index in Gates() determines its area id, so the order of that list is what
        // ties polygons to gates. Cells that are already unwalkable stay so, and where two boxes
        // overlap the later gate takes the floor.
        rcMarkConvexPolyArea(&ctx, detail::Ptr(gate.outline.front()), int(gate.outline.size()), gate.minY, gate.maxY,
                             detail::GateArea(int(g)), *rc.compact);
    }
    // The watershed regions are grown from the distance field, so that has to be built first. The
    // border size is 0 because a single tile has no neighbours to match.
    if (!rcBuildDistanceField(&ctx, *rc.compact) ||
        !rcBuildRegions(&ctx, *rc.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Log::Error("NavMeshBuilder: could not build regions");
        return nullptr;
    }
    rc.contours = rcAllocContourSet();
    if (!rc.contours ||
        !rcBuildContours(&ctx, *rc.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.contours)) {
        Log::Error("NavMeshBuilder: could not build contours");
        return nullptr;
    }
    // Slope, filters and erosion can remove all the floor without any stage failing, so an empty
    // result needs its own check.
    if (rc.contours->nconts == 0) {
        Log::Error("NavMeshBuilder: nothing walkable in " + std::to_string(geometry.TriangleCount()) + " triangles");
        return nullptr;
    }
    rc.polys = rcAllocPolyMesh();
    if (!rc.polys || !rcBuildPolyMesh(&ctx, *rc.contours, cfg.maxVertsPerPoly, *rc.polys)) {
        Log::Error("NavMeshBuilder: could not build polygons");
        return nullptr;
    }
    rc.detail = rcAllocPolyMeshDetail();
    if (!rc.detail ||
        !rcBuildPolyMeshDetail(&ctx, *rc.polys, *rc.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *rc.detail)) {
        Log::Error("NavMeshBuilder: could not build the detail mesh");
        return nullptr;
    }
    if (rc.polys->npolys == 0) {
        Log::Error("NavMeshBuilder: nothing walkable in " + std::to_string(geometry.TriangleCount()) + " triangles");
        return nullptr;
    }
    // Plain floor is renumbered to area 0 while gate polygons keep their gate's area. All of them,
    // gates included, get the walk flag, because Detour's standard filter skips polygons that
    // carry no flags.
    for (int i = 0; i < rc.polys->npolys; ++i) {
        if (rc.polys->areas[i] == RC_WALKABLE_AREA) rc.polys->areas[i] = 0;
        rc.polys->flags[i] = detail::kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = rc.polys->verts;
    params.vertCount = rc.polys->nverts;
    params.polys = rc.polys->polys;
    params.polyAreas = rc.polys->areas;
    params.polyFlags = rc.polys->flags;
    params.polyCount = rc.polys->npolys;
    params.nvp = rc.polys->nvp;
    params.detailMeshes = rc.detail->meshes;
    params.detailVerts = rc.detail->verts;
    params.detailVertsCount = rc.detail->nverts;
    params.detailTris = rc.detail->tris;
    params.detailTriCount = rc.detail->ntris;
    // Detour wants these three in world units, so they come from the settings and not from the
    // cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, rc.polys->bmin);
    rcVcopy(params.bmax, rc.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree speeds up finding polygons near a point, which matters when the
    // whole level is one tile.
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Log::Error("NavMeshBuilder: could not create the navmesh data (" + std::to_string(rc.polys->nverts) +
                   " vertices, " + std::to_string(rc.polys->npolys) + " polygons)");
        return nullptr;
    }
    // The bytes are copied into a vector so that the buffer, which came from Detour's allocator,
    // can go back through dtFree at once.
    std::vector<uint8_t> data(navData, navData + navDataSize);
    dtFree(navData);
    return NavMesh::FromData(data, s);
}

}  // namespace engine
