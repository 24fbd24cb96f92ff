/*
 * Turns a value's stored text into a whole number, a floating-point number or a boolean each time
 * one is asked for, keeping no converted copy. White space around the text is ignored, and text
 * that does not convert gives 0 or false rather than an error.
 */
#include "sdk/remoteconfig/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/compat/CharConv.h"

namespace sdk::remoteconfig {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ParseDouble(std::string_view s, double& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double value = 0;
    // An infinity or NaN counts as no number, so LongValue() never casts one.
    if (!engine::compat::ParseFloating(s, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

int64_t ConfigValue::LongValue() const {
    std::string_view s = Trim(_text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t whole = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), whole);
    // The whole text must be used up: "2.9" stops at the dot and goes on to the double path, while
    // 9007199254740993 is returned exactly here, which a double could not hold.
    if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size()) return whole;
    double d = 0;
    if (!ParseDouble(_text, d)) return 0;
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
    return static_cast<int64_t>(std::trunc(d));
}

double ConfigValue::DoubleValue() const {
    double d = 0;
    return ParseDouble(_text, d) ? d : 0.0;
}

bool ConfigValue::BooleanValue() const {
    std::string lower(Trim(_text));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
}

}  // namespace sdk::remoteconfig
