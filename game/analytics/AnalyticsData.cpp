/*
 * Turns the analytics record into JSON and back, with the registration moment carried as UTC text.
 * Reading starts from a default record and lets present members overwrite it, so an older record
 * lacking a member still loads, while a member of the wrong type rejects the whole record.
 */
#include "game/analytics/AnalyticsData.h"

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

std::optional<AnalyticsData> AnalyticsData::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    AnalyticsData data;
    auto readBool = [&](const char* name, bool& out) {
        auto it = json.find(name);
        // True here means "no objection": a missing member keeps its default.
        if (it == json.end()) return true;
        if (!it->is_boolean()) return false;
        out = it->get<bool>();
        return true;
    };
    auto readInt = [&](const char* name, int32_t& out) {
        auto it = json.find(name);
        if (it == json.end()) return true;
        if (!it->is_number_integer()) return false;
        // Read at 64 bits first, so that 3000000000 is refused instead of wrapping to a negative
        // count.
        const int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = int32_t(v);
        return true;
    };
    if (!readBool("IsRated", data.IsRated) || !readInt("NextTimeToAskRateUs", data.NextTimeToAskRateUs) ||
        !readInt("SessionCount", data.SessionCount) || !readInt("TotalPlaytime", data.TotalPlaytime) ||
        !readBool("IsNoAds", data.IsNoAds))
        return std::nullopt;
    if (auto it = json.find("RegistrationDay"); it != json.end()) {
        if (!it->is_string()) return std::nullopt;
        auto day = DateTimeFromText(it->get<std::string>());
        if (!day) return std::nullopt;
        data.RegistrationDay = *day;
    }
    return data;
}

std::string AnalyticsData::DateTimeToText(DateTime when) {
    // MinDateTime() lies before 1970 and counts negative; floor still finds the earlier midnight,
    // which keeps the time of day below within 0 to 24 hours.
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
    // "%n" is not counted among the 7 conversions. "2024-03-05T07:04:09Z" consumes 20 of 20
    // characters; one extra character at the end makes the sizes differ and gives nothing.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &y, &mo, &d, &h, &mi, &s, &z, &consumed) != 7 ||
        z != 'Z' || size_t(consumed) != text.size())
        return std::nullopt;
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // ok() refuses days such as 2023-02-29 before the conversion to sys_days.
    if (!ymd.ok() || y < 1 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}
