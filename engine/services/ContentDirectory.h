// Where the game's content (scenes, sounds, textures, fonts, translations)
// is read from.
//
// Resolution order (Find):
//   1. $SHUTIN_CONTENT_DIR, if set and not empty, taken as it is (a copy of
//      the content being edited, a test's fixture);
//   2. next to the executable, walking up from its folder: the first
//      `<folder>/share/shut-in` (an installed game: bin/shut-in beside
//      share/shut-in) or `<folder>/content` (the source tree, from a build
//      folder inside it such as build/release/app) that holds
//      scenes/main.json.
// Nothing is compiled in, so an installed or unpacked game runs from
// wherever it was put. A build folder outside the source tree needs the
// variable. The browser build reads /content, where its page mounts it.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class ContentDirectory {
public:
    // The environment variable that overrides the search.
    static constexpr const char* kEnv = "SHUTIN_CONTENT_DIR";

    struct Result {
        std::filesystem::path directory;  // empty: not found
        std::string error;                // why not, naming the places looked at
    };

    // The content directory for the running executable (a few file checks).
    static Result Find();

    // The search itself, for an executable at `executable` with `override`
    // as the variable's value (null when unset).
    static Result Search(const std::filesystem::path& executable, const char* override);
};

}  // namespace engine
