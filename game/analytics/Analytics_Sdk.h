// Analytics_Sdk: the back end that hands every call to the analytics SDK.
// One-parameter events keep the value's type where the SDK has one (64-bit
// float, 32-bit and 64-bit integers); everything else (text, enumeration
// members, booleans, 32-bit floats) goes as its text form. User properties
// and the parameters of multi-parameter events are always text.
#pragma once

#include "game/analytics/IAnalytics.h"

class Analytics_Sdk : public IAnalytics {
public:
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void LogEvent(const std::string& name, const std::string& property, const AnalyticsValue& value) override;
    void SetUserProperty(const std::string& property, const AnalyticsValue& value) override;
    void LogEvent(const std::string& name) override;
};
