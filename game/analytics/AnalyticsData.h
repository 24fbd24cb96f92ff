// AnalyticsData: the player's long-lived analytics record, stored as a whole
// through the save package (AnalyticsManager keeps it).
//
// JSON form: one member per field, named as the field; RegistrationDay is
// written as "yyyy-MM-ddTHH:mm:ssZ" (UTC), "0001-01-01T00:00:00Z" while the
// player is not registered.
//
// Reading is member by member: a member of the wrong type (or a date that
// cannot be read) takes its default and is named in the list of unusable
// members; every other member keeps its stored value. Whole numbers outside
// a field's range are clamped into it (the counters to 0..2147483647), so a
// stored counter can never make the game count past the int range.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    // Nothing when `json` is not an object. Otherwise the record, with the
    // names of the members that took their defaults added to `unusable`
    // (each as "<member> (<why>)").
    static std::optional<AnalyticsData> FromJson(const nlohmann::json& json,
                                                 std::vector<std::string>* unusable = nullptr);

    // Adds to a counter without passing 2147483647 (nor going below 0).
    static int32_t SaturatingAdd(int32_t counter, int32_t amount);

    // "yyyy-MM-ddTHH:mm:ssZ" and back (nothing if malformed).
    static std::string DateTimeToText(DateTime when);
    static std::optional<DateTime> DateTimeFromText(const std::string& text);
};
