// The player's persistent settings and flags: integers, floats and strings by key.
//
// Rules:
//  - One JSON file, `prefs.json` in the data directory, holds every key:
//      { "format": 1, "entries": { "MusicVolume": { "float": 0.7 },
//                                  "tutorial_completed": { "int": 1 } } }
//  - Every Set/Delete is written to disk before it returns (temporary file,
//    fsync, rename: see AtomicFile), so a killed process never loses a change
//    that returned, and never leaves a torn file.
//  - Integers are 32-bit; floats are single precision and read back bit-exact.
//    Non-finite floats cannot be stored (error, key unchanged).
//  - A key holds one value of one type. A getter asked for another type than
//    the stored one returns its default; a Set of another type replaces the
//    value and its type.
//  - On load, a file that is unreadable, not JSON, or not of the shape above
//    is logged as one error naming it, renamed aside (prefs.json.corrupt-<UTC
//    time>) before anything can overwrite it, and the store starts empty.
//  - If a write fails (disk full, read-only folder), the error is logged with
//    the file name and the value stays in memory for this run.
//  - Keys and strings are UTF-8; invalid sequences are written as U+FFFD.
// Not thread-safe beyond a single owner thread plus readers: guarded by a mutex.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    // Opens (and loads) the store in `dataDirectory`; the folder is created
    // on the first write. An empty path logs an error and keeps values in
    // memory only (every Set then returns false).
    explicit PreferenceStore(std::filesystem::path dataDirectory);

    bool HasKey(std::string_view key) const;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each returns false if the change could not be written (it is still kept
    // in memory) or was refused (empty key, non-finite float).
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Removes one key (absent keys are ignored) or every key.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    const std::filesystem::path& FilePath() const { return _file; }

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Load();
    bool Store(std::string_view key, Value value);
    bool WriteLocked();

    std::filesystem::path _directory;
    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace engine
