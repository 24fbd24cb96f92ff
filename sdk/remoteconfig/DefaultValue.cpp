/*
 * Writes a floating-point default as the shortest text that parses back to the same double, with
 * "0" for infinities and NaN.
 */
#include "sdk/remoteconfig/DefaultValue.h"

#include <charconv>
#include <cmath>

namespace sdk::remoteconfig {

DefaultValue::DefaultValue(double value) {
    if (!std::isfinite(value)) {
        _text = "0";
        return;
    }
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    _text.assign(buffer, r.ptr);
}

}  // namespace sdk::remoteconfig
