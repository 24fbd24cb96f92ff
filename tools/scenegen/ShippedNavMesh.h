// The level's navmesh, baked by the generator and shipped with the content
// (kLevelNavMesh): written after the scenes, checked with --check.
#pragma once

#include <filesystem>

namespace scenegen {

// Bakes the level in `contentDir` as the game loads it and writes its mesh
// (left untouched when the shipped one has the same key). False (said on
// stderr) when the level does not load or the file cannot be written.
bool WriteShippedNavMesh(const std::filesystem::path& contentDir);
// False (said on stderr, with the command that regenerates it) when the
// shipped mesh is missing, damaged or was baked from other geometry or
// settings than the level in `contentDir` has.
bool CheckShippedNavMesh(const std::filesystem::path& contentDir);

}  // namespace scenegen
