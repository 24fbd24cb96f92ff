// ConfigDocument: reads a fetched configuration body. The body is data, only
// parsed and checked, never run:
//   { "ad_interval_interstitial_seconds": 120, "config_test_string": "1.0",
//     "ad_is_need_ask_gdpr": true }
// Rules: one JSON object; keys non-empty, at most 256 bytes; values text,
// numbers or booleans (null, arrays and objects are refused); at most 1000
// keys. A body breaking any rule is refused whole, so a bad document never
// half-replaces the values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::remoteconfig {

class ConfigDocument {
public:
    static constexpr size_t kMaxKeys = 1000;
    static constexpr size_t kMaxKeyBytes = 256;

    // Key -> the value's text ("120", "1.0", "true"). Nothing, with `error`
    // set to a short reason, if the body is refused.
    static std::optional<std::map<std::string, std::string>> Parse(std::string_view body, std::string& error);
};

}  // namespace sdk::remoteconfig
