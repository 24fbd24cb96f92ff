// AnalyticsData: the player's long-lived analytics record, stored as a whole
// through the save package (AnalyticsManager keeps it).
//
// JSON form: one member per field, named as the field; RegistrationDay is
// written as "yyyy-MM-ddTHH:mm:ssZ" (UTC), "0001-01-01T00:00:00Z" while the
// player is not registered.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

struct AnalyticsData {
    using DateTime = std::chrono::sys_seconds;
    // The minimum date-time value: not registered yet.
    static DateTime MinDateTime();

    bool IsRated = false;
    // Playtime minutes from which the next rate-us prompt may come.
    int32_t NextTimeToAskRateUs = 5;
    int32_t SessionCount = 0;
    // Counted playtime in whole minutes.
    int32_t TotalPlaytime = 0;
    DateTime RegistrationDay = MinDateTime();
    // Only read from the stored record: no operation of the game sets it.
    bool IsNoAds = false;

    nlohmann::json ToJson() const;
    // Nothing when a member has the wrong type or the date cannot be read.
    static std::optional<AnalyticsData> FromJson(const nlohmann::json& json);

    // "yyyy-MM-ddTHH:mm:ssZ" and back (nothing if malformed).
    static std::string DateTimeToText(DateTime when);
    static std::optional<DateTime> DateTimeFromText(const std::string& text);
};
