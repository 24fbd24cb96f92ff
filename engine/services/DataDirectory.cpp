/*
 * Chooses the data and cache folders from the environment, creates them level by level, and guards
 * a folder against use by two instances at once. Ensure and Prepare both create missing levels,
 * but Ensure logs its failures while Prepare returns them as text and also tests for write access.
 * DataDirectoryLock keeps a descriptor open with an flock on it; the process id stored in the file
 * only tells another instance who holds the lock.
 */
#include "engine/services/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

// Makes an unset variable and an empty one look the same, so callers test only for empty.
std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::filesystem::path HomeDirectory() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    // The account database is the fallback when HOME is unset or empty.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path DataDirectory::FromEnvironment() {
    if (std::string dir = EnvOrEmpty(settings::kDataDirEnv); !dir.empty()) return dir;
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (std::filesystem::path xdg = EnvOrEmpty("XDG_DATA_HOME"); xdg.is_absolute())
        return xdg / settings::kDataDirName;
    std::filesystem::path home = HomeDirectory();
    if (home.empty()) {
        Log::Error("DataDirectory: neither SHUTIN_DATA_DIR, XDG_DATA_HOME nor a home directory is set");
        return {};
    }
    return home / ".local" / "share" / settings::kDataDirName;
}

std::filesystem::path DataDirectory::CacheFromEnvironment() {
    // An explicit data directory also takes in the cache, so a run pointed elsewhere leaves the
    // user's usual cache folder alone.
    if (std::string dir = EnvOrEmpty(settings::kDataDirEnv); !dir.empty()) return std::filesystem::path(dir) / "cache";
    if (std::filesystem::path xdg = EnvOrEmpty("XDG_CACHE_HOME"); xdg.is_absolute()) return xdg / settings::kDataDirName;
    std::filesystem::path home = HomeDirectory();
    return home.empty() ? home : home / ".cache" / settings::kDataDirName;
}

bool DataDirectory::Ensure(const std::filesystem::path& dir) {
    if (dir.empty()) {
        Log::Error("DataDirectory: no data directory is set");
        return false;
    }
    // Walk down from the root so each missing level gets the private mode.
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        // EEXIST is accepted even for a plain file. In the middle of the path the next mkdir then
        // fails, and at the last level the check after the loop catches it.
        if (mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        // Some file systems answer mkdir("/") with EINVAL (the browser's):
        // an existing folder is fine whatever mkdir says of it.
        if (struct stat st {}; errno == EINVAL && stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (errno == EACCES || errno == EROFS) {
            // An existing ancestor we may not write to is fine; only the last level matters.
            struct stat st {};
            if (stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        }
        Log::Error("DataDirectory: cannot create folder '" + partial.string() + "': " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log::Error("DataDirectory: '" + dir.string() + "' exists but is not a folder");
        return false;
    }
    return true;
}

// Returns an empty string when the folder is usable, otherwise the reason. Any failed mkdir is
// forgiven if stat finds a folder there, which covers existing and read-only ancestors alike.
std::string DataDirectory::Prepare(const std::filesystem::path& dir) {
    if (dir.empty()) return "no data directory is set";
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) == 0) continue;
        // Saved because the stat below may replace errno. After EEXIST, as with a dangling link,
        // stat's error is the more useful one and is reported instead.
        const int made = errno;
        struct stat st {};
        if (stat(partial.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return "'" + partial.string() + "' is a file, not a folder";
        }
        // The reason mkdir gave, not stat's "no such file" for what it could not make.
        return "cannot create '" + partial.string() + "': " + std::strerror(made == EEXIST ? errno : made);
    }
    // Creating a file in a folder needs both write and search permission.
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return "'" + dir.string() + "' is not writable: " + std::strerror(errno);
    return {};
}

DataDirectoryLock::~DataDirectoryLock() { Release(); }

void DataDirectoryLock::Release() {
    if (_fd >= 0) ::close(_fd);  // closing the last descriptor drops the flock
    _fd = -1;
}

DataDirectoryLock::Outcome DataDirectoryLock::Acquire(const std::filesystem::path& dir, long& holder,
                                                      std::string& error) {
    // flock treats two separate opens of a file as rivals even within one process, so a lock still
    // held here would make the new attempt fail.
    Release();
    holder = 0;
    const std::filesystem::path file = dir / kFileName;
    // O_CLOEXEC keeps programs started by the game from inheriting the descriptor, which would
    // hold the lock after the game has exited.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "cannot open '" + file.string() + "': " +
                (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char text[32] = {};
            // Reads one byte less than the buffer so that the zero at the end terminates the text.
            // If nothing can be read, holder stays 0, meaning the owner is unknown.
            if (::pread(fd, text, sizeof text - 1, 0) > 0) holder = std::strtol(text, nullptr, 10);
            ::close(fd);
            return Outcome::HeldByAnother;
        }
        ::close(fd);
        error = "cannot lock '" + file.string() + "': " + std::strerror(why);
        return Outcome::Failed;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Done only once the lock is held, so a rival never erases the owner's id. Truncating first
    // keeps a shorter id from leaving old digits behind, as when "678" follows "12345".
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the id; only the other instance's message is poorer.
    }
    // The descriptor must stay open for as long as the lock is wanted; Release or the destructor
    // closes it.
    _fd = fd;
    return Outcome::Locked;
}

}  // namespace engine
