// DefaultValue: a default handed to RemoteConfig::SetDefaultsAsync — text, a
// whole number, a floating-point number or a boolean, kept as the text the
// remote service would deliver ("150", "0.9", "false").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sdk::remoteconfig {

class DefaultValue {
public:
    DefaultValue(bool value) : _text(value ? "true" : "false") {}
    DefaultValue(int32_t value) : _text(std::to_string(value)) {}
    DefaultValue(int64_t value) : _text(std::to_string(value)) {}
    DefaultValue(double value);
    DefaultValue(const char* value) : _text(value ? value : "") {}
    DefaultValue(std::string value) : _text(std::move(value)) {}
    DefaultValue(std::string_view value) : _text(value) {}

    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

}  // namespace sdk::remoteconfig
