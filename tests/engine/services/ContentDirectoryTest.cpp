// Where the game finds its content: the override, an installed layout, a
// build folder inside the source tree, and nothing at all.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/services/ContentDirectory.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Makes `root/<content>/scenes/main.json`, the file that marks a content folder.
void MakeContent(const fs::path& content) {
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "main.json") << "{}";
}

TEST(ContentDirectory, FoundBesideTheExecutableOrNamedByTheVariable) {
    struct Case {
        const char* name;
        std::vector<const char*> contents;  // content folders made under the root
        const char* bare;                    // a folder made with no scenes/main.json ("" for none)
        const char* executable;              // under the root
        const char* override;                // the variable's value, or null
        const char* expected;  // under the root ("" for not found); an absolute override as given
    };
    const Case cases[] = {
        {"installed", {"usr/share/shut-in"}, "", "usr/bin/shut-in", nullptr, "usr/share/shut-in"},
        {"unpacked elsewhere", {"opt/game/share/shut-in"}, "", "opt/game/bin/shut-in", nullptr, "opt/game/share/shut-in"},
        {"build folder", {"src/content"}, "", "src/build/release/app/shut-in", nullptr, "src/content"},
        {"the nearer wins", {"src/content", "src/build/share/shut-in"}, "", "src/build/bin/shut-in", nullptr,
         "src/build/share/shut-in"},
        {"a folder without main.json is not content", {}, "usr/share/shut-in/scenes", "usr/bin/shut-in", nullptr, ""},
        {"the variable wins", {"usr/share/shut-in"}, "", "usr/bin/shut-in", "/elsewhere", "/elsewhere"},
        {"an empty variable is unset", {"usr/share/shut-in"}, "", "usr/bin/shut-in", "", "usr/share/shut-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        for (const char* content : c.contents) MakeContent(root.Path() / content);
        if (*c.bare) fs::create_directories(root.Path() / c.bare);
        const ContentDirectory::Result r = ContentDirectory::Search(root.Path() / c.executable, c.override);
        if (!*c.expected) {
            EXPECT_TRUE(r.directory.empty()) << r.directory;
            EXPECT_NE(r.error.find("SHUTIN_CONTENT_DIR"), std::string::npos) << r.error;
            EXPECT_NE(r.error.find((root.Path() / "usr/bin/shut-in").string()), std::string::npos) << r.error;
        } else if (c.expected[0] == '/') {
            EXPECT_EQ(r.directory, fs::path(c.expected));
        } else {
            EXPECT_EQ(r.directory, root.Path() / c.expected);
            EXPECT_EQ(r.error, "");
        }
    }
}

TEST(ContentDirectory, TheRunningTestFindsTheSourceTreeContent) {
    ScopedEnv unset(ContentDirectory::kEnv, std::nullopt);
    const ContentDirectory::Result r = ContentDirectory::Find();
    ASSERT_FALSE(r.directory.empty()) << r.error;
    EXPECT_EQ(fs::canonical(r.directory), fs::canonical(SHUTIN_TEST_CONTENT_DIR));
}

}  // namespace
}  // namespace engine::test
