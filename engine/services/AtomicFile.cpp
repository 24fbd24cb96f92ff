/*
 * Replaces, reads, appends to, rotates and sets aside files so that an interruption or an odd
 * object at the path does not cost the old content. Write and RemoveStaleTemporaries share one
 * naming scheme for temporary files, through which leftovers are recognised. MoveAside and
 * OpenForAppend both try numbered names from Log::AsideFile through RenameNoReplace, while
 * CopyAside creates its target exclusively; in each case EEXIST means "try the next number".
 * Helpers report failure through errno, so it has to be read before another call can change it.
 */
#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Write builds names from this and RemoveStaleTemporaries matches on it, so both must keep using
// it. "save.json" gives ".save.json.tmp-", and a full name looks like ".save.json.tmp-4242-1".
std::string TemporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

// write() may take fewer bytes than offered: if 4 of 10 are accepted, the next round offers the
// remaining 6 from offset 4. Empty input succeeds without a call. On failure errno is left for the
// caller's message.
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
    // A bare file name has an empty parent path, which stands for the current folder.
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
        // Sets the same errno the desktop calls give for an existing target, since callers move on
        // to the next name only on EEXIST.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean the flag or the call is unsupported. Any other, EEXIST included,
    // is a real answer and goes back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
#endif
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    // The process id separates running instances, and the atomic counter separates writes, also
    // from different threads, within one process.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    // The temporary sits in the target's own folder because rename() cannot cross file systems.
    const std::filesystem::path temp =
        folder / (TemporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    auto fail = [&](const char* what) {
        // The reason is copied first because unlink may overwrite errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        Log::Error("Cannot write '" + path.string() + "': " + what + ": " + reason);
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        // Does not go through fail(): this call created no file, and unlinking the name could
        // delete one that was already there.
        Log::Error("Cannot write '" + path.string() + "': cannot create temporary file: " + std::strerror(errno));
        return false;
    }
    if (!WriteAll(fd, bytes)) {
        ::close(fd);
        return fail("write failed");
    }
    // The data must reach the disk before the rename. Otherwise a power loss could leave the new
    // name pointing at missing or partial content.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync failed");
    }
    if (::close(fd) != 0) return fail("close failed");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename failed");
    SyncFolder(folder);
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& path, size_t maxBytes) {
    // The status starts as Failed, so the early returns below only need to fill in the error text.
    ReadResult r;
    // No link followed, and no wait on a pipe someone put in the file's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        r.error = errno == ELOOP ? std::string("a symbolic link, not a file") : std::string(std::strerror(errno));
        return r;
    }
    struct stat st {};
    // Checks the descriptor rather than the path, so the object tested is the very one that will
    // be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = "not a regular file";
        ::close(fd);
        return r;
    }
    auto tooLarge = [&] {
        r.error = "larger than the " + std::to_string(maxBytes) + "-byte limit";
        r.bytes.clear();
        ::close(fd);
        return r;
    };
    // Turns away an oversized file before any of it is read. The limit is inclusive: a file of
    // exactly maxBytes is accepted.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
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
        if (r.bytes.size() > maxBytes) return tooLarge();  // it grew while we read
    }
    ::close(fd);
    // Only reaching end of file within the limit sets Ok, so a caller must check the status before
    // using the bytes.
    r.status = ReadStatus::Ok;
    return r;
}

// Errors fall into two groups. Those showing that something unusable occupies the name set
// `problem` and lead to moving it aside; others, such as a missing parent folder, are logged and
// return -1 with nothing moved.
int AtomicFile::OpenForAppend(const std::filesystem::path& path, unsigned mode) {
    // Read too: the owner may look at the last byte (a torn last line).
    const int flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    std::string problem;
    int fd = ::open(path.c_str(), flags, mode);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        ::close(fd);
        problem = "not a regular file";
    } else if (errno == ELOOP) {
        problem = "a symbolic link";
    } else if (errno == EISDIR) {
        problem = "a folder";
    } else if (errno == EACCES || errno == EPERM || errno == ENXIO || errno == ETXTBSY) {
        problem = std::string("not writable (") + std::strerror(errno) + ")";
    } else {
        Log::Error("Cannot open '" + path.string() + "' to append: " + std::strerror(errno));
        return -1;
    }
    // Something not ours in the file's place: kept aside, and a new file started.
    std::optional<std::filesystem::path> aside;
    // Tries up to 999 names, going on only while the target is taken; any other error would repeat
    // for each name, so it ends the loop.
    for (int n = 1; n < 1000 && !aside; ++n) {
        const std::filesystem::path target = Log::AsideFile(path.string(), n);
        if (RenameNoReplace(path, target)) aside = target;
        else if (errno != EEXIST) break;
    }
    if (!aside) {
        Log::Error("Cannot append to '" + path.string() + "': it is " + problem + " and cannot be moved aside (" +
                   std::strerror(errno) + ")");
        return -1;
    }
    SyncFolder(path.parent_path());
    // O_EXCL makes this succeed only by creating the file, so an object that appeared at the name
    // after the move is not opened by mistake.
    fd = ::open(path.c_str(), flags | O_EXCL, mode);
    Log::Error("'" + path.string() + "' was " + problem + "; kept as '" + aside->string() + "'" +
               (fd < 0 ? std::string("; cannot start a new one: ") + std::strerror(errno)
                       : std::string("; started a new one")));
    return fd;
}

bool AtomicFile::RotateIfLarger(const std::filesystem::path& path, const std::filesystem::path& previous,
                                size_t maxBytes) {
    struct stat st {};
    // lstat sees a link as a link, so one is never rotated. A missing file or one of exactly
    // maxBytes also gives false, without a log entry.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) <= maxBytes)
        return false;
    // rename() replaces a link in the previous file's place rather than writing through it.
    if (::rename(path.c_str(), previous.c_str()) != 0) {
        Log::Error("Cannot rotate '" + path.string() + "' to '" + previous.string() + "': " + std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> AtomicFile::CopyAside(const std::filesystem::path& path, std::string_view bytes) {
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path target = Log::AsideFile(path.string(), n);
        // The copy is readable and writable by its owner only, whatever the mode of the original.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        // close comes first in the condition so that the descriptor is released even when writing
        // failed; its own failure also counts against the copy.
        if (::close(fd) == 0 && ok) {
            SyncFolder(path.parent_path());
            return target;
        }
        ::unlink(target.c_str());
        break;
    }
    Log::Error("Cannot keep a copy of '" + path.string() + "' aside: " + std::strerror(errno));
    return std::nullopt;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path target = Log::AsideFile(path.string(), n);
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
        if (!name.starts_with(prefix)) continue;
        // ".<name>.tmp-<pid>-<n>": a process that still runs may be writing it.
        const std::string rest = name.substr(prefix.size());
        // strtol stops at the dash, so "4242-7" yields 4242. A name with no number yields 0 and is
        // treated as stale.
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does
        // but belongs to another user. Files with this process's own id are removed as leftovers
        // of an earlier process with the same id, so this must not run while a Write to the same
        // path is in progress.
        if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace engine
