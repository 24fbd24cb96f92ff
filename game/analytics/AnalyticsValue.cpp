/*
 * Converts the held variant to text by visiting it with one overload per alternative, leaving the
 * stored value unchanged.
 */
#include "game/analytics/AnalyticsValue.h"

#include "engine/core/compat/CharConv.h"

using engine::compat::ShortestText;

std::string AnalyticsValue::ToText() const {
    struct Visitor {
        // Null and an empty string give the same text; only IsNull() tells them apart.
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const { return ShortestText(d); }
        // Without this overload a float would widen to double, and 0.1f would read
        // 0.10000000149011612.
        std::string operator()(float f) const { return ShortestText(f); }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(const AnalyticsEnumValue& e) const { return e.name; }
    };
    return std::visit(Visitor{}, _value);
}
