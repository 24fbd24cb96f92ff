/*
 * Keeps typed values in a map in memory and mirrors the whole map to one JSON file. The
 * constructor loads and checks the file, setting unusable content aside; getters then read only
 * the map. Setters and deletions change the map first and then either write at once or mark the
 * change as pending, depending on the time since the last write. Pending changes reach the disk
 * through a later change, the periodic flush, an explicit flush or the destructor. One
 * non-recursive mutex guards the state, and methods ending in Locked expect the caller to hold it.
 */
#include "engine/services/PreferenceStore.h"

#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataDirectory.h"

namespace engine {
namespace {

// WriteLocked() writes this number and Parse() accepts no other, so raising it makes existing
// files count as corrupt unless Parse() also learns to read the old format.
constexpr int kFormat = 1;

using Values = std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>;

// What is wrong with one entry's value; empty when it is usable (then stored in `out`).
std::string ParseEntry(const std::string& key, const nlohmann::json& entry, Values& out) {
    // Exactly one member is required, so the type is never ambiguous: {"int": 1, "float": 2} is
    // refused here, while {"bool": true} passes and is refused by the last branch.
    if (!entry.is_object() || entry.size() != 1) return "not an object with one of int/float/string";
    if (auto v = entry.find("int"); v != entry.end()) {
        if (!v->is_number_integer()) return "\"int\" is not an integer";
        // The parser keeps non-negative integers as unsigned 64-bit. They are compared unsigned
        // because 18446744073709551615 read as int64_t would become -1 and pass the range test.
        // 2147483648 is refused, -2147483648 is accepted.
        if (v->is_number_unsigned() ? v->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                    : (v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                       v->get<int64_t>() > std::numeric_limits<int32_t>::max()))
            return "\"int\" is out of the 32-bit range";
        out[key] = static_cast<int32_t>(v->get<int64_t>());
    } else if (auto f = entry.find("float"); f != entry.end()) {
        // Integers count as numbers too, so {"float": 1} loads as 1.0f.
        if (!f->is_number()) return "\"float\" is not a number";
        const double d = f->get<double>();
        // Checked while still a double: 1e39 is finite there but beyond the largest float (about
        // 3.4e38), and narrowing such a value is undefined behaviour.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return "\"float\" is out of the single-precision range";
        out[key] = static_cast<float>(d);
    } else if (auto s = entry.find("string"); s != entry.end()) {
        if (!s->is_string()) return "\"string\" is not a string";
        out[key] = s->get<std::string>();
    } else {
        return "no int/float/string value";
    }
    return {};
}

// Parses the file's text into `out`. Returns what makes the whole file
// unusable (empty when it is the store's), and lists in `dropped` the
// entries whose values are unusable, each with its reason.
std::string Parse(const std::string& text, Values& out, std::vector<std::string>& dropped) {
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "the top level is not an object";
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat)
        return "missing or unknown \"format\" (expected " + std::to_string(kFormat) + ")";
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) return "missing \"entries\" object";
    for (const auto& [key, entry] : entries->items()) {
        if (key.empty()) {
            dropped.push_back("an entry with an empty key");
            continue;
        }
        // ParseEntry() writes to `out` only on success, so a dropped key stays absent and its
        // getter returns the default.
        if (std::string why = ParseEntry(key, entry, out); !why.empty())
            dropped.push_back("\"" + key + "\" (" + why + ")");
    }
    return {};
}

}  // namespace

// Members are initialized in declaration order, so _directory must stay declared before _file,
// which is built from it once the parameter has been moved from.
PreferenceStore::PreferenceStore(std::filesystem::path dataDirectory)
    : _directory(std::move(dataDirectory)), _file(_directory / kFileName) {
    Load();
}

PreferenceStore::~PreferenceStore() { Flush(); }

void PreferenceStore::Load() {
    std::lock_guard lock(_mutex);
    _values.clear();
    // Never fall back to the working folder: keep values in memory only
    // (whoever found no data directory has said so).
    if (_directory.empty()) return;
    AtomicFile::RemoveStaleTemporaries(_file);
    AtomicFile::ReadResult read = AtomicFile::Read(_file, kMaxFileBytes);
    // A first start: the store is empty, nothing is logged, and with _lastWrite unset the first
    // change is written at once.
    if (read.status == AtomicFile::ReadStatus::Missing) return;

    std::string problem;
    std::vector<std::string> dropped;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        problem = "cannot read it (" + read.error + ")";
    } else {
        problem = Parse(read.bytes, _values, dropped);
    }
    if (problem.empty() && dropped.empty()) return;

    if (problem.empty()) {
        // Keep what reads well; the file as it was goes aside, the store's own
        // file is written again at once so the next start finds nothing wrong.
        const auto aside = AtomicFile::CopyAside(_file, read.bytes);
        std::string keys;
        for (const std::string& d : dropped) keys += (keys.empty() ? "" : ", ") + d;
        Log::Error("PreferenceStore: '" + _file.string() + "' has unusable entries: " + keys +
                   "; they take their defaults, the other " + std::to_string(_values.size()) + " are kept; " +
                   (aside ? "the file as it was is kept as '" + aside->string() + "'"
                          : std::string("the file could not be copied aside")));
        // The cleaned file replaces the original here only once a copy exists; otherwise this
        // rewrite would destroy the sole record of the dropped entries.
        if (aside) {
            WriteLocked();
            _lastWrite.reset();  // the player's first change is still written at once
        }
        return;
    }
    _values.clear();
    const auto aside = AtomicFile::MoveAside(_file);
    Log::Error("PreferenceStore: '" + _file.string() + "' is corrupt: " + problem + "; " +
               (aside ? "kept as '" + aside->string() + "'" : std::string("could not be moved aside")) +
               "; starting with empty preferences");
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

// Copied under the lock, so the caller can iterate over the result while the store goes on
// changing.
std::map<std::string, PreferenceStore::Value, std::less<>> PreferenceStore::Entries() const {
    std::lock_guard lock(_mutex);
    return _values;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // get_if() gives null when the key holds another type. Nothing is converted: a stored float
    // 2.0 yields defaultValue, not 2.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) { return Store(key, value); }

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity. The library would write null, which ParseEntry() drops on the
    // next load, so the value is refused before it replaces the old one.
    if (!std::isfinite(value)) {
        Log::Error("PreferenceStore: refusing to store a non-finite float under key '" + std::string(key) + "'");
        return false;
    }
    return Store(key, value);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Store(key, std::string(value));
}

bool PreferenceStore::Store(std::string_view key, Value value) {
    // Parse() drops empty keys, so such a value would not survive a restart.
    if (key.empty()) {
        Log::Error("PreferenceStore: refusing a value with an empty key");
        return false;
    }
    // Setting a value equal to the stored one still counts as a change and leads to a write.
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    return ChangedLocked();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    // Nothing changed, so no write is made or scheduled, and the result is true even for a store
    // kept in memory only.
    if (it == _values.end()) return true;
    _values.erase(it);
    return ChangedLocked();
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    _values.clear();
    return ChangedLocked();
}

std::chrono::steady_clock::time_point PreferenceStore::NowLocked() const {
    // Runs with _mutex held, so a clock function that calls back into the store would deadlock.
    return _clock ? _clock() : std::chrono::steady_clock::now();
}

bool PreferenceStore::ChangedLocked() {
    if (_directory.empty()) return false;
    // After a write at 0 ms, a change at 200 ms is only marked pending and returns that write's
    // outcome; a change at 600 ms is written at once and carries the earlier one along, since each
    // write holds the whole map.
    if (_lastWrite && NowLocked() - *_lastWrite < kWriteInterval) {
        _pending = true;
        return _lastWriteOk;
    }
    return WriteLocked();
}

bool PreferenceStore::Flush() {
    std::lock_guard lock(_mutex);
    // A failed write also clears _pending, so Flush() then returns false without trying again; the
    // next change writes the full map.
    if (!_pending) return _lastWriteOk;
    return WriteLocked();
}

void PreferenceStore::FlushIfDue() {
    std::lock_guard lock(_mutex);
    // Called every frame, this writes on the first frame at least 500 ms after the last write.
    // Testing _lastWrite first protects the dereference.
    if (_pending && (!_lastWrite || NowLocked() - *_lastWrite >= kWriteInterval)) WriteLocked();
}

bool PreferenceStore::HasPendingChanges() const {
    std::lock_guard lock(_mutex);
    return _pending;
}

int PreferenceStore::Writes() const {
    std::lock_guard lock(_mutex);
    return _writes;
}

void PreferenceStore::SetClock(Clock clock) {
    std::lock_guard lock(_mutex);
    _clock = std::move(clock);
}

bool PreferenceStore::WriteLocked() {
    // Whatever the outcome, the next write waits its interval: a failing disk
    // is not retried sixty times a second.
    _lastWrite = NowLocked();
    _pending = false;
    // Counted before the outcome is known, so failed attempts are included.
    ++_writes;
    // Starts as an object, not null: an empty store must still write "entries": {}, or Parse()
    // would refuse the file on the next load.
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            entries[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            // A float widens to double exactly, and the double's shortest
            // round-trip text narrows back to the same float.
            entries[key] = {{"float", static_cast<double>(*f)}};
        } else {
            entries[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    const nlohmann::json doc = {{"format", kFormat}, {"entries", std::move(entries)}};
    // Invalid UTF-8 in a string value is written replaced, not thrown.
    _lastWriteOk = DataDirectory::Ensure(_directory) &&
                   AtomicFile::Write(_file, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    // Remembered for the changes that follow within the interval, which return it in place of a
    // result of their own.
    return _lastWriteOk;
}

}  // namespace engine
