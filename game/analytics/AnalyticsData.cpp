/*
 * Converts the analytics record to and from JSON and holds the arithmetic and date helpers this
 * needs. ToJson writes the registration date through DateTimeToText, and FromJson reads it back
 * through DateTimeFromText, so the two must agree on one pattern. Reading starts from a default
 * record and overwrites only members that can be used.
 */
#include "game/analytics/AnalyticsData.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

using namespace std::chrono;

AnalyticsData::DateTime AnalyticsData::MinDateTime() { return sys_days{year{1} / January / 1}; }

nlohmann::json AnalyticsData::ToJson() const {
    return nlohmann::json{
        {"IsRated", IsRated},
        {"NextTimeToAskRateUs", NextTimeToAskRateUs},
        {"SessionCount", SessionCount},
        {"TotalPlaytime", TotalPlaytime},
        {"RegistrationDay", DateTimeToText(RegistrationDay)},
        {"IsNoAds", IsNoAds},
    };
}

std::optional<AnalyticsData> AnalyticsData::FromJson(const nlohmann::json& json, std::vector<std::string>* unusable) {
    if (!json.is_object()) return std::nullopt;
    AnalyticsData data;
    // A member that is absent is not reported here: it silently keeps its default. Only one that
    // is present but unusable is listed.
    auto bad = [&](const char* name, const char* why) {
        if (unusable) unusable->push_back(std::string(name) + " (" + why + ")");
    };
    auto readBool = [&](const char* name, bool& out) {
        auto it = json.find(name);
        if (it == json.end()) return;
        if (!it->is_boolean()) return bad(name, "not true or false");
        out = it->get<bool>();
    };
    // `low`: the counters cannot be negative; the threshold may be anything.
    auto readInt = [&](const char* name, int32_t& out, int64_t low) {
        auto it = json.find(name);
        if (it == json.end()) return;
        if (!it->is_number_integer()) return bad(name, "not a whole number");
        // Unsigned values are capped before narrowing, because one above the int64 range would
        // turn negative if read as signed. 3000000000 becomes 2147483647; a stored SessionCount of
        // -5 takes the signed path below and becomes 0.
        if (it->is_number_unsigned()) {
            out = int32_t(std::min<uint64_t>(it->get<uint64_t>(), INT32_MAX));
            return;
        }
        out = int32_t(std::clamp<int64_t>(it->get<int64_t>(), low, INT32_MAX));
    };
    readBool("IsRated", data.IsRated);
    readInt("NextTimeToAskRateUs", data.NextTimeToAskRateUs, INT32_MIN);
    readInt("SessionCount", data.SessionCount, 0);
    readInt("TotalPlaytime", data.TotalPlaytime, 0);
    readBool("IsNoAds", data.IsNoAds);
    if (auto it = json.find("RegistrationDay"); it != json.end()) {
        auto day = it->is_string() ? DateTimeFromText(it->get<std::string>()) : std::nullopt;
        if (day)
            data.RegistrationDay = *day;
        else
            bad("RegistrationDay", "not a date yyyy-MM-ddTHH:mm:ssZ");
    }
    return data;
}

int32_t AnalyticsData::SaturatingAdd(int32_t counter, int32_t amount) {
    // The sum is formed in 64 bits, so 2147483647 + 1 is clamped back to 2147483647 instead of
    // overflowing.
    return int32_t(std::clamp<int64_t>(int64_t(counter) + amount, 0, INT32_MAX));
}

std::string AnalyticsData::DateTimeToText(DateTime when) {
    // Rounding down, not toward zero, keeps the time of day non-negative for dates before 1970.
    const sys_days day = floor<days>(when);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{when - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return text;
}

std::optional<AnalyticsData::DateTime> AnalyticsData::DateTimeFromText(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char z = 0;
    int consumed = 0;
    // %n is not counted in the result, hence 7; comparing its position with the length rejects
    // trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &y, &mo, &d, &h, &mi, &s, &z, &consumed) != 7 ||
        z != 'Z' || size_t(consumed) != text.size())
        return std::nullopt;
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // %2d also accepts a sign, so negatives are checked too; ok() rejects dates such as 30
    // February.
    if (!ymd.ok() || y < 1 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}
