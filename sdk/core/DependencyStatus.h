// The outcome of the SDK's dependency check (App::CheckAndFixDependenciesAsync).
#pragma once

#include <optional>
#include <string_view>

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The member's name, e.g. "UnavailableMissing" (what the game logs).
std::string_view DependencyStatusName(DependencyStatus status);
// Reads a name as written by DependencyStatusName, or the short forms
// "available" / "unavailable" (UnavailableOther), case-insensitively.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text);

}  // namespace sdk
