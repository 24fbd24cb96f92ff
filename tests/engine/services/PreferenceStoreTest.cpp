/*
 * Exercises a typed key-value store kept in a single JSON file, usually by changing it through one
 * object and reading it back through another on the same folder, so the compared value came from
 * disk. A change is readable at once, but writes are spaced by an interval, and Flush, FlushIfDue
 * or the end of the store brings the file up to date. Scopes and temporary objects in these tests
 * are therefore part of the logic, since they decide when pending data is written. Opening a store
 * also clears leftover temporaries and sets bad files aside, and two tests fork child processes to
 * produce those conditions for real.
 */
#include "engine/services/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using test::TempDir;

TEST(PreferenceStoreTest, EveryTypeRoundTripsThroughTheFile) {
    TempDir dir;
    const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // These values lose something when the text form is careless. The float just above 1, about
    // 1.00000012, would turn into 1 at six digits, -0.0f could lose its sign, and the smallest
    // denormal could become zero.
    const float floats[] = {0.7f, 0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                            std::nextafter(1.0f, 2.0f), 1e-30f};
    // Quotes, backslashes and the line break need escaping in JSON, and the last string checks
    // that text outside ASCII survives.
    const std::string strings[] = {"", "plain", "quote \" and \\ backslash", "line\nbreak", "Взаперти محبوس"};
    {
        // The inner scope matters: later changes can still be pending after the first write, and
        // the end of the store writes them before the file is opened again.
        PreferenceStore prefs(dir.Path());
        for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(prefs.SetInt("i" + std::to_string(i), ints[i]));
        for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(prefs.SetFloat("f" + std::to_string(i), floats[i]));
        for (size_t i = 0; i < std::size(strings); ++i) ASSERT_TRUE(prefs.SetString("s" + std::to_string(i), strings[i]));
    }
    LogCapture log;
    PreferenceStore reopened(dir.Path());
    // The defaults 42 and "x" are not among the stored values, so a lost key cannot pass for a
    // stored one.
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reopened.GetInt("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = reopened.GetFloat("f" + std::to_string(i), 42.0f);
        // Compared by bits because -0.0f == 0.0f is true, so an ordinary comparison would miss a
        // lost sign.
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
    EXPECT_EQ(prefs.GetInt("VibroEnabled", 7), 7);
    EXPECT_EQ(prefs.GetString("name", "none"), "none");

    prefs.SetInt("tutorial_completed", 1);
    EXPECT_TRUE(prefs.HasKey("tutorial_completed"));
    // Types are not converted: the stored integer 1 read as a float gives the default 5.0f, not
    // 1.0f.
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
        // Deleting a key that does not exist is a success, so callers need not ask HasKey first.
        EXPECT_TRUE(prefs.DeleteKey("never-there"));
    }
    {
        // Opened only after the first store has ended, so both the values and the delete are read
        // from the file. DeleteAll is checked the same way by the third store.
        PreferenceStore prefs(dir.Path());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        EXPECT_TRUE(prefs.DeleteAll());
    }
    PreferenceStore prefs(dir.Path());
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST(PreferenceStoreTest, RefusedValuesLeaveTheKeyUnchanged) {
    TempDir dir;
    PreferenceStore prefs(dir.Path());
    prefs.SetFloat("MusicVolume", 0.7f);
    LogCapture log;
    // JSON has no number form for NaN or infinity, so such a value is turned away before it
    // reaches the file.
    EXPECT_FALSE(prefs.SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(prefs.SetFloat("MusicVolume", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(prefs.SetInt("", 1));
    // Two refused values and one refused key, with one error for each.
    EXPECT_EQ(test::ErrorCount(log.Lines()), 3);
    EXPECT_TRUE(log.ContainsError("MusicVolume"));
    // A separate store reads the file, which shows that the old value stands on disk as well as in
    // memory.
    EXPECT_EQ(PreferenceStore(dir.Path()).GetFloat("MusicVolume"), 0.7f);
}

TEST(PreferenceStoreTest, FailedWriteIsLoggedAndKeptInMemory) {
    TempDir dir;
    // An ordinary file stands where a parent folder is needed, so the data folder cannot be
    // created. Unlike permission bits, this also holds when the tests run as root.
    const auto blocker = dir.Path() / "not-a-folder";
    test::WriteFile(blocker, "x");
    PreferenceStore prefs(blocker / "data");
    LogCapture log;
    // False has two meanings for a caller. Here the value was accepted and only the write failed,
    // so it can still be read; a refused value, as in the test before, changes nothing.
    EXPECT_FALSE(prefs.SetInt("SoundVolume", 3));
    EXPECT_TRUE(log.ContainsError("not-a-folder"));
    EXPECT_EQ(prefs.GetInt("SoundVolume"), 3);
}

// The host says once that nothing is kept; the store adds no line per change.
TEST(PreferenceStoreTest, NoDataDirectoryKeepsValuesInMemoryOnly) {
    LogCapture log;
    PreferenceStore prefs("");
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
    // Also a failed write with the value kept, but unlike the blocked folder it adds no error
    // line.
    EXPECT_FALSE(prefs.SetInt("QualityLevel", 2));  // not written to the working folder
    EXPECT_EQ(prefs.GetInt("QualityLevel"), 2);
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
}

// What a process killed between creating and renaming its temporary leaves
// is removed; a temporary of a process that still runs (another instance
// writing now) is not the loader's to remove.
TEST(PreferenceStoreTest, OnlyStaleTemporariesAreRemoved) {
    struct Case {
        const char* name;
        // Zero marks an id to be filled in by the loop, and a negative one puts the letter "x" in
        // the file name where the number would be.
        long pid;
        bool removed;
    };
    // The parent of the test process serves as the running one: it is alive while the test waits
    // on nothing else, and it is not the process that opens the store.
    const Case cases[] = {
        {"a process that is gone", 0, true},  // pid filled in below
        {"a running process", static_cast<long>(getppid()), false},
        {"no process id", -1, true},
    };
    // Taken by copy because the id is filled in below and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pid == 0) {
            // A child that has exited and been reaped: its id names no process.
            const pid_t child = fork();
            // _exit skips the exit handlers and buffered output the child inherited, which would
            // otherwise run or be printed a second time.
            if (child == 0) _exit(0);
            // Until it is waited for, an exited child keeps its id as a zombie and would still
            // look like an existing process.
            waitpid(child, nullptr, 0);
            c.pid = child;
        }
        TempDir dir;
        // The temporary object leaves a good prefs.json behind, which the later load has to find
        // next to the leftover.
        PreferenceStore(dir.Path()).SetInt("door_opened_dungeon_1st", 1);
        // With id 4711 the name is ".prefs.json.tmp-4711-1", and with a negative id it is
        // ".prefs.json.tmp-x-1".
        const auto temporary =
            dir.Path() / (".prefs.json.tmp-" + (c.pid < 0 ? std::string("x") : std::to_string(c.pid)) + "-1");
        // Cut off in the middle of a key, so the value 1 read below can only come from prefs.json.
        test::WriteFile(temporary, "{\"format\": 1, \"entries\": {\"door_opened");

        LogCapture log;
        PreferenceStore prefs(dir.Path());
        EXPECT_EQ(prefs.GetInt("door_opened_dungeon_1st"), 1);
        EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
        EXPECT_EQ(std::filesystem::exists(temporary), !c.removed);
    }
}

// A child changes two keys in turn as fast as it can, letting the store
// write when its interval allows, and is killed mid-stream. It reports each
// step with its clock; the file must hold every step reported at least a
// write interval before a later report (a killed process loses at most the
// last half second), with the two keys consistent, and no torn file.
TEST(PreferenceStoreTest, AKilledWriterLosesAtMostTheLastIntervalNeverTheFile) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Sent as raw bytes, which works because both ends are the same program. A record this small
    // is written to a pipe in one piece, so the reader does not see half of one while the child
    // keeps running.
    struct Step {
        int32_t step;
        // Only the child's own stamps are compared with each other; the parent's clock plays no
        // part.
        int64_t nanoseconds;
    };
    if (child == 0) {
        // If the child kept the read end, its writes would not fail once the parent was gone, and
        // it would block for good on a full pipe.
        close(fds[0]);
        Log::SetEchoToStderr(false);
        PreferenceStore prefs(dir.Path());
        // The loop has no end condition: the child stops when it is killed or when a report cannot
        // be written.
        for (int32_t i = 1;; ++i) {
            prefs.SetInt("counter", i);
            // The number at the end ties this value to "counter", and the padding makes the file
            // longer.
            prefs.SetString("echo", std::string(200, 'x') + std::to_string(i));
            // Comes before the report, so a step the parent hears of has already had its chance to
            // be written.
            prefs.FlushIfDue();
            const Step s{i, std::chrono::steady_clock::now().time_since_epoch().count()};
            if (write(fds[1], &s, sizeof s) != sizeof s) _exit(1);
        }
    }
    // The parent has to give up its own write end, or the reads below would wait forever after the
    // child's death instead of seeing the end of the pipe.
    close(fds[1]);
    std::vector<Step> steps;
    // Three intervals, 1.5 s at half a second each, leave room for steps that are clearly old
    // enough to have been written.
    const auto span = std::chrono::nanoseconds(PreferenceStore::kWriteInterval) * 3;
    for (Step s; read(fds[0], &s, sizeof s) == sizeof s;) {
        steps.push_back(s);
        if (std::chrono::nanoseconds(s.nanoseconds - steps.front().nanoseconds) > span) break;
    }
    // SIGKILL cannot be caught, so neither a destructor nor a final flush runs in the child.
    kill(child, SIGKILL);
    // Collects the reports still in the pipe from before the kill. Without them the last step
    // would look older than it was, and the upper bound below would be too low.
    for (Step s; read(fds[0], &s, sizeof s) == sizeof s;) steps.push_back(s);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Shows that the signal ended the child, and not its own _exit(1) after a failed report.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(steps.empty());

    // The latest step that a later report shows to be a full interval old.
    const int64_t interval = std::chrono::nanoseconds(PreferenceStore::kWriteInterval).count();
    int32_t surely = 0;
    // Stamps rise, so the last match wins. With a last report at 1600 ms and an interval of 500
    // ms, steps up to 1100 ms count and later ones may be lost.
    for (const Step& s : steps)
        if (steps.back().nanoseconds - s.nanoseconds >= interval) surely = s.step;
    EXPECT_GT(surely, 0) << "the child ran for more than one interval";

    LogCapture log;
    PreferenceStore prefs(dir.Path());
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0);
    const int32_t counter = prefs.GetInt("counter", -1);
    EXPECT_GE(counter, surely);
    // One more than reported is allowed: the child may have stored the next step and been killed
    // before it could report it.
    EXPECT_LE(counter, steps.back().step + 1);
    // A Set call can itself write when the interval is over, so the file may hold counter 57 while
    // echo still ends in 56.
    const std::string echo = prefs.GetString("echo");
    // The kill lands either between the two changes or after both.
    EXPECT_TRUE(echo == std::string(200, 'x') + std::to_string(counter) ||
                echo == std::string(200, 'x') + std::to_string(counter - 1))
        << "counter " << counter << ", echo " << echo.substr(200);
}

// A slider dragged every frame: each change is readable at once, the file
// is written at most once per interval, and a flush (pause, level change,
// quit) writes what is pending at once.
TEST(PreferenceStoreTest, ChangesAreReadAtOnceAndWrittenAtMostEveryInterval) {
    TempDir dir;
    // A clock moved by hand, so no test time is spent waiting. It starts an hour after its zero
    // point, far more than one interval.
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    PreferenceStore prefs(dir.Path());
    // The clock is captured by reference: moving "now" moves the store's time, and the variable
    // has to outlive the store.
    prefs.SetClock([&] { return now; });
    // Opens a new store on each call and so reads the file, not the memory of prefs. The default
    // -1 stands for a missing key, as no volume here is negative.
    auto stored = [&] { return PreferenceStore(dir.Path()).GetFloat("MusicVolume", -1.0f); };
    const auto frame = std::chrono::milliseconds(16);

    ASSERT_TRUE(prefs.SetFloat("MusicVolume", 0.0f));
    EXPECT_EQ(prefs.Writes(), 1) << "the first change after a quiet time is written before Set returns";
    EXPECT_EQ(stored(), 0.0f);
    int frames = 0;
    // Sixty frames of 16 ms make 960 ms. The interval is over at frame 32 (512 ms), which gives
    // the second write; the next would be due at 1012 ms, after the loop.
    for (float v = 0.01f; frames < 60; v += 0.01f, ++frames) {  // one second of dragging
        now += frame;
        ASSERT_TRUE(prefs.SetFloat("MusicVolume", v));
        EXPECT_EQ(prefs.GetFloat("MusicVolume"), v);
        prefs.FlushIfDue();
    }
    EXPECT_EQ(prefs.Writes(), 2) << "one more write per half second of changes";
    EXPECT_TRUE(prefs.HasPendingChanges());
    // The file holds the value of frame 32, about 0.32, while memory has moved on to about 0.60.
    EXPECT_NE(stored(), prefs.GetFloat("MusicVolume"));

    // Only 448 ms have passed since the last write, so an explicit flush does not wait for the
    // interval.
    ASSERT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.HasPendingChanges());
    EXPECT_EQ(stored(), prefs.GetFloat("MusicVolume"));
    EXPECT_EQ(prefs.Writes(), 3);
    prefs.FlushIfDue();
    EXPECT_EQ(prefs.Writes(), 3) << "nothing pending, nothing written";

    // Pending changes are written by the store's end (quit).
    {
        // The first change is written at once and the second, 16 ms later, is held back. Reading 2
        // afterwards therefore proves that the destructor wrote it; otherwise the file would say
        // 1.
        PreferenceStore quitting(dir.Path());
        quitting.SetClock([&] { return now; });
        quitting.SetInt("QualityLevel", 1);
        now += frame;
        quitting.SetInt("QualityLevel", 2);
        EXPECT_TRUE(quitting.HasPendingChanges());
    }
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("QualityLevel"), 2);
}

struct CorruptCase {
    const char* name;
    // A std::string because one case contains a zero byte, which would end a C string early.
    std::string content;
    const char* reason;  // fragment of the logged error
};

TEST(PreferenceStoreTest, CorruptFileIsLoggedMovedAsideAndTheStoreStartsEmpty) {
    // Each row makes the file as a whole unusable. The oversized one is well-formed JSON with a
    // valid entry, so only the size check can refuse it; its text alone reaches the limit and the
    // wrapping takes it over.
    const CorruptCase cases[] = {
        {"empty file", "", "not valid JSON"},
        {"torn write", "{\"format\": 1, \"entries\": {\"Sens", "not valid JSON"},
        {"binary", std::string("\xff\xfe\0\x01", 4), "not valid JSON"},
        {"array", "[1, 2]", "not an object"},
        {"no format", "{\"entries\": {}}", "format"},
        {"future format", "{\"format\": 2, \"entries\": {}}", "format"},
        {"no entries", "{\"format\": 1}", "entries"},
        {"too large", "{\"format\": 1, \"entries\": {\"a\": {\"string\": \"" +
                          std::string(PreferenceStore::kMaxFileBytes, 'x') + "\"}}}",
         "limit"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.Path() / "prefs.json";
        test::WriteFile(file, c.content);

        LogCapture log;
        PreferenceStore prefs(dir.Path());
        ASSERT_EQ(test::ErrorCount(log.Lines()), 1);
        EXPECT_TRUE(log.ContainsError(file.string()));
        EXPECT_TRUE(log.ContainsError(c.reason)) << log.Lines().back().text;
        EXPECT_FALSE(prefs.HasKey("a"));

        const auto aside = test::FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
        // Must stop here on a mismatch, since the next lines use the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::ReadFile(aside[0]), c.content);
        // The next write makes a fresh file and leaves the bad one alone.
        ASSERT_TRUE(prefs.SetInt("a", 2));
        EXPECT_EQ(test::ReadFile(aside[0]), c.content);
        EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 2);
    }
}

// One unusable entry costs that entry only: it answers its default, the
// others keep their values, the file as it was is copied aside and one error
// names the file and the key; the rewritten file reads cleanly next time.
TEST(PreferenceStoreTest, AnUnusableEntryTakesItsDefaultAndTheOthersStay) {
    // Here the content is a single entry, spliced into a valid file below. The numbers sit just
    // outside their ranges: 2147483648 is one above the largest 32-bit integer, -2147483649 one
    // below the smallest, and 1e39 exceeds the largest float of about 3.4e38.
    const CorruptCase cases[] = {
        {"entry not object", "\"a\": 1", "\"a\" (not an object"},
        {"two values", "\"a\": {\"int\": 1, \"float\": 2}", "\"a\" (not an object"},
        {"unknown type", "\"a\": {\"bool\": true}", "\"a\" (no int/float/string"},
        {"fractional int", "\"a\": {\"int\": 1.5}", "not an integer"},
        {"int as text", "\"a\": {\"int\": \"7\"}", "not an integer"},
        {"int too big", "\"a\": {\"int\": 2147483648}", "32-bit"},
        {"int too small", "\"a\": {\"int\": -2147483649}", "32-bit"},
        {"float too big", "\"a\": {\"float\": 1e39}", "single-precision"},
        {"float as text", "\"a\": {\"float\": \"0.5\"}", "not a number"},
        {"string not string", "\"a\": {\"string\": 5}", "not a string"},
        {"empty key", "\"\": {\"int\": 1}", "empty key"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.Path() / "prefs.json";
        // The bad entry stands between two good ones, which shows that reading goes on past it and
        // keeps what came before.
        const std::string content = "{\"format\": 1, \"entries\": {\"MusicVolume\": {\"float\": 0.25}, " +
                                    c.content + ", \"Language\": {\"string\": \"ru\"}}}";
        test::WriteFile(file, content);

        LogCapture log;
        PreferenceStore prefs(dir.Path());
        ASSERT_EQ(test::ErrorCount(log.Lines()), 1);
        EXPECT_TRUE(log.ContainsError(file.string()));
        EXPECT_TRUE(log.ContainsError(c.reason)) << log.Lines().back().text;
        EXPECT_EQ(prefs.GetInt("a", -1), -1);
        EXPECT_EQ(prefs.GetFloat("MusicVolume"), 0.25f);
        EXPECT_EQ(prefs.GetString("Language"), "ru");

        const auto aside = test::FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::ReadFile(aside[0]), content);
        LogCapture next;
        // The first store is still alive and nothing was set in it, so the clean file found here
        // was already written while that store was opening.
        PreferenceStore reopened(dir.Path());
        EXPECT_EQ(test::ErrorCount(next.Lines()), 0);
        EXPECT_EQ(reopened.GetString("Language"), "ru");
    }
}

TEST(PreferenceStoreTest, RepeatedCorruptionKeepsEveryBadFile) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    test::WriteFile(file, "first bad");
    { PreferenceStore prefs(dir.Path()); }
    test::WriteFile(file, "second bad");
    { PreferenceStore prefs(dir.Path()); }

    auto aside = test::FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
    // Both bad files are set aside within moments of each other, so their names must differ even
    // then, or the second would overwrite the first.
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{test::ReadFile(aside[0]), test::ReadFile(aside[1])};
    // Sorted so that the comparison does not depend on the order in which the names are listed.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST(PreferenceStoreTest, UnreadableFileIsTreatedAsCorrupt) {
    TempDir dir;
    // A folder under the file's name exists but cannot be read as a file, even by root.
    std::filesystem::create_directory(dir.Path() / "prefs.json");
    LogCapture log;
    PreferenceStore prefs(dir.Path());
    EXPECT_TRUE(log.ContainsError("cannot read"));
    // A file cannot be renamed over a folder, so a successful write shows that the folder was
    // moved out of the way.
    EXPECT_TRUE(prefs.SetInt("a", 1));
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("a"), 1);
}

}  // namespace
}  // namespace engine
