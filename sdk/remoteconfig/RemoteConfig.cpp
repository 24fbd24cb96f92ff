/*
 * Keeps three string maps, defaults, fetched and active, and moves a configuration body through
 * them. FetchAsync decides whether to start a fetch; the body comes back through FinishFetch,
 * which parses it into the fetched map. ActivateAsync then copies that map into the active one,
 * which GetValue consults before the defaults, so a fetch alone changes no lookup. The maps, the
 * settings and the fetch status are shared with the worker under one mutex, which is not held
 * while a body is being transferred.
 */
#include "sdk/remoteconfig/RemoteConfig.h"

#include "sdk/remoteconfig/BrowserFetch.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "sdk/remoteconfig/ConfigDocument.h"
#include "sdk/remoteconfig/FetchClient.h"

namespace sdk::remoteconfig {

RemoteConfig& RemoteConfig::DefaultInstance() {
    // The queue continuations go to must outlive this instance's worker.
    MainThreadQueue::Default();
    // The environment is read once, when the first call builds the instance. A variable that is
    // set but empty gives an empty Source, which FetchAsync faults as having no source.
    static RemoteConfig instance([] {
        ConfigSettings settings;
        if (const char* source = std::getenv(ConfigSettings::kSourceEnv)) settings.Source = source;
        return settings;
    }());
    return instance;
}

RemoteConfig::RemoteConfig(ConfigSettings settings) : _settings(std::move(settings)) {}

RemoteConfig::~RemoteConfig() {
    _browserFetch.reset();  // a fetch the page runs is called off (the browser build)
    // Must come before the join: the raised cancel ends a blocking fetch early, where the join
    // alone could wait out the whole FetchTimeout.
    _cancel.Raise();
    JoinWorker();
}

void RemoteConfig::JoinWorker() {
    if (_worker.joinable()) _worker.join();
}

void RemoteConfig::SetSettings(ConfigSettings settings) {
    std::lock_guard lock(_mutex);
    _settings = std::move(settings);
}

ConfigSettings RemoteConfig::Settings() const {
    std::lock_guard lock(_mutex);
    return _settings;
}

// Reads _settings without locking, so the caller must hold _mutex. A Clock supplied in the
// settings therefore runs under that lock and must not call back into methods that take it.
RemoteConfig::Clock::time_point RemoteConfig::Now() const {
    return _settings.Clock ? _settings.Clock() : Clock::now();
}

Task<> RemoteConfig::SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults) {
    {
        std::lock_guard lock(_mutex);
        _defaults.clear();
        for (const auto& [key, value] : defaults) _defaults[key] = value.Text();
    }
    TaskSource<> source;
    source.SetResult({});
    return source.GetTask();
}

Task<> RemoteConfig::FetchAsync(std::chrono::milliseconds cacheExpiration) {
    TaskSource<> source;
    ConfigSettings settings;
    {
        std::lock_guard lock(_mutex);
        if (_running) return *_running;
        const auto now = Now();
        // Tested before the cache, so a young success faults even when cacheExpiration would
        // accept it. With an interval of 1 hour, an expiration of 12 hours and a success at 10:00,
        // a call at 10:30 faults with ThrottledEndTime 11:00, one at 11:30 completes from the
        // cache, and one at 22:00 fetches again. A failed fetch doesn't move _lastSuccess, so it
        // throttles nothing.
        if (_lastSuccess && now - *_lastSuccess < _settings.MinimumFetchInterval) {
            _info.LastFetchStatus = LastFetchStatus::Failure;
            _info.LastFetchFailureReason = FetchFailureReason::Throttled;
            _info.ThrottledEndTime =
                *_lastSuccess + std::chrono::duration_cast<Clock::duration>(_settings.MinimumFetchInterval);
            _info.FetchTime = now;
            source.SetFaulted("fetch throttled");
            return source.GetTask();
        }
        if (_lastSuccess && now - *_lastSuccess < cacheExpiration) {
            _info.LastFetchStatus = LastFetchStatus::Success;
            _info.LastFetchFailureReason = FetchFailureReason::None;
            _info.ThrottledEndTime = {};
            source.SetResult({});
            return source.GetTask();
        }
        if (_settings.Source.empty()) {
            _info.LastFetchStatus = LastFetchStatus::Failure;
            _info.LastFetchFailureReason = FetchFailureReason::Error;
            _info.ThrottledEndTime = {};
            _info.FetchTime = now;
            source.SetFaulted("no network: no configuration source is set");
            return source.GetTask();
        }
        _info.LastFetchStatus = LastFetchStatus::Pending;
        _info.LastFetchFailureReason = FetchFailureReason::None;
        // Set before the fetch starts, because FinishFetch clears it; set afterwards, a quick
        // fetch could finish first and leave an ended task here for later callers.
        _running = source.GetTask();
        // The fetch works on this copy, so SetSettings during a fetch changes neither its source
        // nor its limits.
        settings = _settings;
    }
#ifdef __EMSCRIPTEN__
    // The browser has no worker threads: an address is fetched by the page
    // (the result arrives between frames), a file is read at once.
    const std::string& from = settings.Source;
    if (from.rfind("http://", 0) == 0 || from.rfind("https://", 0) == 0) {
        _browserFetch = BrowserFetch::Start(from, settings.FetchTimeout, settings.MaxBodyBytes,
                                            [this, settings, source](FetchClient::Result fetched) {
                                                FinishFetch(settings, source, std::move(fetched));
                                            });
    } else {
        // Blocks the caller and completes the task before FetchAsync returns. FinishFetch locks
        // _mutex itself, so the block above must have released it.
        FinishFetch(settings, source,
                    FetchClient::Fetch(settings.Source, settings.FetchTimeout, settings.MaxBodyBytes, &_cancel));
    }
#else
    // The previous worker has finished its fetch (no fetch is running); reap it.
    JoinWorker();
    // Assigning to a std::thread that is still joinable terminates the program, hence the join
    // first.
    _worker = std::thread(&RemoteConfig::RunFetch, this, std::move(settings), source);
#endif
    return source.GetTask();
}

void RemoteConfig::RunFetch(ConfigSettings settings, TaskSource<> source) {
    FinishFetch(settings, source,
                FetchClient::Fetch(settings.Source, settings.FetchTimeout, settings.MaxBodyBytes, &_cancel));
}

void RemoteConfig::FinishFetch(const ConfigSettings& settings, TaskSource<> source, FetchClient::Result fetched) {
    std::string error;
    std::optional<std::map<std::string, std::string>> values;
    if (fetched.ok)
        values = ConfigDocument::Parse(fetched.body, error);
    else
        error = fetched.error;
    if (!values) {
        const std::string where = FetchClient::Describe(settings.Source);
        engine::Log::Error("Remote config: fetch from " + where + " failed: " + error);
    }
    {
        std::lock_guard lock(_mutex);
        const auto now = Now();
        _info.FetchTime = now;
        _info.ThrottledEndTime = {};
        if (values) {
            // The whole map is replaced, so a key absent from the new body disappears. Entries are
            // moved over singly because the two map types differ in their comparator and can't be
            // assigned.
            _fetched.clear();
            for (auto& [key, value] : *values) _fetched[key] = std::move(value);
            _fetchedUnactivated = true;
            _lastSuccess = now;
            _info.LastFetchStatus = LastFetchStatus::Success;
            _info.LastFetchFailureReason = FetchFailureReason::None;
        } else {
            _info.LastFetchStatus = LastFetchStatus::Failure;
            _info.LastFetchFailureReason = FetchFailureReason::Error;
        }
        _running.reset();
    }
    // Completed only after _running is cleared and the lock released, so code that sees the task
    // ended finds the new state and can start another fetch.
    if (values)
        source.SetResult({});
    else
        source.SetFaulted(error);
}

Task<bool> RemoteConfig::ActivateAsync() {
    bool activated = false;
    {
        std::lock_guard lock(_mutex);
        if (_fetchedUnactivated) {
            // Replaces the active values outright rather than merging: a key missing from the
            // latest body falls back to its default.
            _active = _fetched;
            _fetchedUnactivated = false;
            activated = true;
        }
    }
    TaskSource<bool> source;
    source.SetResult(activated);
    return source.GetTask();
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(_mutex);
    // Presence decides, not content: an empty fetched string still hides the default.
    if (auto it = _active.find(key); it != _active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::lock_guard lock(_mutex);
    // The map merges and sorts: defaults a, c and active b, c give a, b, c.
    std::map<std::string, bool> all;
    for (const auto& [key, value] : _defaults) all[key] = true;
    for (const auto& [key, value] : _active) all[key] = true;
    std::vector<std::string> keys;
    for (const auto& [key, unused] : all) keys.push_back(key);
    return keys;
}

ConfigInfo RemoteConfig::Info() const {
    std::lock_guard lock(_mutex);
    return _info;
}

}  // namespace sdk::remoteconfig
