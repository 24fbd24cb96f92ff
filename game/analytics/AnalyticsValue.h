// AnalyticsValue: the value of an event parameter or a user property, as the
// game hands it over: text, a number of a definite type, a boolean, an
// enumeration member, or nothing. The back end decides how each kind reaches
// the SDK (Analytics_Sdk keeps 64-bit floats and 32/64-bit integers typed and
// sends everything else as text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "game/player/ItemID.h"

// An enumeration member: its name (what the text form shows) and its number.
struct AnalyticsEnumValue {
    std::string name;
    int64_t number = 0;
    bool operator==(const AnalyticsEnumValue&) const = default;
};

class AnalyticsValue {
public:
    using Value = std::variant<std::monostate, std::string, double, float, int32_t, int64_t, bool, AnalyticsEnumValue>;

    // Nothing (a null value).
    AnalyticsValue() = default;
    AnalyticsValue(std::nullptr_t) {}
    AnalyticsValue(std::string text) : _value(std::move(text)) {}
    AnalyticsValue(std::string_view text) : _value(std::string(text)) {}
    AnalyticsValue(const char* text) : _value(text ? Value(std::string(text)) : Value()) {}
    AnalyticsValue(double number) : _value(number) {}
    AnalyticsValue(float number) : _value(number) {}
    AnalyticsValue(int32_t number) : _value(number) {}
    AnalyticsValue(int64_t number) : _value(number) {}
    AnalyticsValue(bool flag) : _value(flag) {}
    AnalyticsValue(AnalyticsEnumValue member) : _value(std::move(member)) {}
    // An item identity goes out as its member's name ("MainDoorKey").
    AnalyticsValue(ItemID id) : _value(AnalyticsEnumValue{ItemIDName(id), int64_t(id)}) {}

    const Value& Get() const { return _value; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }

    // The text form: text as it is, numbers in decimal (shortest exact form
    // for floating point), "True"/"False", a member's name, "" for nothing.
    std::string ToText() const;

    bool operator==(const AnalyticsValue&) const = default;

private:
    Value _value;
};
