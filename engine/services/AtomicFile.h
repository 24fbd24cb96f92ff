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
#pragma once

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

    enum class ReadStatus { Ok, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        std::string bytes;
        std::string error;  // why it failed (strerror text), for the caller's message
    };
    // Reads the whole file. Missing is not an error for the caller to log;
    // Failed is (unreadable, a folder, an I/O error).
    static ReadResult Read(const std::filesystem::path& path);

    // Renames `path` aside as described above; returns the new path, or
    // nothing (after logging an error) if it could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    // Deletes temporary files left next to `path` by an interrupted Write().
    // Call once when the owner loads, before its first write.
    static void RemoveStaleTemporaries(const std::filesystem::path& path);
};

}  // namespace engine
