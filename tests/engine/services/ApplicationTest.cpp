/*
 * Checks how the application opens links, starts programs, validates its identifier and finds its
 * data folder. Link tests replace the launcher with one that only records, so no browser opens;
 * the Spawn test starts a real process instead. Tests that depend on environment variables set
 * them through ScopedEnv, and files go into a TempDir. A refusal is checked twice over, by the
 * return value and by the captured error log.
 */
#include "engine/services/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDir;

// An Application whose launcher records what would be started.
struct RecordingApp {
    // The launcher captures this, so a RecordingApp must stay where it was built: a copy's
    // launcher would still write into the original.
    RecordingApp() {
        app.SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return launcherSucceeds;
        });
    }
    Application app;
    std::vector<std::vector<std::string>> launched;
    // Read on each launch, so a test can switch it to false after construction.
    bool launcherSucceeds = true;
};

TEST(ApplicationTest, AcceptedLinksGoToTheOpenerAsOneArgument) {
    // The check on the scheme ignores case, but the link is passed on exactly as given, capitals
    // and non-ASCII letters included.
    const char* accepted[] = {
        "https://example.com/page?id=1&x=2#top",
        "http://example.com",
        "market://details?id=com.shutin.game",
        "HTTPS://EXAMPLE.COM/",
        // Shell syntax is harmless without a shell: it arrives verbatim.
        "https://example.com/?q=$(touch${IFS}/tmp/pwned);ls|sh&x=1",
        "https://example.com/путь",
    };
    for (const char* url : accepted) {
        RecordingApp r;
        EXPECT_TRUE(r.app.OpenURL(url)) << url;
        ASSERT_EQ(r.launched.size(), 1u) << url;
        // Exactly two arguments: the opener and the whole link. Splitting at a space, "&" or ";"
        // would give more.
        EXPECT_EQ(r.launched[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST(ApplicationTest, RefusedLinksAreLoggedAndNeverLaunched) {
    // Kept as std::string and not as C strings because one row contains a NUL. Its length is given
    // as 22 (20 characters of link, the NUL and "x"); without it the constructor would stop at the
    // NUL and leave an acceptable link. The last row is 5020 characters long and is refused for
    // its length alone.
    const std::string refused[] = {
        "",
        "https://",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "market:details?id=x",
        "-https://example.com",
        " https://example.com",
        "https://exa mple.com",
        "https://example.com/\n--help",
        "https://example.com/\r",
        "https://example.com/\t",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\x7f",
        "https://example.com/\"; rm -rf ~; \"",
        "https://example.com/'x'",
        "https://example.com/`id`",
        "https://example.com/\\..\\",
        "https://example.com/<script>",
        "https://example.com/" + std::string(5000, 'a'),
    };
    for (const std::string& url : refused) {
        RecordingApp r;
        LogCapture log;
        EXPECT_FALSE(r.app.OpenURL(url)) << url;
        // The static check must agree with OpenURL, so callers can ask beforehand without logging
        // a launch.
        EXPECT_FALSE(Application::IsAllowedURL(url)) << url;
        EXPECT_TRUE(r.launched.empty()) << url;
        EXPECT_TRUE(log.ContainsError("refusing to open link")) << url;
        // Some refused links contain a line break. It must not reach the log raw, or one message
        // would look like two.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
}

// The link itself is acceptable here; only the launcher reports failure, which must come back as
// false with the opener named in the log.
TEST(ApplicationTest, OpenerThatFailsToStartIsReported) {
    RecordingApp r;
    r.launcherSucceeds = false;
    LogCapture log;
    EXPECT_FALSE(r.app.OpenURL("https://example.com"));
    EXPECT_TRUE(log.ContainsError("could not start xdg-open"));
}

TEST(ApplicationTest, SpawnPassesArgumentsVerbatimWithoutAShell) {
    TempDir dir;
    // A shell would cut this name at the ";" and create a file called "a", which is why the
    // absence of "a" is checked below.
    const auto target = dir.Path() / "a;b $(echo c)";
    EXPECT_TRUE(Application::Spawn({"touch", target.string()}));
    // Spawn may return while the child is still working, so the file is polled for, up to 500
    // times 10 ms or 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a"));

    LogCapture log;
    // A program that cannot be found must be reported to the caller, not just fail inside the
    // child. An empty argument list has no program to run and also gives false.
    EXPECT_FALSE(Application::Spawn({"shutin-no-such-program"}));
    EXPECT_TRUE(log.ContainsError("shutin-no-such-program"));
    EXPECT_FALSE(Application::Spawn({}));
}

TEST(ApplicationTest, IdentifierIsAReverseDomainSetting) {
    {
        ScopedEnv env(settings::kIdentifierEnv, std::nullopt);
        EXPECT_EQ(Application().Identifier(), "com.shutin.game");
    }
    {
        ScopedEnv env(settings::kIdentifierEnv, "org.example.horror");
        EXPECT_EQ(Application().Identifier(), "org.example.horror");
    }
    // Stays in force to the end of the test, so the setter checks below start from the default.
    ScopedEnv env(settings::kIdentifierEnv, std::nullopt);
    Application app;
    for (const char* good : {"com.shutin.game", "org.my-studio.game_2", "a.b"}) {
        EXPECT_TRUE(app.SetIdentifier(good)) << good;
        EXPECT_EQ(app.Identifier(), good);
    }
    LogCapture log;
    for (const char* bad : {"", "nodots", "com..game", ".com.game", "com.game.", "com/evil.game", "com.game;id",
                            "com.game&x=1"}) {
        EXPECT_FALSE(app.SetIdentifier(bad)) << bad;
        // "a.b" is the last entry of the accepted list, so it is what every refused value must
        // leave in place. Reordering that list means changing this too.
        EXPECT_EQ(app.Identifier(), "a.b");
    }
    // One error for each of the eight refused values.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 8);
}

TEST(ApplicationTest, VersionQuitAndPlatform) {
    Application app;
    EXPECT_EQ(app.Version(), "0.1.0");
    app.SetVersion("1.4.2");
    EXPECT_EQ(app.Version(), "1.4.2");
    EXPECT_FALSE(app.QuitRequested());
    // Only raises a flag for the caller to act on; the process goes on running.
    app.Quit();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(app.IsMobilePlatform());
}

TEST(DataDirectoryTest, ResolvedFromTheEnvironmentInOrder) {
    // The override is used as it stands, the XDG folder gets "/shut-in" added, and HOME gets
    // "/.local/share/shut-in". An empty override counts as unset, and a relative XDG path is
    // skipped in favour of HOME.
    const struct {
        const char* name;
        std::optional<std::string> shutin, xdg, home;
        std::string expected;
    } cases[] = {
        {"override wins", "/data/override", "/xdg", "/home/p", "/data/override"},
        {"xdg next", std::nullopt, "/xdg", "/home/p", "/xdg/shut-in"},
        {"empty override ignored", "", "/xdg", "/home/p", "/xdg/shut-in"},
        {"relative xdg ignored", std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/shut-in"},
        {"home last", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/shut-in"},
    };
    for (const auto& c : cases) {
        ScopedEnv a(settings::kDataDirEnv, c.shutin);
        ScopedEnv b("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(DataDirectory::FromEnvironment(), c.expected) << c.name;
    }
}

TEST(DataDirectoryTest, CreatedOnDemandAndOverridable) {
    TempDir dir;
    const auto nested = dir.Path() / "one" / "two";
    Application app;
    app.SetDataDirectory(nested);
    // Setting the folder touches nothing on disk. The getter below creates it, missing parents
    // included, which is why the order of these checks matters.
    EXPECT_FALSE(std::filesystem::exists(nested));
    EXPECT_EQ(app.DataDirectory(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Access for the owner only, 0700, whatever the umask would otherwise have allowed.
    EXPECT_EQ(std::filesystem::status(nested).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    test::WriteFile(dir.Path() / "file", "x");
    LogCapture log;
    // An existing file is not accepted as a folder, nor can a folder be made beneath one. Each
    // attempt logs one error.
    EXPECT_FALSE(DataDirectory::Ensure(dir.Path() / "file"));
    EXPECT_FALSE(DataDirectory::Ensure(dir.Path() / "file" / "below"));
    EXPECT_EQ(test::ErrorCount(log.Lines()), 2);
}

}  // namespace
}  // namespace engine
