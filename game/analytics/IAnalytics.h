// IAnalytics: one analytics back end. The Analytics facade fans every call
// out to each back end in turn.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/analytics/AnalyticsValue.h"

// Named parameters in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // An event with any number of named parameters.
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    // An event with one parameter.
    virtual void LogEvent(const std::string& name, const std::string& property, const AnalyticsValue& value) = 0;
    virtual void SetUserProperty(const std::string& property, const AnalyticsValue& value) = 0;
    // An event without parameters.
    virtual void LogEvent(const std::string& name) = 0;
};
