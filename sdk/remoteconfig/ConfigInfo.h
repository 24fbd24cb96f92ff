// ConfigInfo: what the game can learn about the last fetch.
#pragma once

#include <chrono>

namespace sdk::remoteconfig {

// Pending: a fetch is running now. NoFetchYet: nothing was fetched this run.
enum class LastFetchStatus { Success, Failure, Pending, NoFetchYet };
// Why the last fetch failed; None unless LastFetchStatus is Failure.
enum class FetchFailureReason { None, Throttled, Error };

struct ConfigInfo {
    // When the last fetch ended (the epoch if none has ended).
    std::chrono::system_clock::time_point FetchTime{};
    ::sdk::remoteconfig::LastFetchStatus LastFetchStatus = ::sdk::remoteconfig::LastFetchStatus::NoFetchYet;
    FetchFailureReason LastFetchFailureReason = FetchFailureReason::None;
    // While throttled, the moment a fetch is allowed again; the epoch otherwise.
    std::chrono::system_clock::time_point ThrottledEndTime{};
};

}  // namespace sdk::remoteconfig
