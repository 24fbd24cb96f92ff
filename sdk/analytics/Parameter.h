// Parameter: one named, typed value attached to an analytics event.
//
// The four types the analytics service keeps apart: 64-bit float, 32-bit
// integer, 64-bit integer and text. The recorded JSON keeps the type visible:
//   "minutes_total": { "int32": 12 }   "item_id": { "string": "Car_Wheel" }
//   "score": { "double": 1.5 }         "big": { "int64": 5000000000 }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace sdk::analytics {

class Parameter {
public:
    using Value = std::variant<double, int32_t, int64_t, std::string>;

    Parameter(std::string name, double value) : _name(std::move(name)), _value(value) {}
    Parameter(std::string name, int32_t value) : _name(std::move(name)), _value(value) {}
    Parameter(std::string name, int64_t value) : _name(std::move(name)), _value(value) {}
    Parameter(std::string name, std::string value) : _name(std::move(name)), _value(std::move(value)) {}
    Parameter(std::string name, std::string_view value) : _name(std::move(name)), _value(std::string(value)) {}
    Parameter(std::string name, const char* value) : _name(std::move(name)), _value(std::string(value ? value : "")) {}

    const std::string& Name() const { return _name; }
    const Value& GetValue() const { return _value; }
    // "double", "int32", "int64" or "string": the key used in the JSON record.
    std::string_view TypeName() const;

    bool operator==(const Parameter&) const = default;

private:
    std::string _name;
    Value _value;
};

}  // namespace sdk::analytics
