#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string TemporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse to sync folders
    ::close(fd);
}

// rename() that never replaces an existing target.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system is the page's own (no other process shares
    // it) and has neither renameat2 nor hard links: look, then rename.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
#endif
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    const std::filesystem::path temp =
        folder / (TemporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    auto fail = [&](const char* what) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        Log::Error("Cannot write '" + path.string() + "': " + what + ": " + reason);
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        Log::Error("Cannot write '" + path.string() + "': cannot create temporary file: " + std::strerror(errno));
        return false;
    }
    if (!WriteAll(fd, bytes)) {
        ::close(fd);
        return fail("write failed");
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync failed");
    }
    if (::close(fd) != 0) return fail("close failed");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename failed");
    SyncFolder(folder);
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& path) {
    ReadResult r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = "not a regular file";
        ::close(fd);
        return r;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = std::strerror(errno);
            ::close(fd);
            return r;
        }
        r.bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    return r;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path) {
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path target = n == 1 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, target)) {
            SyncFolder(path.parent_path());
            return target;
        }
        if (errno != EEXIST) break;
    }
    Log::Error("Cannot move '" + path.string() + "' aside: " + std::strerror(errno));
    return std::nullopt;
}

void AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace engine
