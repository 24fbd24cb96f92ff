// Where the player's files live: preferences, saves and the log.
//
// Resolution order (FromEnvironment):
//   1. $SHUTIN_DATA_DIR, if set and not empty (tests and portable installs);
//   2. $XDG_DATA_HOME/shut-in/, if XDG_DATA_HOME is an absolute path;
//   3. ~/.local/share/shut-in/ ($HOME, or the password database's home).
// The app may override the result in code (its --data-dir flag, see
// Application::SetDataDirectory). Nothing is created until Ensure() is called;
// the services call it themselves before their first write.
#pragma once

#include <filesystem>

namespace engine {

class DataDirectory {
public:
    // The data directory named by the environment, as described above.
    // Returns an empty path (and logs an error) only when no home directory
    // can be found at all.
    static std::filesystem::path FromEnvironment();

    // Creates `dir` and its missing parents (new folders are private to the
    // user, mode 0700). Returns false and logs an error naming the folder if
    // it cannot be created or exists as something other than a folder.
    static bool Ensure(const std::filesystem::path& dir);
};

}  // namespace engine
