// EventRecorder: the analytics service's recording core.
//
// Files, under <directory>/analytics/:
//  - events.jsonl: one JSON object per line and per event, appended and
//    flushed as it is logged:
//      {"ts":"2026-12-23T11:14:45.123Z","session":"9f0c…","name":"item_picked_up",
//       "params":{"item_id":{"string":"MainDoorKey"}}}
//    Parameters appear in the order they were given; each keeps its type
//    (see Parameter). A non-finite double is written as {"double":null}.
//  - events.1.jsonl: the previous events file. When appending a line would take
//    events.jsonl past MaxEventFileBytes (or an earlier run left it past the
//    limit), it is renamed to events.1.jsonl (replacing the older one) and a
//    new events.jsonl is started, so the two files together stay within
//    about twice the limit.
//    events.jsonl is opened without following a link: a link, a folder or an
//    unwritable file in its place is moved aside once with one error
//    (events.jsonl.corrupt-<UTC time>) and a new file started.
//  - user_properties.json: {"format":1,"properties":{"session_count":"3",…}},
//    the last value of every user property, rewritten atomically on each change.
//    An unreadable, non-JSON or wrongly shaped file is logged as one error,
//    moved aside (user_properties.json.corrupt-<UTC time>) and replaced.
// With an empty directory nothing is written (memory only). A write failure is
// logged once per file and the recorder carries on in memory.
// user_properties.json larger than 256 KiB is kept aside like a bad one.
// Event and property names must not be empty (an error is logged and the call
// dropped); text that is not valid UTF-8 is written with U+FFFD in its place.
// Thread-safe (one mutex), though the game calls it from the main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/Parameter.h"

namespace sdk::analytics {

// An event as recorded, kept in the recent list for tests and traces.
struct RecordedEvent {
    std::string timestamp;  // ISO 8601 UTC with milliseconds
    std::string sessionId;
    std::string name;
    std::vector<Parameter> parameters;
    std::string line;  // the JSON line written to events.jsonl (no newline)
};

class EventRecorder {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Told of every event after it was recorded (the headless runner's trace).
    using Listener = std::function<void(const RecordedEvent&)>;

    struct Settings {
        // The data directory; files go to <directory>/analytics. Empty: memory only.
        std::filesystem::path directory;
        // Rotation threshold of events.jsonl, in bytes.
        size_t maxEventFileBytes = 1024 * 1024;
        // How many recent events RecentEvents() keeps.
        size_t recentCapacity = 256;
        // Also print every event and property change to stdout ("[analytics] …").
        bool echoToStdout = false;
        // Session id written on every line; empty: a random 16-hex-digit id.
        std::string sessionId;
        // Source of timestamps; empty: the system clock.
        Clock clock;
    };

    explicit EventRecorder(Settings settings);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const Parameter& parameter);
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
    // As LogEvent, stamped with `when` instead of now (calls queued before start-up).
    void LogEventAt(std::chrono::system_clock::time_point when, std::string_view name,
                    const std::vector<Parameter>& parameters);
    // Keeps `value` as the property's last value and rewrites user_properties.json.
    void SetUserProperty(std::string_view name, std::string_view value);

    // Replaces the listener (empty: none). It is called outside the recorder's
    // lock, so it may log further events.
    void SetListener(Listener listener);

    void SetEchoToStdout(bool echo);
    bool EchoToStdout() const;

    // Newest last; at most Settings::recentCapacity.
    std::vector<RecordedEvent> RecentEvents() const;
    void ClearRecentEvents();
    std::map<std::string, std::string> UserProperties() const;
    std::optional<std::string> UserProperty(std::string_view name) const;

    const std::string& SessionId() const { return _sessionId; }
    // Empty paths when recording to memory only.
    std::filesystem::path EventsFile() const;
    std::filesystem::path RotatedEventsFile() const;
    std::filesystem::path UserPropertiesFile() const;

private:
    void LoadUserProperties();
    bool WriteUserPropertiesLocked();
    void AppendLineLocked(const std::string& line);
    bool EnsureFolderLocked();
    void Echo(const std::string& line) const;

    Settings _settings;
    std::string _sessionId;
    std::filesystem::path _folder;  // empty: memory only
    mutable std::mutex _mutex;
    Listener _listener;
    std::deque<RecordedEvent> _recent;
    std::map<std::string, std::string, std::less<>> _properties;
    int _events = -1;  // events.jsonl, opened to append without following a link
    size_t _eventsBytes = 0;
    bool _folderFailed = false;
    bool _eventsFailed = false;
    bool _propertiesFailed = false;
};

}  // namespace sdk::analytics
