// The level's shipped navmesh: the game boots headless on the content folder
// scenegen has just written, loads the level as a new game does and takes the
// mesh its NavMeshSurface made; its key (the geometry and settings it was
// baked from) goes into the file beside the data, so the level loads it
// instead of baking while nothing it was made from has changed.
#include "ShippedNavMesh.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Generators.h"
#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshFile.h"
#include "engine/navigation/NavigationWorld.h"

namespace scenegen {

namespace fs = std::filesystem;

namespace {

// The level as the game has it once its objects have started: the key and
// data of its navmesh. False (said on stderr) when the level does not load.
bool LevelNavMesh(const fs::path& contentDir, uint64_t* key, std::vector<uint8_t>* data) {
    engine::Log::SetEchoToStderr(false);
    const fs::path dataDir = fs::temp_directory_path() / ("scenegen-navmesh-" + std::to_string(::getpid()));
    bool ok = false;
    {
        app::GameHost host;
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = dataDir;
        s.contentDirectory = contentDir;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        if (host.Start(s) && host.LoadScene(1)) {
            host.Runtime().Frame(1.0f / 60.0f);  // Start: the NavMeshSurface makes its mesh
            engine::NavigationWorld& world = engine::NavigationWorld::Of(host.Runtime());
            if (world.Mesh() && world.MeshKey() != 0) {
                *key = world.MeshKey();
                *data = world.Mesh()->Data();
                ok = true;
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    if (!ok) std::fprintf(stderr, "scenegen: %s/scenes/level.json did not load with a navmesh\n", contentDir.c_str());
    return ok;
}

}  // namespace

bool WriteShippedNavMesh(const fs::path& contentDir) {
    uint64_t key = 0;
    std::vector<uint8_t> data;
    if (!LevelNavMesh(contentDir, &key, &data)) return false;
    const fs::path path = contentDir / kLevelNavMesh;
    // A file of the same key holds the same mesh: left as it is.
    uint64_t shipped = 0;
    if (engine::NavMeshFile::ReadKey(path, &shipped, nullptr) && shipped == key) return true;
    std::string error;
    if (!engine::NavMeshFile::Write(path, key, data, &error)) {
        std::fprintf(stderr, "scenegen: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool CheckShippedNavMesh(const fs::path& contentDir) {
    uint64_t key = 0;
    std::vector<uint8_t> data;
    if (!LevelNavMesh(contentDir, &key, &data)) return false;
    const fs::path path = contentDir / kLevelNavMesh;
    uint64_t shipped = 0;
    std::string error;
    if (!engine::NavMeshFile::ReadKey(path, &shipped, &error)) {
        std::fprintf(stderr, "scenegen: %s (run scenegen --out %s)\n", error.c_str(), contentDir.c_str());
        return false;
    }
    if (shipped != key) {
        std::fprintf(stderr,
                     "scenegen: %s was baked from other geometry or navmesh settings than scenes/level.json has "
                     "now, so the level bakes at load (run scenegen --out %s)\n",
                     path.c_str(), contentDir.c_str());
        return false;
    }
    return true;
}

}  // namespace scenegen
