/*
 * Keeps the running application's identity, resolves and creates its data directory when first
 * asked, and hands links to a separate opener program. OpenURL puts a link through IsAllowedURL
 * and only then builds the argument list for the replaceable launcher, which starts out as Spawn.
 * Spawn has two bodies: the desktop one starts a child process and leaves a detached thread to
 * wait for it, the browser one opens a tab. An override or memory-only mode affects later
 * DataDirectory calls, not paths already returned.
 */
#include "engine/services/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/ServiceSettings.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 4096;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Takes an unsigned char so that bytes from 0x80 up, as in UTF-8 text, compare as large values and
// pass; as negative signed chars they would fall under the 0x20 test.
bool IsForbiddenUrlByte(unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>';
}

// A refused link is shown with its unprintable bytes escaped.
std::string Printable(std::string_view text) {
    std::string out;
    // The cut at 200 counts input bytes, before escaping, so the output can be longer. Byte 0x1B
    // becomes "\x1B": the high four bits pick '1' and the low four pick 'B'.
    for (unsigned char c : text.substr(0, 200)) {
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

}  // namespace

Application::Application()
    : _version(settings::kDefaultVersion), _identifier(settings::kDefaultIdentifier), _launcher(&Application::Spawn) {
    // The default is already in place here, so a malformed environment value is logged by
    // SetIdentifier and the default stays.
    if (const char* id = std::getenv(settings::kIdentifierEnv); id && *id) SetIdentifier(id);
}

// Counts the characters of the current label and resets at each dot. "com..game" fails at the
// second dot, where the count is 0; "com.game." passes the loop but ends with a count of 0, which
// the check after the loop catches.
bool Application::SetIdentifier(std::string_view identifier) {
    bool valid = !identifier.empty() && identifier.size() <= 255 && identifier.find('.') != std::string_view::npos;
    size_t labelLength = 0;
    for (char c : identifier) {
        if (c == '.') {
            valid = valid && labelLength > 0;
            labelLength = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            ++labelLength;
        } else {
            valid = false;
        }
    }
    if (!valid || labelLength == 0) {
        Log::Error("Application: \"" + Printable(identifier) + "\" is not a reverse-domain identifier; keeping \"" +
                   _identifier + "\"");
        return false;
    }
    _identifier = std::string(identifier);
    return true;
}

std::filesystem::path Application::DataDirectory() {
    if (_memoryOnly) return {};
    if (_dataDirectory.empty()) _dataDirectory = engine::DataDirectory::FromEnvironment();
    // The flag turns true only when Ensure succeeds, so a failed creation is tried, and logged,
    // again on the next call.
    if (!_dataDirectoryReady) _dataDirectoryReady = engine::DataDirectory::Ensure(_dataDirectory);
    return _dataDirectory;
}

void Application::SetDataDirectory(std::filesystem::path directory) {
    _dataDirectory = std::move(directory);
    // The new path has not been created yet, so the next DataDirectory call must run Ensure on it.
    _dataDirectoryReady = false;
    _memoryOnly = false;
}

void Application::SetMemoryOnly() {
    _dataDirectory.clear();
    _memoryOnly = true;
}

bool Application::IsAllowedURL(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (unsigned char c : url)
        if (IsForbiddenUrlByte(c)) return false;
    const std::string store = std::string(settings::kStoreScheme) + "://";
    for (std::string_view prefix : {std::string_view("https://"), std::string_view("http://"), std::string_view(store)}) {
        if (StartsWithNoCase(url, prefix)) return url.size() > prefix.size();
    }
    return false;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsAllowedURL(url)) {
        Log::Error("Application: refusing to open link \"" + Printable(url) +
                   "\" (only http://, https:// and " + std::string(settings::kStoreScheme) +
                   ":// links without spaces, quotes or control characters are opened)");
        return false;
    }
    // The browser Spawn accepts exactly this shape, two elements with the opener first, so both
    // must change together.
    const std::vector<std::string> argv{std::string(settings::kUrlOpener), std::string(url)};
    if (!_launcher || !_launcher(argv)) {
        Log::Error("Application: could not start " + argv[0] + " to open \"" + argv[1] + "\"");
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__

// In the browser the page opens links itself: a new tab that cannot reach
// back into the game's page. The link was checked by OpenURL already.
EM_JS(void, ShutInOpenLink, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

bool Application::Spawn(const std::vector<std::string>& argv) {
    if (argv.size() != 2 || argv[0] != settings::kUrlOpener) {
        Log::Error("Application: the browser build opens links only, not programs");
        return false;
    }
    ShutInOpenLink(argv[1].c_str());
    return true;
}

#else

bool Application::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow the strings in argv, which outlive the spawn call. The const_cast only
    // satisfies the C signature, and the null pushed after the loop marks the end of the list.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why rc and not errno goes to
    // strerror.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("Application: cannot start '" + argv[0] + "': " + std::strerror(rc));
        return false;
    }
    // The opener hands the link to the desktop and exits; reap it off the frame.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay a zombie for as long as the game runs. A
        // signal may interrupt waitpid, so EINTR repeats it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

#endif  // __EMSCRIPTEN__

}  // namespace engine
