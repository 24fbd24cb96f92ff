// ConfigSettings: where RemoteConfig fetches from and how patiently.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace sdk::remoteconfig {

struct ConfigSettings {
    // Environment variable read by RemoteConfig::DefaultInstance() for Source.
    static constexpr const char* kSourceEnv = "SHUTIN_REMOTE_CONFIG";

    // "" (offline: every fetch fails with reason Error), an "http://" or
    // "https://" address, or a local file ("file:///path" or a plain path).
    std::string Source;
    // One deadline for the whole of an HTTP fetch (lookup, connection,
    // headers and body); a fetch past it fails with reason Error.
    std::chrono::milliseconds FetchTimeout{3000};
    // A fetch started sooner than this after the last successful one is throttled.
    std::chrono::milliseconds MinimumFetchInterval{std::chrono::seconds(60)};
    // A body larger than this is refused (fetch fails with reason Error).
    size_t MaxBodyBytes = 256 * 1024;
    // Time source for fetch times and throttling; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> Clock;
};

}  // namespace sdk::remoteconfig
