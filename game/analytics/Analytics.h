// Analytics: the one door through which the game reports events and user
// properties. Every call goes to each back end of a fixed list (today only
// Analytics_Sdk). Needs no initialisation and may be called at any time;
// whatever the SDK does with early calls is its own affair.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsEvent.h"
#include "game/analytics/IAnalytics.h"

class Analytics {
public:
    // An event without parameters.
    static void LogEvent(const std::string& name);
    // An event with one parameter; with no property (nullopt) the plain
    // event is sent and the value dropped.
    static void LogEvent(const std::string& name, const std::optional<std::string>& property,
                         const AnalyticsValue& value);
    static void LogEvent(const AnalyticsEvent& analyticsEvent, const AnalyticsValue& value);
    // An event with several parameters.
    static void LogEvent(const std::string& name, const AnalyticsParameters& parameters);
    static void SetUserProperty(const std::string& property, const AnalyticsValue& value);

private:
    static void SendEvent(const std::string& name, const std::optional<std::string>& property,
                          const AnalyticsValue& value);
    static void SendEvent(const std::string& name, const AnalyticsParameters& parameters);
    // The back ends, created on first use.
    static const std::vector<std::unique_ptr<IAnalytics>>& _analyticsAll();
};
