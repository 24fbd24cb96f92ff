/*
 * Locates the folder of game content from an override or by climbing from the executable's folder.
 * Find gathers the environment value and the executable's path, and Search does the rest from its
 * arguments and the file system alone.
 */
#include "engine/services/ContentDirectory.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

ContentDirectory::Result ContentDirectory::Search(const fs::path& executable, const char* override) {
    Result r;
    if (override && *override) {
        // The override is not checked for existence or content.
        r.directory = override;
        return r;
    }
    if (executable.empty()) {
        r.error = "the game's content was not found: the executable's own path is unknown; set " +
                  std::string(kEnv) + " to the content folder";
        return r;
    }
    std::error_code ec;
    fs::path folder = executable.parent_path();
    std::string looked;
    // Stops after 16 levels or at the root, whose parent is itself. For /opt/game/bin/shut-in the
    // second round tests /opt/game/share/shut-in, then /opt/game/content.
    for (int depth = 0; depth < 16 && !folder.empty(); ++depth) {
        for (const fs::path& candidate : {folder / "share" / "shut-in", folder / "content"}) {
            if (fs::is_regular_file(candidate / "scenes" / "main.json", ec)) {
                r.directory = candidate;
                return r;
            }
        }
        // Only the three nearest levels are listed, to keep the message short.
        if (depth < 3) looked += (looked.empty() ? "" : ", ") + (folder / "share" / "shut-in").string();
        const fs::path up = folder.parent_path();
        if (up == folder) break;
        folder = up;
    }
    r.error = "the game's content was not found beside " + executable.string() + " (looked for share/shut-in or " +
              "content holding scenes/main.json in " + looked + " and the folders above); set " + kEnv +
              " to the content folder";
    return r;
}

ContentDirectory::Result ContentDirectory::Find() {
#ifdef __EMSCRIPTEN__
    // The browser build's content is preloaded at /content (app/CMakeLists.txt).
    if (const char* override = std::getenv(kEnv); !override || !*override) return Result{"/content", ""};
#endif
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, an empty path is passed, which Search reports as an error unless
    // the override is set.
    return Search(ec ? fs::path() : self, std::getenv(kEnv));
}

}  // namespace engine
