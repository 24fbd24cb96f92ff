/*
 * Funnels the public overloads into two private senders, one for at most one parameter and one for
 * a parameter set, and each sender loops over the back ends. User properties go through a loop of
 * their own.
 */
#include "game/analytics/Analytics.h"

#include "game/analytics/Analytics_Sdk.h"

// The list is built on the first call and then shared. It is filled by push_back because an
// initializer list would have to copy its unique_ptr elements.
const std::vector<std::unique_ptr<IAnalytics>>& Analytics::_analyticsAll() {
    static const std::vector<std::unique_ptr<IAnalytics>> all = [] {
        std::vector<std::unique_ptr<IAnalytics>> list;
        list.push_back(std::make_unique<Analytics_Sdk>());
        return list;
    }();
    return all;
}

void Analytics::LogEvent(const std::string& name) { SendEvent(name, std::nullopt, AnalyticsValue()); }

void Analytics::LogEvent(const std::string& name, const std::optional<std::string>& property,
                         const AnalyticsValue& value) {
    SendEvent(name, property, value);
}

void Analytics::LogEvent(const AnalyticsEvent& analyticsEvent, const AnalyticsValue& value) {
    SendEvent(analyticsEvent.Name(), analyticsEvent.Property(), value);
}

void Analytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    SendEvent(name, parameters);
}

void Analytics::SetUserProperty(const std::string& property, const AnalyticsValue& value) {
    for (const auto& backEnd : _analyticsAll()) backEnd->SetUserProperty(property, value);
}

void Analytics::SendEvent(const std::string& name, const std::optional<std::string>& property,
                          const AnalyticsValue& value) {
    for (const auto& backEnd : _analyticsAll()) {
        // Only the presence of a property counts: an empty string still takes the branch with a
        // parameter.
        if (property) backEnd->LogEvent(name, *property, value);
        else backEnd->LogEvent(name);
    }
}

void Analytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    for (const auto& backEnd : _analyticsAll()) backEnd->LogEvent(name, parameters);
}
