// Linked GL programs kept on disk between runs, as the driver's own binary
// blobs (GL 4.1 / ARB_get_program_binary). A program loaded from its blob
// is not compiled: under a software GL that skips the GLSL compiler's
// built-in functions (about 6 MB while any shader compiles) and most of the
// build time. Each file is named by a hash of the driver's identity and the
// program's sources, so a changed shader or driver gets a file of its own; a
// blob the driver no longer takes (a driver update of the same name) is
// compiled again and its file rewritten. Private to the renderer.
#pragma once

#include "engine/render/detail/Gl.h"

#include <filesystem>
#include <string>

namespace engine::detail {

class ProgramCache {
public:
    // Keeps programs in `folder` (made when the first one is written). Off
    // when the folder is empty or the current context keeps no binaries.
    void Open(const std::filesystem::path& folder);
    bool Enabled() const { return !_folder.empty(); }

    // Loads the program of these sources into `program` (a new program
    // object). False when there is no usable file; a file the driver refuses
    // is said once in the log, by name.
    bool Load(GLuint program, const std::string& vertex, const std::string& fragment) const;
    // Writes the linked `program`'s blob; a folder that cannot be written
    // is said once and the cache goes off.
    void Store(GLuint program, const std::string& vertex, const std::string& fragment);

    std::filesystem::path FileFor(const std::string& vertex, const std::string& fragment) const;

private:
    std::filesystem::path _folder;
    std::string _driver;  // vendor, renderer and version: part of every file's key
};

}  // namespace engine::detail
