/*
 * Converts dependency statuses to and from text through one table, so both directions agree on
 * spelling.
 */
#include "sdk/core/DependencyStatus.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sdk {
namespace {

// A status missing here is printed as UnavailableOther and its name cannot be parsed.
constexpr std::pair<DependencyStatus, std::string_view> kNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has. The
    // casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    for (const auto& [s, name] : kNames)
        if (s == status) return name;
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text) {
    // The bare word needs its own case because the table is matched by whole names: "UNAVAILABLE"
    // equals no entry there.
    if (EqualNoCase(text, "unavailable")) return DependencyStatus::UnavailableOther;
    for (const auto& [s, name] : kNames)
        if (EqualNoCase(text, name)) return s;
    return std::nullopt;
}

}  // namespace sdk
