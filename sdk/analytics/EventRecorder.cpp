/*
 * Turns analytics calls into JSON lines and keeps the last value of every user property, in memory
 * and, when a directory is set, on disk. Construction loads the stored properties. Events funnel
 * through LogEventAt, which builds the line without the lock, then appends, echoes and remembers
 * it under _mutex, and calls the listener after releasing it. Methods ending in Locked expect the
 * caller to hold _mutex, which is not recursive, so they must not take it themselves. Disk
 * failures are reported through the log and never through the logging calls, whose events still
 * reach the recent list.
 */
#include "sdk/analytics/EventRecorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"

namespace sdk::analytics {
namespace {

using ordered_json = nlohmann::ordered_json;

constexpr std::string_view kFolder = "analytics";
constexpr std::string_view kEventsFile = "events.jsonl";
constexpr std::string_view kRotatedFile = "events.1.jsonl";
constexpr std::string_view kPropertiesFile = "user_properties.json";
constexpr int kPropertiesFormat = 1;
// Far above the few properties the game sets; a larger file is kept aside.
constexpr size_t kMaxPropertiesBytes = 256 * 1024;

// Indent -1 keeps the output on one line, which the one-object-per-line file depends on. The
// replace handler matters because the default one throws on invalid UTF-8, and names and values
// come straight from callers.
std::string Dump(const ordered_json& j) {
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string IsoTimestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    // Division and remainder truncate toward zero, so a time before 1970 leaves a negative
    // remainder. For -1 ms, seconds is 0 and millis is -1; the fix-up gives 999 and second -1,
    // printed as 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buffer;
}

// Draws 64 bits straight from the system's random device, so the id does not follow any seeded
// generator. The buffer holds 16 zero-padded hex digits and the terminator.
std::string RandomSessionId() {
    std::random_device device;
    std::uniform_int_distribution<uint64_t> draw;
    const uint64_t a = draw(device);
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(a));
    return buffer;
}

// Wraps the value in an object whose single key names its type, so an int32 of 12 becomes
// {"int32":12} and stays distinct from an int64 of 12.
ordered_json ParameterJson(const Parameter& p) {
    ordered_json typed = ordered_json::object();
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, double>) {
                typed["double"] = std::isfinite(v) ? ordered_json(v) : ordered_json(nullptr);
            } else {
                typed[std::string(p.TypeName())] = v;
            }
        },
        p.GetValue());
    return typed;
}

// write() may accept only part of the text or be interrupted by a signal, so this loops until all
// of it is out. A return of 0 counts as failure, which prevents an endless loop. After false, part
// of the text may already be in the file.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

EventRecorder::EventRecorder(Settings settings) : _settings(std::move(settings)) {
    if (!_settings.clock) _settings.clock = [] { return std::chrono::system_clock::now(); };
    // At least one event is kept, so the newest is still there after LogEventAt trims the list.
    if (_settings.recentCapacity == 0) _settings.recentCapacity = 1;
    _sessionId = _settings.sessionId.empty() ? RandomSessionId() : _settings.sessionId;
    // Must come before LoadUserProperties, which takes an empty _folder to mean there is nothing
    // to read.
    if (!_settings.directory.empty()) _folder = _settings.directory / kFolder;
    LoadUserProperties();
}

// The empty check matters in these three getters: an empty path joined with a file name would give
// a relative path in the working directory.
std::filesystem::path EventRecorder::EventsFile() const { return _folder.empty() ? _folder : _folder / kEventsFile; }
std::filesystem::path EventRecorder::RotatedEventsFile() const {
    return _folder.empty() ? _folder : _folder / kRotatedFile;
}
std::filesystem::path EventRecorder::UserPropertiesFile() const {
    return _folder.empty() ? _folder : _folder / kPropertiesFile;
}

// Runs from the constructor only. Either the whole file is accepted or none of it: a problem text
// set at any step leads to the common ending that moves the file aside and writes an empty record.
void EventRecorder::LoadUserProperties() {
    if (_folder.empty()) return;
    const auto file = UserPropertiesFile();
    engine::AtomicFile::RemoveStaleTemporaries(file);
    std::error_code ec;
    // The entry itself: a link in the file's place is not followed but kept aside.
    const auto kind = std::filesystem::symlink_status(file, ec).type();
    if (kind == std::filesystem::file_type::not_found || (ec && kind == std::filesystem::file_type::none))
        return;  // nothing stored yet (or no folder: writes will report it)
    std::string problem;
    engine::AtomicFile::ReadResult read;
    if (kind != std::filesystem::file_type::regular) {
        problem = "not a file";  // a folder in its place: moved aside like a bad file
    } else {
        read = engine::AtomicFile::Read(file, kMaxPropertiesBytes);
        // The file can vanish between the status check and the read; that counts as nothing
        // stored.
        if (read.status == engine::AtomicFile::ReadStatus::Missing) return;
    }
    if (!problem.empty()) {
    } else if (read.status == engine::AtomicFile::ReadStatus::Failed) {
        problem = "unreadable (" + read.error + ")";
    } else {
        // The false argument turns exceptions off, so malformed text yields a discarded value to
        // test instead of a throw.
        const auto doc = nlohmann::json::parse(read.bytes, nullptr, false);
        if (doc.is_discarded()) {
            problem = "not JSON";
        } else if (!doc.is_object() || !doc.contains("properties") || !doc["properties"].is_object()) {
            problem = "not a user-properties record";
        } else {
            // Every entry is checked before the first is copied, so one bad value cannot leave
            // half a file's properties loaded.
            for (const auto& [key, value] : doc["properties"].items()) {
                if (!value.is_string() || key.empty()) {
                    problem = "property \"" + key + "\" is not a text value";
                    break;
                }
            }
            if (problem.empty())
                for (const auto& [key, value] : doc["properties"].items())
                    _properties[key] = value.get<std::string>();
        }
    }
    if (problem.empty()) return;

    _properties.clear();
    engine::Log::Error("Analytics: user properties file " + file.string() + " is " + problem +
                       "; moved aside and started again");
    // Moving aside comes before the rewrite, which targets the same path and would otherwise
    // replace the content meant to be kept.
    engine::AtomicFile::MoveAside(file);
    std::lock_guard lock(_mutex);
    WriteUserPropertiesLocked();
}

// Called before every write, so a folder deleted during the run is created again. The flag limits
// a lasting failure to one log entry; a success resets it, so a later failure is reported anew.
bool EventRecorder::EnsureFolderLocked() {
    if (_folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (ec || !std::filesystem::is_directory(_folder, ec)) {
        if (!_folderFailed)
            engine::Log::Error("Analytics: cannot create " + _folder.string() + " (" + ec.message() +
                               "); recording to memory only");
        _folderFailed = true;
        return false;
    }
    _folderFailed = false;
    return true;
}

// Writes the complete map each time, so a change whose write failed reaches the disk with the next
// successful one. Keys come out sorted, as _properties is an ordered map.
bool EventRecorder::WriteUserPropertiesLocked() {
    if (!EnsureFolderLocked()) return false;
    ordered_json doc;
    doc["format"] = kPropertiesFormat;
    doc["properties"] = ordered_json::object();
    for (const auto& [key, value] : _properties) doc["properties"][key] = value;
    const bool ok = engine::AtomicFile::Write(UserPropertiesFile(), Dump(doc) + "\n");
    _propertiesFailed = !ok;
    return ok;
}

EventRecorder::~EventRecorder() {
    if (_events >= 0) ::close(_events);
}

// Opens the file on first use and keeps the descriptor between calls; _eventsBytes tracks its size
// so that no system call is needed to decide on rotation.
void EventRecorder::AppendLineLocked(const std::string& line) {
    if (!EnsureFolderLocked()) return;
    const auto file = EventsFile();
    const size_t needed = line.size() + 1;
    // With a limit of 1000 bytes and 950 written, a 60-character line needs 61 with its newline,
    // and 1011 exceeds 1000, so the file rotates first. A line longer than the limit still goes
    // into an empty file, since rotating that would gain nothing.
    if (_events >= 0 && _eventsBytes > 0 && _eventsBytes + needed > _settings.maxEventFileBytes) {
        ::close(_events);
        _events = -1;
        std::error_code ec;
        // rename() replaces a link in the previous file's place, never writes through it.
        std::filesystem::rename(file, RotatedEventsFile(), ec);
        if (ec) engine::Log::Error("Analytics: cannot rotate " + file.string() + " (" + ec.message() + ")");
    }
    if (_events < 0) {
        // Nothing resets _eventsFailed, so after a failed open or write this recorder does not try
        // the events file again.
        if (_eventsFailed) return;  // said once; this run records to memory only
        // An earlier run's file past the limit is rotated before we add to it.
        engine::AtomicFile::RotateIfLarger(file, RotatedEventsFile(), _settings.maxEventFileBytes);
        _events = engine::AtomicFile::OpenForAppend(file);
        if (_events < 0) {
            _eventsFailed = true;
            return;
        }
        struct stat st {};
        _eventsBytes = ::fstat(_events, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
        // A line left half-written by an earlier run is closed first, so this
        // run's first event starts a line of its own.
        char last = '\n';
        // pread leaves the file offset alone. If the byte cannot be read, the last line is taken
        // as complete and no newline is added.
        if (_eventsBytes > 0 && ::pread(_events, &last, 1, static_cast<off_t>(_eventsBytes - 1)) != 1) last = '\n';
        if (last != '\n' && WriteAll(_events, "\n")) ++_eventsBytes;
    }
    if (!WriteAll(_events, line + '\n')) {
        // The message is built before close(), which could overwrite errno.
        engine::Log::Error("Analytics: cannot write to " + file.string() + " (" + std::strerror(errno) +
                           "); recording to memory only");
        _eventsFailed = true;
        ::close(_events);
        _events = -1;
        return;
    }
    _eventsBytes += needed;
}

// Callers hold _mutex, so lines from different threads do not mix. The flush makes each line
// appear at once even when stdout is a pipe.
void EventRecorder::Echo(const std::string& line) const {
    std::string out = "[analytics] " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void EventRecorder::LogEvent(std::string_view name) { LogEventAt(_settings.clock(), name, {}); }

void EventRecorder::LogEvent(std::string_view name, const Parameter& parameter) {
    LogEventAt(_settings.clock(), name, {parameter});
}

void EventRecorder::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    LogEventAt(_settings.clock(), name, parameters);
}

// The other logging calls end here. `when` affects only the timestamp: a queued event is appended
// in call order, so times in the file need not rise.
void EventRecorder::LogEventAt(std::chrono::system_clock::time_point when, std::string_view name,
                               const std::vector<Parameter>& parameters) {
    if (name.empty()) {
        engine::Log::Error("Analytics: an event without a name was dropped");
        return;
    }
    RecordedEvent event;
    event.timestamp = IsoTimestamp(when);
    event.sessionId = _sessionId;
    event.name = std::string(name);
    event.parameters = parameters;

    ordered_json line;
    line["ts"] = event.timestamp;
    line["session"] = event.sessionId;
    line["name"] = event.name;
    line["params"] = ordered_json::object();
    for (const auto& p : parameters) {
        if (p.Name().empty()) {
            engine::Log::Error("Analytics: event \"" + event.name + "\" had a parameter without a name; dropped it");
            continue;
        }
        // A repeated name overwrites the earlier value but keeps its first position in the line;
        // event.parameters still holds both.
        line["params"][p.Name()] = ParameterJson(p);
    }
    event.line = Dump(line);

    Listener listener;
    {
        std::lock_guard lock(_mutex);
        AppendLineLocked(event.line);
        if (_settings.echoToStdout) Echo(event.line);
        _recent.push_back(event);
        while (_recent.size() > _settings.recentCapacity) _recent.pop_front();
        // Copied under the lock so that another thread can replace _listener during the call. An
        // event already past this point still goes to the old listener.
        listener = _listener;
    }
    if (listener) listener(event);
}

void EventRecorder::SetListener(Listener listener) {
    std::lock_guard lock(_mutex);
    _listener = std::move(listener);
}

void EventRecorder::SetUserProperty(std::string_view name, std::string_view value) {
    if (name.empty()) {
        engine::Log::Error("Analytics: a user property without a name was dropped");
        return;
    }
    std::lock_guard lock(_mutex);
    // The value takes effect in memory first and stays there even if the rewrite fails. Property
    // changes reach neither the listener nor events.jsonl.
    _properties[std::string(name)] = std::string(value);
    WriteUserPropertiesLocked();
    if (_settings.echoToStdout) {
        ordered_json line;
        line["user_property"] = std::string(name);
        line["value"] = std::string(value);
        Echo(Dump(line));
    }
}

void EventRecorder::SetEchoToStdout(bool echo) {
    std::lock_guard lock(_mutex);
    _settings.echoToStdout = echo;
}

bool EventRecorder::EchoToStdout() const {
    std::lock_guard lock(_mutex);
    return _settings.echoToStdout;
}

std::vector<RecordedEvent> EventRecorder::RecentEvents() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, so the caller can walk it while other threads log.
    return {_recent.begin(), _recent.end()};
}

// Clears only the list in memory; lines already written stay in the file.
void EventRecorder::ClearRecentEvents() {
    std::lock_guard lock(_mutex);
    _recent.clear();
}

std::map<std::string, std::string> EventRecorder::UserProperties() const {
    std::lock_guard lock(_mutex);
    return {_properties.begin(), _properties.end()};
}

std::optional<std::string> EventRecorder::UserProperty(std::string_view name) const {
    std::lock_guard lock(_mutex);
    // The map's transparent comparator, std::less<>, lets find() take the string_view without
    // building a string.
    auto it = _properties.find(name);
    if (it == _properties.end()) return std::nullopt;
    return it->second;
}

}  // namespace sdk::analytics
