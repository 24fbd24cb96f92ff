/*
 * Keeps typed values in a map that mirrors one JSON file. The constructor loads the file once;
 * after that the getters answer from memory, and a change updates the map and then rewrites the
 * whole file through WriteLocked. One mutex guards the map and is held during the write as well,
 * so files reach the disk in the order the changes were made. A file that cannot be read or parsed
 * is moved aside during loading, before any change can replace it.
 */
#include "engine/services/PreferenceStore.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataDirectory.h"

namespace engine {
namespace {

// Written by WriteLocked and required by Parse. Raising it makes Parse reject files with the old
// number, and Load then moves them aside, unless Parse also learns to read them.
constexpr int kFormat = 1;

// Parses the file's text into `out`; returns an empty string on success,
// otherwise what is wrong with it.
std::string Parse(const std::string& text, std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>& out) {
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "the top level is not an object";
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat)
        return "missing or unknown \"format\" (expected " + std::to_string(kFormat) + ")";
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) return "missing \"entries\" object";
    for (const auto& [key, entry] : entries->items()) {
        const std::string where = "entry \"" + key + "\"";
        if (key.empty()) return "an entry has an empty key";
        // Exactly one member is required, so an entry can never name two types and leave the
        // choice to the order of the tests below.
        if (!entry.is_object() || entry.size() != 1) return where + " is not an object with one of int/float/string";
        if (auto v = entry.find("int"); v != entry.end()) {
            if (!v->is_number_integer()) return where + ": \"int\" is not an integer";
            const int64_t i = v->get<int64_t>();
            // Values too large for int64_t wrap when converted: 18446744073709551615 becomes -1
            // and would pass the signed range test below. Testing the unsigned form first catches
            // them.
            if (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
                return where + ": \"int\" is out of the 32-bit range";
            if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return where + ": \"int\" is out of the 32-bit range";
            // Entries are stored as they are read, so a fault further on leaves out partly filled;
            // the caller has to clear it.
            out[key] = static_cast<int32_t>(i);
        } else if (auto f = entry.find("float"); f != entry.end()) {
            if (!f->is_number()) return where + ": \"float\" is not a number";
            const double d = f->get<double>();
            // The range is tested as a double because narrowing a value that float cannot hold is
            // undefined. A whole number such as 1 is accepted here, as is_number() covers integers
            // too.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return where + ": \"float\" is out of the single-precision range";
            out[key] = static_cast<float>(d);
        } else if (auto s = entry.find("string"); s != entry.end()) {
            if (!s->is_string()) return where + ": \"string\" is not a string";
            out[key] = s->get<std::string>();
        } else {
            return where + " has no int/float/string value";
        }
    }
    return {};
}

}  // namespace

// _file is built from _directory, which relies on _directory being declared first in the class.
PreferenceStore::PreferenceStore(std::filesystem::path dataDirectory)
    : _directory(std::move(dataDirectory)), _file(_directory / kFileName) {
    Load();
}

void PreferenceStore::Load() {
    std::lock_guard lock(_mutex);
    _values.clear();
    if (_directory.empty()) {
        // Never fall back to the working folder: keep values in memory only.
        Log::Error("PreferenceStore: no data directory; preferences will not be saved");
        // With an empty directory _file is just the bare file name, relative to the working
        // folder, so returning here keeps a stray prefs.json there from being read.
        return;
    }
    AtomicFile::RemoveStaleTemporaries(_file);
    AtomicFile::ReadResult read = AtomicFile::Read(_file);
    // No file yet is the normal first run: the store starts empty and nothing is logged.
    if (read.status == AtomicFile::ReadStatus::Missing) return;

    std::string problem;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        problem = "cannot read it (" + read.error + ")";
    } else {
        problem = Parse(read.bytes, _values);
    }
    if (problem.empty()) return;

    // Drops the entries Parse stored before it met the fault, so the store never runs on part of a
    // file.
    _values.clear();
    // Must happen before the first Set or Delete, whose write would rename a new file over the bad
    // one.
    const auto aside = AtomicFile::MoveAside(_file);
    Log::Error("PreferenceStore: '" + _file.string() + "' is corrupt: " + problem + "; " +
               (aside ? "kept as '" + aside->string() + "'" : std::string("could not be moved aside")) +
               "; starting with empty preferences");
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

// Types are not converted: a key holding the float 2.0 gives defaultValue here, just as an absent
// key does.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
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

// Returns a copy, since a reference into the map could be changed or erased by another call once
// the lock is released.
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) { return Store(key, value); }

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity. The library would write null, which Parse rejects, and one such
    // value would cost the player every preference on the next load.
    if (!std::isfinite(value)) {
        Log::Error("PreferenceStore: refusing to store a non-finite float under key '" + std::string(key) + "'");
        return false;
    }
    return Store(key, value);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Store(key, std::string(value));
}

// The one path by which the setters change the map. Assigning the variant replaces the old type
// together with the value.
bool PreferenceStore::Store(std::string_view key, Value value) {
    if (key.empty()) {
        Log::Error("PreferenceStore: refusing a value with an empty key");
        return false;
    }
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    // False means the disk copy is behind, not that the value was dropped. The next write that
    // succeeds carries it too, because the whole map is written each time.
    return WriteLocked();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    // An absent key counts as success and skips the disk write.
    if (it == _values.end()) return true;
    _values.erase(it);
    return WriteLocked();
}

// Leaves a valid file with an empty "entries" object rather than removing the file, and writes
// even if the map was already empty.
bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    _values.clear();
    return WriteLocked();
}

// The caller must hold _mutex. Locking it here would deadlock, as std::mutex is not recursive.
bool PreferenceStore::WriteLocked() {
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
    // Creates the folder on the first write. It also fails for an empty path, which is what stops
    // a store without a data directory from writing into the working folder.
    if (!DataDirectory::Ensure(_directory)) return false;
    // Invalid UTF-8 in a string value is written replaced, not thrown.
    return AtomicFile::Write(_file, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace engine
