#include "engine/render/Bitmap.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "shutin-bitmap-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

Bitmap Frame() {
    Bitmap b;
    b.width = 2;
    b.height = 2;
    b.rgba.assign(16, 200);
    return b;
}

// A screenshot of the game's own (F12) is always a new file: never over an
// earlier one, never through a link in its place. A path the user names is
// written where he says, link or not.
TEST(BitmapTest, ANewFileNeverReplacesNorFollowsWhatIsThere) {
    struct Case {
        const char* name;
        bool link;      // a link to a file outside sits at the path
        bool dangling;  // ... to one that does not exist
    };
    const Case cases[] = {{"an earlier screenshot", false, false}, {"a link", true, false}, {"a dangling link", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        const fs::path shot = dir.path / "screenshot-2027-01-02_10-00-00.png";
        const fs::path outside = dir.path / "outside.txt";
        if (!c.dangling) std::ofstream(outside) << "the player's file";
        if (c.link)
            fs::create_symlink(outside, shot);
        else
            ASSERT_TRUE(Frame().WritePng(shot.string(), true));
        const std::string before = c.link ? std::string() : Read(shot);

        ASSERT_TRUE(Frame().WritePng(shot.string(), true));
        const fs::path second = dir.path / "screenshot-2027-01-02_10-00-00-2.png";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(second)));
        EXPECT_EQ(Read(second).substr(1, 3), "PNG");
        if (c.link) {
            EXPECT_TRUE(fs::is_symlink(shot)) << "the link is left alone";
        } else {
            EXPECT_EQ(Read(shot), before);
        }
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(outside)) << "nothing made through the link";
        } else {
            EXPECT_EQ(Read(outside), "the player's file");
        }
    }
}

TEST(BitmapTest, AUserPathIsWrittenWhereHeSays) {
    Folder dir;
    const fs::path target = dir.path / "mine.png";
    const fs::path link = dir.path / "link.png";
    fs::create_symlink(target, link);
    ASSERT_TRUE(Frame().WritePng(link.string()));
    EXPECT_EQ(Read(target).substr(1, 3), "PNG");
    ASSERT_TRUE(Frame().WritePng(link.string())) << "and again, over the earlier one";
}

}  // namespace
}  // namespace engine
