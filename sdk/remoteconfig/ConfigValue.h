// ConfigValue: one remote-configuration value as the game reads it, with
// where it came from.
//
// Values are kept as text and converted on request:
//  - LongValue(): a whole number ("150"); a number with a fraction is cut
//    toward zero ("2.9" -> 2); anything else, or out of range, gives 0.
//  - DoubleValue(): a decimal number; anything else gives 0.
//  - BooleanValue(): true for "1", "true", "t", "yes", "y", "on" (any case);
//    false for everything else.
#pragma once

#include <cstdint>
#include <string>

namespace sdk::remoteconfig {

// Static: neither a default nor a fetched value exists (the text is empty).
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : _text(std::move(text)), _source(source) {}

    const std::string& StringValue() const { return _text; }
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
    ValueSource Source() const { return _source; }

    bool operator==(const ConfigValue&) const = default;

private:
    std::string _text;
    ValueSource _source = ValueSource::StaticValue;
};

}  // namespace sdk::remoteconfig
