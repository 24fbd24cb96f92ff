// NavMeshFile: a baked navmesh on disk, keyed by what it was baked from.
//
// The content generator bakes the house's navmesh and ships it beside the
// scene; a level that finds a file whose key (NavMeshBuilder::Key of the
// level's geometry and settings) matches its own loads it instead of baking.
//
// Layout (little-endian): the 8 bytes "SINAVM01", the key (u64), the size of
// the data (u64), an FNV-1a hash of the data (u64), then the data (Detour's
// navmesh data, as NavMesh::Data() holds it). A file that is missing, cut
// short, of another version or whose data does not match its hash is refused
// with a message naming the file and what is wrong; the caller bakes then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"

namespace engine {

class NavMeshFile {
public:
    // Writes `data` under `key` (through a temporary file, so a reader never
    // sees half of it). False with `error` set when it cannot be written.
    static bool Write(const std::filesystem::path& path, uint64_t key, const std::vector<uint8_t>& data,
                      std::string* error);

    struct Contents {
        uint64_t key = 0;
        std::vector<uint8_t> data;
    };
    // Reads a file. False with `error` set ("<file>: <what is wrong>") when it
    // is missing or damaged.
    static bool Read(const std::filesystem::path& path, Contents* out, std::string* error);
    // Reads only the key (the content check, without the data). False with
    // `error` set when the header is missing or damaged.
    static bool ReadKey(const std::filesystem::path& path, uint64_t* key, std::string* error);
};

}  // namespace engine
