// Crash-safe file writes and the "keep a bad file aside" rule shared by the
// preference store and the save package.
//
// Write(): the bytes go to a new temporary file in the same folder
// (".<name>.tmp-<pid>-<n>"), which is flushed to disk (fsync) and renamed over
// the target, then the folder itself is synced. A process killed at any point
// leaves either the old file or the new one, never a torn mix; at worst a
// stale temporary file remains, which RemoveStaleTemporaries() clears.
//
// MoveAside(): renames a file that failed to load to
// "<name>.corrupt-<UTC timestamp>" (with "-2", "-3"... if that exists), never
// replacing an existing file, so a bad file is kept for inspection and never
// lost to a later write.
//
// Links: nothing here follows a symbolic link in the file's own place. Read()
// refuses one (Failed, so the owner moves it aside like any bad file), Write()
// replaces the link itself by the new file, and OpenForAppend() moves it aside
// and starts a new file. A link to the data directory or one of its folders,
// made by the player, is followed as any folder is.
//
// Temporary files carry the writing process's id; RemoveStaleTemporaries()
// deletes only those of processes that are gone, never another running
// instance's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Replaces `path` with `bytes` durably. `mode` is the new file's permission
    // bits. Returns false and logs an error naming the file on any failure
    // (the old file, if any, is then untouched).
    static bool Write(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

    // The size limit of Read() unless the caller gives its own: far above any
    // preference, save or property file the game writes.
    static constexpr size_t kDefaultReadLimit = 1024 * 1024;

    enum class ReadStatus { Ok, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        std::string bytes;
        std::string error;  // why it failed (strerror text), for the caller's message
    };
    // Reads the whole file. Missing is not an error for the caller to log;
    // Failed is (unreadable, a folder, a link, a device or pipe, larger than
    // `maxBytes`, an I/O error). Never blocks on a pipe and never reads more
    // than `maxBytes` + 1 bytes.
    static ReadResult Read(const std::filesystem::path& path, size_t maxBytes = kDefaultReadLimit);

    // Opens `path` to append to it (created with `mode` if missing), without
    // following a link. A link, a folder or anything but a writable regular
    // file in its place is moved aside with one error naming the file and a
    // new file is started. Returns the descriptor, or -1 after one error.
    static int OpenForAppend(const std::filesystem::path& path, unsigned mode = 0644);

    // Renames `path` to `previous` (replacing an older one) when it is larger
    // than `maxBytes`; true if it did. A failure is logged.
    static bool RotateIfLarger(const std::filesystem::path& path, const std::filesystem::path& previous,
                               size_t maxBytes);

    // Keeps a copy of `bytes`, the content of `path` as it was read, as
    // "<name>.corrupt-<UTC timestamp>" beside it, for a file that loaded with
    // some members unusable: the file itself stays until its owner rewrites it.
    static std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& path, std::string_view bytes);

    // Renames `path` aside as described above; returns the new path, or
    // nothing (after logging an error) if it could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    // Deletes temporary files left next to `path` by an interrupted Write()
    // of a process that no longer runs. Call once when the owner loads.
    static void RemoveStaleTemporaries(const std::filesystem::path& path);
};

}  // namespace engine
