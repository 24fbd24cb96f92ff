// NavMeshBuilder: bakes a NavMesh from triangles, with an in-memory cache.
//
// One Detour tile over the bounds of the geometry: a 30 x 30 m two-floor
// house at the default 0.1 m cells bakes in about 0.13 s (bench/navigation.cpp).
// A grid up to NavMeshBakeSplit::soloCells a side is voxelised in one piece;
// a bigger one (the repeated houses of the growth benchmarks) in square tiles
// baked on several threads and then joined into that one Detour tile, with
// the same result on any number of threads. Bakes are cached by a hash of the geometry and the
// settings, so reloading the same level reuses its mesh (hashing the house
// takes about 0.2 ms). A solo mesh holds at most 65,535 polygon vertices;
// a bigger level fails to bake with an error saying so.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

// How a bake's voxel grid is split (see the top of this file).
struct NavMeshBakeSplit {
    // A grid no wider or deeper than this many cells is baked in one piece:
    // 40 m at 0.1 m cells, the house and every test room (tiles would only
    // add their borders' work there, and the shipped house stays as baked).
    int soloCells = 400;
    // Side of a tile in cells (0: never split).
    int tileCells = 128;
    // Threads baking tiles; 0: one per core, at most 8. The mesh is the same
    // on any count.
    int threads = 0;
};

class NavMeshBuilder {
public:
    // How many distinct bakes the cache keeps (oldest dropped first).
    static constexpr int kCacheCapacity = 4;

    // The mesh for this geometry and these settings: from the cache when the
    // same input was baked before, else a fresh bake (then cached). Returns
    // null and logs an error when the geometry is empty, the settings are out
    // of range or nothing walkable remains.
    std::shared_ptr<NavMesh> Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});

    // Bakes without looking at or filling any cache.
    static std::shared_ptr<NavMesh> BakeUncached(const NavMeshGeometry& geometry,
                                                 const NavMeshBuildSettings& settings = {},
                                                 const NavMeshBakeSplit& split = {});

    // The cache key of an input: geometry hash mixed with every setting.
    static uint64_t Key(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

    void ClearCache() { _cache.clear(); }
    int CacheSize() const { return int(_cache.size()); }
    // Whether the last Bake() came from the cache.
    bool LastBakeWasCached() const { return _lastCached; }

private:
    struct Entry {
        uint64_t key;
        std::shared_ptr<NavMesh> mesh;
    };
    std::vector<Entry> _cache;
    bool _lastCached = false;
};

}  // namespace engine
