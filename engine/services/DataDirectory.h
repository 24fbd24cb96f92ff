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
#include <string>

namespace engine {

class DataDirectory {
public:
    // The data directory named by the environment, as described above.
    // Returns an empty path (and logs an error) only when no home directory
    // can be found at all.
    static std::filesystem::path FromEnvironment();
    // Where the game keeps what it can make again (compiled shader programs):
    // $XDG_CACHE_HOME/shut-in/ if XDG_CACHE_HOME is an absolute path, else
    // ~/.cache/shut-in/; <SHUTIN_DATA_DIR>/cache/ when that is set, so tests
    // and portable installs keep it with their files. Empty when no home
    // directory can be found (nothing is kept then).
    static std::filesystem::path CacheFromEnvironment();

    // Creates `dir` and its missing parents (new folders are private to the
    // user, mode 0700). Returns false and logs an error naming the folder if
    // it cannot be created or exists as something other than a folder.
    static bool Ensure(const std::filesystem::path& dir);

    // Creates `dir` like Ensure() without logging; returns why the game
    // cannot keep its files there ("'<dir>' is a file, not a folder",
    // "cannot create '<dir>': Permission denied", "'<dir>' is not writable:
    // Read-only file system"), or an empty string when it can.
    static std::string Prepare(const std::filesystem::path& dir);
};

// An advisory lock (flock) on <data dir>/.lock, held while one instance of
// the game uses the directory: a second instance on the same directory is
// told so instead of racing the first one's writes. The file holds the
// holder's process id, for the message. The lock goes with the process,
// however it ends; the file itself is left in place.
class DataDirectoryLock {
public:
    enum class Outcome { Locked, HeldByAnother, Failed };
    static constexpr const char* kFileName = ".lock";

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // Takes the lock on `dir` (which must exist). HeldByAnother: `holder` is
    // the other process's id when it could be read (0 otherwise). Failed:
    // `error` says why (the file cannot be opened, is a link).
    Outcome Acquire(const std::filesystem::path& dir, long& holder, std::string& error);
    void Release();
    bool Held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace engine
