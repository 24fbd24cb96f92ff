/*
 * Checks that the store keeps int, float and string preferences in prefs.json under its folder,
 * and what it does when that file is missing, damaged or cannot be written. The usual pattern is
 * to write through one PreferenceStore and read through a second one on the same folder, so that
 * the answer comes from disk and not from the first store's memory. Where loading itself may log,
 * LogCapture is created before the store, because the constructor already reads the file and
 * reports problems. Each test that touches the disk works in its own TempDir.
 */
#include "engine/services/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <limits>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using test::TempDir;

TEST(PreferenceStoreTest, EveryTypeRoundTripsThroughTheFile) {
    TempDir dir;
    // The two limits are the largest values that fit an int32_t, so a narrower path through the
    // file would show here.
    const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // These floats break easily in text form: negative zero, the smallest denormal, both ends of
    // the range, and the nearest neighbour above 1, which needs every digit of precision.
    const float floats[] = {0.7f, 0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                            std::nextafter(1.0f, 2.0f), 1e-30f};
    const std::string strings[] = {"", "plain", "quote \" and \\ backslash", "line\nbreak", "Взаперти محبوس"};
    {
        // The inner scope destroys the writer before the file is opened again.
        PreferenceStore prefs(dir.Path());
        for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(prefs.SetInt("i" + std::to_string(i), ints[i]));
        for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(prefs.SetFloat("f" + std::to_string(i), floats[i]));
        for (size_t i = 0; i < std::size(strings); ++i) ASSERT_TRUE(prefs.SetString("s" + std::to_string(i), strings[i]));
    }
    LogCapture log;
    PreferenceStore reopened(dir.Path());
    // The default 42 is not among the stored values, so a lost key cannot pass as a match.
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reopened.GetInt("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = reopened.GetFloat("f" + std::to_string(i), 42.0f);
        // Bits are compared because -0.0f == 0.0f is true, and a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(floats[i])) << "float #" << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(reopened.GetString("s" + std::to_string(i), "x"), strings[i]);
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
}

TEST(PreferenceStoreTest, AbsentOrOtherTypedKeysGiveTheDefault) {
    TempDir dir;
    PreferenceStore prefs(dir.Path());
    EXPECT_FALSE(prefs.HasKey("QualityLevel"));
    EXPECT_EQ(prefs.GetFloat("QualityLevel", 1.0f), 1.0f);
    // No value was ever stored, so the caller's default comes back whatever it is, here 7.
    EXPECT_EQ(prefs.GetInt("VibroEnabled", 7), 7);
    EXPECT_EQ(prefs.GetString("name", "none"), "none");

    prefs.SetInt("tutorial_completed", 1);
    EXPECT_TRUE(prefs.HasKey("tutorial_completed"));
    // The key exists but holds an int. The getter does not convert 1 to 1.0f; it returns the
    // default 5.0f as if the key were absent.
    EXPECT_EQ(prefs.GetFloat("tutorial_completed", 5.0f), 5.0f);
    EXPECT_EQ(prefs.GetString("tutorial_completed", "d"), "d");

    // Setting another type replaces the value and its type.
    prefs.SetFloat("tutorial_completed", 0.5f);
    EXPECT_EQ(prefs.GetInt("tutorial_completed", -1), -1);
    EXPECT_EQ(prefs.GetFloat("tutorial_completed"), 0.5f);
}

TEST(PreferenceStoreTest, DeletesArePersisted) {
    TempDir dir;
    {
        PreferenceStore prefs(dir.Path());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetString("c", "3");
        EXPECT_TRUE(prefs.DeleteKey("a"));
        // Deleting a key that does not exist counts as success, so callers need not check HasKey
        // first.
        EXPECT_TRUE(prefs.DeleteKey("never-there"));
    }
    {
        PreferenceStore prefs(dir.Path());
        EXPECT_FALSE(prefs.HasKey("a"));
        // The key "b" survives, which shows that deleting "a" rewrote the file without dropping
        // its neighbours.
        EXPECT_EQ(prefs.GetInt("b"), 2);
        EXPECT_TRUE(prefs.DeleteAll());
    }
    // A third store is needed because the second one's memory is empty after DeleteAll whether or
    // not the file was updated.
    PreferenceStore prefs(dir.Path());
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST(PreferenceStoreTest, RefusedValuesLeaveTheKeyUnchanged) {
    TempDir dir;
    PreferenceStore prefs(dir.Path());
    prefs.SetFloat("MusicVolume", 0.7f);
    LogCapture log;
    EXPECT_FALSE(prefs.SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(prefs.SetFloat("MusicVolume", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(prefs.SetInt("", 1));
    // One error for each refused call: NaN, infinity and the empty key.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 3);
    EXPECT_TRUE(log.ContainsError("MusicVolume"));
    // Read through a new store, so the old 0.7f is proven to be intact in the file and not just in
    // memory.
    EXPECT_EQ(PreferenceStore(dir.Path()).GetFloat("MusicVolume"), 0.7f);
}

TEST(PreferenceStoreTest, FailedWriteIsLoggedAndKeptInMemory) {
    TempDir dir;
    // A regular file stands where a parent folder is needed, so the write fails for any user, even
    // one whom file permissions would not stop.
    const auto blocker = dir.Path() / "not-a-folder";
    test::WriteFile(blocker, "x");
    PreferenceStore prefs(blocker / "data");
    LogCapture log;
    EXPECT_FALSE(prefs.SetInt("SoundVolume", 3));
    EXPECT_TRUE(log.ContainsError("not-a-folder"));
    // A false result from SetInt means "not persisted", not "not set": the value still serves this
    // run.
    EXPECT_EQ(prefs.GetInt("SoundVolume"), 3);
}

TEST(PreferenceStoreTest, NoDataDirectoryKeepsValuesInMemoryOnly) {
    // Capturing must begin before construction, since the missing directory is reported by the
    // constructor.
    LogCapture log;
    PreferenceStore prefs("");
    EXPECT_TRUE(log.ContainsError("no data directory"));
    EXPECT_FALSE(prefs.SetInt("QualityLevel", 2));  // not written to the working folder
    EXPECT_EQ(prefs.GetInt("QualityLevel"), 2);
}

TEST(PreferenceStoreTest, StaleTemporaryFromACrashIsIgnoredAndRemoved) {
    TempDir dir;
    // A real file is written first, so the leftover lies beside a good record that must win.
    PreferenceStore(dir.Path()).SetInt("door_opened_dungeon_1st", 1);
    // What a process killed between creating and renaming its temporary leaves.
    const auto stale = dir.Path() / ".prefs.json.tmp-99999-1";
    test::WriteFile(stale, "{\"format\": 1, \"entries\": {\"door_opened");

    LogCapture log;
    PreferenceStore prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("door_opened_dungeon_1st"), 1);
    // A leftover temporary is an expected result of a crash and must not be reported as an error.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A child writes two keys in turn as fast as it can and is killed mid-stream.
// It reports each completed step through a pipe; the file must hold a step at
// least as late as the last one reported, with the two keys consistent.
TEST(PreferenceStoreTest, KilledWriterNeverLosesAChangeNorTearsTheFile) {
    TempDir dir;
    int fds[2];
    // The pipe has to exist before fork so that both processes hold its ends.
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Log::SetEchoToStderr(false);
        PreferenceStore prefs(dir.Path());
        for (int32_t i = 1;; ++i) {
            // The order matters: counter, then echo, then the report. A reported step i therefore
            // means that both writes for i had already returned.
            prefs.SetInt("counter", i);
            prefs.SetString("echo", std::string(200, 'x') + std::to_string(i));
            // _exit ends the child without running the test framework's exit handlers, which
            // belong to the parent.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // If the parent kept its copy of the write end open, the draining loop below would never see
    // end of file.
    close(fds[1]);
    int32_t reported = 0;
    // Waiting for 20 steps makes sure the kill hits a writer in full flow. The loop also ends if
    // the child dies early, because read then returns 0.
    for (int32_t step; reported < 20 && read(fds[0], &step, sizeof step) == sizeof step;) reported = step;
    kill(child, SIGKILL);
    // Steps reported between the twentieth and the kill are still in the pipe; the last of them
    // sets the lower bound.
    for (int32_t step; read(fds[0], &step, sizeof step) == sizeof step;) reported = step;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that the child died from the signal and did not leave through _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    PreferenceStore prefs(dir.Path());
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
    const int32_t counter = prefs.GetInt("counter", -1);
    // The file may be ahead of the report. If 57 was reported and the kill came after counter 58
    // was written, the file holds 58 with echo 57 or 58.
    EXPECT_GE(counter, reported);
    const std::string echo = prefs.GetString("echo");
    // The kill lands either between the two writes or after both.
    EXPECT_TRUE(echo == std::string(200, 'x') + std::to_string(counter) ||
                echo == std::string(200, 'x') + std::to_string(counter - 1))
        << "counter " << counter << ", echo " << echo.substr(200);
}

struct CorruptCase {
    const char* name;
    // A std::string and not a C string, because the binary case contains a zero byte that would
    // end it early.
    std::string content;
    const char* reason;  // fragment of the logged error
};

TEST(PreferenceStoreTest, CorruptFileIsLoggedMovedAsideAndTheStoreStartsEmpty) {
    // The number cases sit just outside their limits: 2147483648 and -2147483649 are one past the
    // int32_t range, and 1e39 is above the largest float, about 3.4e38.
    const CorruptCase cases[] = {
        {"empty file", "", "not valid JSON"},
        {"torn write", "{\"format\": 1, \"entries\": {\"Sens", "not valid JSON"},
        {"binary", std::string("\xff\xfe\0\x01", 4), "not valid JSON"},
        {"array", "[1, 2]", "not an object"},
        {"no format", "{\"entries\": {}}", "format"},
        {"future format", "{\"format\": 2, \"entries\": {}}", "format"},
        {"no entries", "{\"format\": 1}", "entries"},
        {"entry not object", "{\"format\": 1, \"entries\": {\"a\": 1}}", "entry \"a\""},
        {"two values", "{\"format\": 1, \"entries\": {\"a\": {\"int\": 1, \"float\": 2}}}", "entry \"a\""},
        {"unknown type", "{\"format\": 1, \"entries\": {\"a\": {\"bool\": true}}}", "entry \"a\""},
        {"fractional int", "{\"format\": 1, \"entries\": {\"a\": {\"int\": 1.5}}}", "not an integer"},
        {"int too big", "{\"format\": 1, \"entries\": {\"a\": {\"int\": 2147483648}}}", "32-bit"},
        {"int too small", "{\"format\": 1, \"entries\": {\"a\": {\"int\": -2147483649}}}", "32-bit"},
        {"float too big", "{\"format\": 1, \"entries\": {\"a\": {\"float\": 1e39}}}", "single-precision"},
        {"string not string", "{\"format\": 1, \"entries\": {\"a\": {\"string\": 5}}}", "not a string"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.Path() / "prefs.json";
        test::WriteFile(file, c.content);

        LogCapture log;
        PreferenceStore prefs(dir.Path());
        // Exactly one error is required here, which also makes Lines().back() below valid.
        ASSERT_EQ(test::ErrorCount(log.Lines()), 1);
        EXPECT_TRUE(log.ContainsError(file.string()));
        EXPECT_TRUE(log.ContainsError(c.reason)) << log.Lines().back().text;
        EXPECT_FALSE(prefs.HasKey("a"));

        const auto aside = test::FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
        // The file is moved, not copied or deleted, so its bytes remain available under the new
        // name.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::ReadFile(aside[0]), c.content);
        // The next write makes a fresh file and leaves the bad one alone.
        ASSERT_TRUE(prefs.SetInt("a", 2));
        EXPECT_EQ(test::ReadFile(aside[0]), c.content);
        EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 2);
    }
}

TEST(PreferenceStoreTest, RepeatedCorruptionKeepsEveryBadFile) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    test::WriteFile(file, "first bad");
    { PreferenceStore prefs(dir.Path()); }
    // The second bad file must get a different name from the first, or it would overwrite it.
    test::WriteFile(file, "second bad");
    { PreferenceStore prefs(dir.Path()); }

    auto aside = test::FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{test::ReadFile(aside[0]), test::ReadFile(aside[1])};
    // Directory iteration has no defined order, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST(PreferenceStoreTest, UnreadableFileIsTreatedAsCorrupt) {
    TempDir dir;
    // A folder with the file's name cannot be read as a file, which gives a read failure without
    // touching permissions.
    std::filesystem::create_directory(dir.Path() / "prefs.json");
    LogCapture log;
    PreferenceStore prefs(dir.Path());
    EXPECT_TRUE(log.ContainsError("cannot read"));
    // The write can succeed only once the folder no longer occupies the name prefs.json.
    EXPECT_TRUE(prefs.SetInt("a", 1));
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 1);
}

}  // namespace
}  // namespace engine
