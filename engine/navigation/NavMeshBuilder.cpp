#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/navigation/detail/NavMeshImpl.h"

namespace engine {

namespace {

// Keeps Recast's first error message for the caller to log: a tile's
// context lives on a worker thread, and the log is the main thread's.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(false) { enableLog(true); }
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty()) error = std::string(msg, size_t(len));
    }
};

// Owners of Recast's intermediate results.
struct RecastData {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    ~RecastData() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
    }
};

// The polygons of one piece of the grid (all of it, or one tile).
struct Piece {
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    std::string error;   // set when the piece failed
    bool empty = false;  // nothing walkable in it
    Piece() = default;
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
    ~Piece() {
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

// Voxelises the geometry inside cfg's box and builds its polygons and detail
// mesh (cfg.borderSize cells of the box on each side only give the border
// cells their neighbours; no polygon is made there).
void BakePiece(const NavMeshGeometry& geometry, const std::vector<unsigned char>& areas, const rcConfig& cfg,
               Piece& out) {
    BuildContext ctx;
    auto fail = [&](const std::string& what) {
        out.error = what + (ctx.error.empty() ? "" : " (" + ctx.error + ")");
    };
    const auto& verts = geometry.Vertices();
    RecastData rc;
    rc.solid = rcAllocHeightfield();
    if (!rc.solid || !rcCreateHeightfield(&ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not create the heightfield");
    if (!rcRasterizeTriangles(&ctx, detail::Ptr(verts.front()), int(verts.size()), geometry.Indices().data(),
                              areas.data(), geometry.TriangleCount(), *rc.solid, cfg.walkableClimb))
        return fail("could not rasterise the triangles");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rc.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rc.solid);

    rc.compact = rcAllocCompactHeightfield();
    if (!rc.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid, *rc.compact))
        return fail("could not build the compact heightfield");
    rcFreeHeightField(rc.solid);
    rc.solid = nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rc.compact)) return fail("could not erode the walkable area");
    // Each gate's floor becomes its own area (after the erosion, so the gate
    // takes exactly the floor the agent can stand on); regions split at area
    // borders, so no polygon straddles a gate's edge.
    for (size_t g = 0; g < geometry.Gates().size(); ++g) {
        const NavMeshGeometry::GateVolume& gate = geometry.Gates()[g];
        rcMarkConvexPolyArea(&ctx, detail::Ptr(gate.outline.front()), int(gate.outline.size()), gate.minY, gate.maxY,
                             detail::GateArea(int(g)), *rc.compact);
    }
    if (!rcBuildDistanceField(&ctx, *rc.compact) ||
        !rcBuildRegions(&ctx, *rc.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");
    rc.contours = rcAllocContourSet();
    if (!rc.contours || !rcBuildContours(&ctx, *rc.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.contours))
        return fail("could not build contours");
    if (rc.contours->nconts == 0) {
        out.empty = true;
        return;
    }
    out.polys = rcAllocPolyMesh();
    if (!out.polys || !rcBuildPolyMesh(&ctx, *rc.contours, cfg.maxVertsPerPoly, *out.polys))
        return fail("could not build polygons");
    out.detail = rcAllocPolyMeshDetail();
    if (!out.detail ||
        !rcBuildPolyMeshDetail(&ctx, *out.polys, *rc.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *out.detail))
        return fail("could not build the detail mesh");
    out.empty = out.polys->npolys == 0;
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
                                                      const NavMeshBuildSettings& s, const NavMeshBakeSplit& split) {
    if (!Validate(s)) return nullptr;
    if (geometry.Empty()) {
        Log::Error("NavMeshBuilder: no triangles to bake");
        return nullptr;
    }
    const auto& verts = geometry.Vertices();
    const float* vertData = detail::Ptr(verts.front());
    const int vertCount = int(verts.size());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = std::max(3, CeilCells(s.agentHeight, s.cellHeight));
    cfg.walkableClimb = std::max(0, FloorCells(s.maxClimb, s.cellHeight));
    cfg.walkableRadius = std::max(0, CeilCells(s.agentRadius, s.cellSize));
    cfg.maxEdgeLen = int(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = int(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(vertData, vertCount, cfg.bmin, cfg.bmax);
    // Voxel layers on whole multiples of the cell height, so floors at round
    // heights land on a layer boundary and the surface offset is exact for them.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch;
    // Headroom above the highest floor, so its clearance is not cut by the grid's top.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
        Log::Error("NavMeshBuilder: grid of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                   " cells is out of range (max " + std::to_string(kMaxGridSide) + " per side)");
        return nullptr;
    }

    const std::vector<unsigned char> areas = TriangleAreas(geometry, s.maxSlope);
    const bool tiled = split.tileCells > 0 && (cfg.width > split.soloCells || cfg.height > split.soloCells);
    const auto nothingWalkable = [&] {
        Log::Error("NavMeshBuilder: nothing walkable in " + std::to_string(geometry.TriangleCount()) + " triangles");
        return nullptr;
    };
    Piece whole;
    std::vector<Piece> tiles;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detailMesh = nullptr;
    Piece joined;  // the tiles merged
    if (!tiled) {
        BakePiece(geometry, areas, cfg, whole);
        if (!whole.error.empty()) {
            Log::Error("NavMeshBuilder: " + whole.error);
            return nullptr;
        }
        if (whole.empty) return nothingWalkable();
        polys = whole.polys;
        detailMesh = whole.detail;
    } else {
        // Tiles of tileCells a side, each voxelised with a border wide enough
        // for the erosion and the region growth to see across its edges, so
        // the pieces meet edge to edge. Each tile is baked alone, so the
        // threads only decide which tile is baked when: the tiles are merged
        // in their grid order and the mesh is the same on any thread count.
        const int border = cfg.walkableRadius + 3;
        const int across = (cfg.width + split.tileCells - 1) / split.tileCells;
        const int down = (cfg.height + split.tileCells - 1) / split.tileCells;
        tiles = std::vector<Piece>(size_t(across) * size_t(down));
        auto tileConfig = [&](int index) {
            rcConfig t = cfg;
            const int tx = index % across, tz = index / across;
            t.borderSize = border;
            t.width = t.height = split.tileCells + 2 * border;
            t.bmin[0] = cfg.bmin[0] + float(tx * split.tileCells - border) * cfg.cs;
            t.bmin[2] = cfg.bmin[2] + float(tz * split.tileCells - border) * cfg.cs;
            t.bmax[0] = cfg.bmin[0] + float((tx + 1) * split.tileCells + border) * cfg.cs;
            t.bmax[2] = cfg.bmin[2] + float((tz + 1) * split.tileCells + border) * cfg.cs;
            return t;
        };
        std::atomic<int> next{0};
        auto work = [&] {
            for (int i = next++; i < int(tiles.size()); i = next++) BakePiece(geometry, areas, tileConfig(i), tiles[size_t(i)]);
        };
        int threads = split.threads > 0 ? split.threads : std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
        threads = std::min(threads, int(tiles.size()));
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
        for (std::thread& w : workers) w.join();

        std::vector<rcPolyMesh*> meshes;
        std::vector<rcPolyMeshDetail*> details;
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (!tiles[i].error.empty()) {
                Log::Error("NavMeshBuilder: tile " + std::to_string(i % size_t(across)) + ", " +
                           std::to_string(i / size_t(across)) + ": " + tiles[i].error);
                return nullptr;
            }
            if (tiles[i].empty) continue;
            meshes.push_back(tiles[i].polys);
            details.push_back(tiles[i].detail);
        }
        if (meshes.empty()) return nothingWalkable();
        BuildContext ctx;
        joined.polys = rcAllocPolyMesh();
        joined.detail = rcAllocPolyMeshDetail();
        if (!joined.polys || !joined.detail ||
            !rcMergePolyMeshes(&ctx, meshes.data(), int(meshes.size()), *joined.polys) ||
            !rcMergePolyMeshDetails(&ctx, details.data(), int(details.size()), *joined.detail)) {
            Log::Error("NavMeshBuilder: could not join " + std::to_string(meshes.size()) + " tiles (" + ctx.error + ")");
            return nullptr;
        }
        polys = joined.polys;
        detailMesh = joined.detail;
    }
    for (int i = 0; i < polys->npolys; ++i) {
        if (polys->areas[i] == RC_WALKABLE_AREA) polys->areas[i] = 0;
        polys->flags[i] = detail::kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detailMesh->meshes;
    params.detailVerts = detailMesh->verts;
    params.detailVertsCount = detailMesh->nverts;
    params.detailTris = detailMesh->tris;
    params.detailTriCount = detailMesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Log::Error("NavMeshBuilder: could not create the navmesh data (" + std::to_string(polys->nverts) +
                   " vertices, " + std::to_string(polys->npolys) + " polygons)");
        return nullptr;
    }
    std::vector<uint8_t> data(navData, navData + navDataSize);
    dtFree(navData);
    return NavMesh::FromData(data, s);
}

}  // namespace engine
