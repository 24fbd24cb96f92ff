// Default values of the settings the services read, in one place.
//
// Each value here is only the fallback: the app overrides it (version from the
// build, data directory from --data-dir) or the player's machine does (the
// environment variables and config file named beside each value).
#pragma once

#include <string_view>

namespace engine::settings {

// Application version shown by the game; the app sets the real one from the build.
inline constexpr std::string_view kDefaultVersion = "0.1.0";
// Reverse-domain application identifier (used in the store's deep link).
inline constexpr std::string_view kDefaultIdentifier = "com.shutin.game";
// Environment variable that overrides the identifier.
inline constexpr const char* kIdentifierEnv = "SHUTIN_APP_IDENTIFIER";
// The store's own deep-link scheme, accepted by Application::OpenURL besides http(s).
inline constexpr std::string_view kStoreScheme = "market";
// The desktop program that opens a link (looked up on PATH).
inline constexpr std::string_view kUrlOpener = "xdg-open";

// Environment variable naming the user's data directory (wins over XDG).
inline constexpr const char* kDataDirEnv = "SHUTIN_DATA_DIR";
// Folder name under $XDG_DATA_HOME (or ~/.local/share).
inline constexpr std::string_view kDataDirName = "shut-in";

// Password the save encoder derives its key from. Order of precedence:
// the environment variable kSavePasswordEnv, then the member "password" of
// the JSON file kSaveConfigFile in the data directory, then this default.
// The password is a secret: nothing may log or print it.
inline constexpr std::string_view kDefaultSavePassword = "shut-in-save-v1";
inline constexpr const char* kSavePasswordEnv = "SHUTIN_SAVE_PASSWORD";
inline constexpr std::string_view kSaveConfigFile = "save-settings.json";

}  // namespace engine::settings
