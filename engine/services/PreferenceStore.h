// The player's persistent settings and flags: integers, floats and strings by key.
//
// Rules:
//  - One JSON file, `prefs.json` in the data directory, holds every key:
//      { "format": 1, "entries": { "MusicVolume": { "float": 0.7 },
//                                  "tutorial_completed": { "int": 1 } } }
//  - Every Set/Delete changes the value at once: the next Get reads it. The
//    file follows at most every half second (kWriteInterval) while values
//    change: a change after a quiet half second is written before Set
//    returns, later ones within the half second are written together when it
//    has passed (FlushIfDue, called by the engine every frame), and at once
//    by Flush() (the application paused, a level loaded or unloaded) and by
//    the destructor (quit). A slider dragged for a second writes the file
//    about three times, not sixty.
//  - Each write is a temporary file, fsync and rename (see AtomicFile): a
//    killed process loses at most the changes of the last half second, and
//    never the file, which is the old one or the new one, never torn.
//  - Integers are 32-bit; floats are single precision and read back bit-exact.
//    Non-finite floats cannot be stored (error, key unchanged).
//  - A key holds one value of one type. A getter asked for another type than
//    the stored one returns its default; a Set of another type replaces the
//    value and its type.
//  - On load, a file that is unreadable, a link, larger than kMaxFileBytes,
//    not JSON, or not of the shape above is logged as one error naming it,
//    renamed aside (prefs.json.corrupt-<UTC time>) before anything can
//    overwrite it, and the store starts empty. An entry of the right shape
//    whose value is unusable (a wrong type, out of range, no value) is
//    dropped, so its getter answers its default; every other entry is kept.
//    The file as it was is then copied aside under the same name pattern,
//    one error names the file and the dropped keys, and the file is
//    rewritten with the kept entries.
//  - If a write fails (disk full, read-only folder), the error is logged with
//    the file name and the value stays in memory for this run.
//  - Keys and strings are UTF-8; invalid sequences are written as U+FFFD.
// Not thread-safe beyond a single owner thread plus readers: guarded by a mutex.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "prefs.json";
    // The shortest time between two writes of the file while values change.
    static constexpr std::chrono::milliseconds kWriteInterval{500};
    // A larger file is not the game's: kept aside, the store starts empty.
    static constexpr size_t kMaxFileBytes = 256 * 1024;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Value = std::variant<int32_t, float, std::string>;

    // Opens (and loads) the store in `dataDirectory`; the folder is created
    // on the first write. An empty path keeps values in memory only, without
    // a word (the host has said once that settings will not be kept); every
    // Set then returns false.
    explicit PreferenceStore(std::filesystem::path dataDirectory);
    // Writes what is still pending (quit).
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    // Every entry as it is now (a copy), by key.
    std::map<std::string, Value, std::less<>> Entries() const;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each returns false if the change was refused (empty key, non-finite
    // float), or if the write it made, or else the store's last write, failed
    // (the value is still kept in memory and written with the next one).
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Removes one key (absent keys are ignored) or every key.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Writes pending changes now; true if nothing is left unwritten.
    bool Flush();
    // Writes pending changes if the last write is kWriteInterval old.
    void FlushIfDue();
    // Whether changes wait to be written.
    bool HasPendingChanges() const;
    // How many times the file was written since the store opened.
    int Writes() const;
    // The time source of the write interval (tests); empty: the steady clock.
    void SetClock(Clock clock);

    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Load();
    bool Store(std::string_view key, Value value);
    // The value changed: written now if the interval allows, else marked pending.
    bool ChangedLocked();
    bool WriteLocked();
    std::chrono::steady_clock::time_point NowLocked() const;

    std::filesystem::path _directory;
    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, Value, std::less<>> _values;
    Clock _clock;
    std::optional<std::chrono::steady_clock::time_point> _lastWrite;
    bool _pending = false;
    bool _lastWriteOk = true;
    int _writes = 0;
};

}  // namespace engine
