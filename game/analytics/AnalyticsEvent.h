// AnalyticsEvent: an event with exactly one parameter, named once in
// AnalyticsConsts: the event's name and its parameter's name.
#pragma once

#include <string>
#include <utility>

class AnalyticsEvent {
public:
    AnalyticsEvent(std::string name, std::string property) : _name(std::move(name)), _property(std::move(property)) {}

    const std::string& Name() const { return _name; }
    const std::string& Property() const { return _property; }

private:
    std::string _name;
    std::string _property;
};
