// Facts about the running application and the few things it asks of the
// desktop: version, identifier, data directory, opening a link, quitting.
//
// The app owns one Application and hands it to the game; nothing here is global.
//
// OpenURL rules (no link can run a command):
//  - accepted schemes: https://, http:// and the store's deep-link scheme
//    (settings::kStoreScheme, "market://"), compared case-insensitively, with
//    something after "://";
//  - refused: any other scheme, control characters, spaces, quotes (" ' `),
//    backslashes, angle brackets, and links over 4096 bytes;
//  - an accepted link is passed as one argv element to the opener
//    (settings::kUrlOpener, "xdg-open") started with posix_spawnp: no shell is
//    involved, and the child is reaped in the background.
// A refused link logs an error and returns false; the launcher is not called.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
public:
    // Starts a program: argv[0] is looked up on PATH. Returns whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Identifier from $SHUTIN_APP_IDENTIFIER if set, else settings::kDefaultIdentifier;
    // version settings::kDefaultVersion; data directory from the environment.
    Application();

    // Version string exactly as the build reports it (the app sets it).
    const std::string& Version() const { return _version; }
    void SetVersion(std::string version) { _version = std::move(version); }

    // Reverse-domain identifier, e.g. "com.shutin.game".
    const std::string& Identifier() const { return _identifier; }
    // Refuses (error, unchanged) anything but dot-separated labels of
    // letters, digits, '_' and '-' with at least one dot.
    bool SetIdentifier(std::string_view identifier);

    // The user's data directory (see DataDirectory), created on demand: the
    // first call creates it (an error is logged if that fails; the path is
    // still returned so callers can name it in their own messages).
    std::filesystem::path DataDirectory();
    // Overrides the data directory (the --data-dir flag, tests).
    void SetDataDirectory(std::filesystem::path directory);
    // No data directory this run (the host found it unusable and said so):
    // DataDirectory() answers an empty path and nothing is kept on disk.
    void SetMemoryOnly();
    bool IsMemoryOnly() const { return _memoryOnly; }

    // Whether `url` passes the rules above (no logging).
    static bool IsAllowedURL(std::string_view url);
    // Opens `url` with the desktop opener; false if refused or not started.
    bool OpenURL(std::string_view url);
    // Replaces how programs are started (tests record the argv instead).
    void SetLauncher(Launcher launcher) { _launcher = std::move(launcher); }
    // The default launcher: posix_spawnp with stdin from /dev/null.
    static bool Spawn(const std::vector<std::string>& argv);

    // Asks the app to leave its frame loop at the end of this frame.
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Desktop builds only, so always false; the game uses it to pick controls.
    bool IsMobilePlatform() const { return false; }

private:
    std::string _version;
    std::string _identifier;
    std::filesystem::path _dataDirectory;
    bool _dataDirectoryReady = false;
    bool _memoryOnly = false;
    Launcher _launcher;
    bool _quitRequested = false;
};

}  // namespace engine
