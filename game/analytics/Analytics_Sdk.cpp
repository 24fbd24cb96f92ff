/*
 * Passes events and user properties on to the SDK's static service. A lone parameter goes through
 * a type check that keeps some numbers typed; the other paths convert values with ToText() first.
 */
#include "game/analytics/Analytics_Sdk.h"

#include "sdk/analytics/AnalyticsService.h"

using sdk::analytics::AnalyticsService;

void Analytics_Sdk::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    std::vector<sdk::analytics::Parameter> list;
    list.reserve(parameters.size());
    // Even numbers become text here: an int32_t 12 is sent as "12", though the one-parameter
    // overload would send it as a number.
    for (const auto& [key, value] : parameters) list.emplace_back(key, value.ToText());
    AnalyticsService::LogEvent(name, list);
}

void Analytics_Sdk::LogEvent(const std::string& name, const std::string& property, const AnalyticsValue& value) {
    // The first matching type wins and the last branch takes the rest, so a new numeric
    // alternative goes out as text until it gets its own branch.
    const auto& v = value.Get();
    if (const auto* d = std::get_if<double>(&v)) AnalyticsService::LogEvent(name, property, *d);
    else if (const auto* i = std::get_if<int32_t>(&v)) AnalyticsService::LogEvent(name, property, *i);
    else if (const auto* l = std::get_if<int64_t>(&v)) AnalyticsService::LogEvent(name, property, *l);
    else AnalyticsService::LogEvent(name, property, std::string_view(value.ToText()));
}

void Analytics_Sdk::SetUserProperty(const std::string& property, const AnalyticsValue& value) {
    AnalyticsService::SetUserProperty(property, value.ToText());
}

void Analytics_Sdk::LogEvent(const std::string& name) { AnalyticsService::LogEvent(name); }
