// RemoteConfig: the remote-configuration service — defaults, fetch,
// activation and lookup.
//
// Values: GetValue(key) answers the activated fetched value (RemoteValue),
// else the default (DefaultValue), else an empty StaticValue.
//
// FetchAsync(cacheExpiration), on the main thread, decides in this order:
//  1. a fetch already running: its task is returned (no second fetch);
//  2. the last successful fetch is younger than MinimumFetchInterval: the task
//     faults at once, LastFetchStatus Failure, reason Throttled, and
//     ThrottledEndTime = that success + MinimumFetchInterval;
//  3. the last successful fetch is younger than `cacheExpiration`: the task
//     completes at once with the values already fetched (Success);
//  4. no source (offline): the task faults at once, reason Error;
//  5. otherwise a worker thread fetches (FetchClient) and checks the body
//     (ConfigDocument); meanwhile LastFetchStatus is Pending. On success the
//     body becomes the fetched values (not yet current: see ActivateAsync); on
//     failure the task faults, reason Error, and the values stay as they were.
// "At once" means the task has ended when FetchAsync returns; continuations
// still run only at the next pump of the main-thread queue.
// Nothing is kept between runs: every run starts from the defaults.
//
// Main thread only, except that fetches run on the worker. The destructor
// cancels a running fetch and returns within milliseconds (quitting never
// waits for a server; see FetchClient for the bounds of a fetch).
#pragma once

#include <chrono>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/core/Task.h"
#include "sdk/remoteconfig/ConfigInfo.h"
#include "sdk/remoteconfig/ConfigSettings.h"
#include "sdk/remoteconfig/ConfigValue.h"
#include "sdk/remoteconfig/DefaultValue.h"
#include "sdk/remoteconfig/FetchClient.h"

namespace sdk::remoteconfig {

class BrowserFetch;

class RemoteConfig {
public:
    // The cache expiration FetchAsync() uses when given none: 12 hours.
    static constexpr std::chrono::milliseconds kDefaultCacheExpiration = std::chrono::hours(12);

    // The process's instance; its Source comes from $SHUTIN_REMOTE_CONFIG
    // (ConfigSettings::kSourceEnv) when set, else it is offline.
    static RemoteConfig& DefaultInstance();

    explicit RemoteConfig(ConfigSettings settings = {});
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Applies to fetches started from now on (the app's option, tests).
    void SetSettings(ConfigSettings settings);
    ConfigSettings Settings() const;

    // Replaces every default. Completes at once.
    Task<> SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults);
    Task<> FetchAsync() { return FetchAsync(kDefaultCacheExpiration); }
    Task<> FetchAsync(std::chrono::milliseconds cacheExpiration);
    // Makes the fetched values current. Completes at once with true if values
    // fetched since the last activation were made current, false otherwise.
    Task<bool> ActivateAsync();

    ConfigValue GetValue(std::string_view key) const;
    // Every key with a default or a current fetched value, sorted.
    std::vector<std::string> Keys() const;
    ConfigInfo Info() const;

private:
    using Clock = std::chrono::system_clock;
    Clock::time_point Now() const;
    void RunFetch(ConfigSettings settings, TaskSource<> source);
    // Takes a fetch's result: parses it, stores the values, completes the task.
    void FinishFetch(const ConfigSettings& settings, TaskSource<> source, FetchClient::Result fetched);
    void JoinWorker();

    mutable std::mutex _mutex;
    ConfigSettings _settings;
    std::map<std::string, std::string, std::less<>> _defaults;
    std::map<std::string, std::string, std::less<>> _fetched;
    std::map<std::string, std::string, std::less<>> _active;
    bool _fetchedUnactivated = false;
    std::optional<Clock::time_point> _lastSuccess;
    ConfigInfo _info;
    std::optional<Task<>> _running;
    FetchClient::Cancel _cancel;
    std::unique_ptr<BrowserFetch> _browserFetch;  // the browser build's fetch in flight (owned)
    std::thread _worker;
};

}  // namespace sdk::remoteconfig
