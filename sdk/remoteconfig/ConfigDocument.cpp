/*
 * Flattens a JSON object into text values, giving up at the first entry that breaks a rule so no
 * partial map is returned.
 */
#include "sdk/remoteconfig/ConfigDocument.h"

#include <nlohmann/json.hpp>

namespace sdk::remoteconfig {

std::optional<std::map<std::string, std::string>> ConfigDocument::Parse(std::string_view body, std::string& error) {
    // The final false turns off parse exceptions; malformed input comes back as a discarded value
    // instead.
    const auto doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "the body is not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the body is not a JSON object";
        return std::nullopt;
    }
    if (doc.size() > kMaxKeys) {
        error = "the body has more than " + std::to_string(kMaxKeys) + " keys";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc.items()) {
        // The size counts UTF-8 bytes, not characters: 128 two-byte characters fit, 129 do not.
        if (key.empty() || key.size() > kMaxKeyBytes) {
            error = "a key is empty or longer than " + std::to_string(kMaxKeyBytes) + " bytes";
            return std::nullopt;
        }
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            values[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            // Writes the parsed number back as JSON text, so 120 gives "120" and 1.0 keeps its
            // fraction as "1.0".
            values[key] = value.dump();
        } else {
            error = "the value of \"" + key + "\" is not text, a number or a boolean";
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace sdk::remoteconfig
