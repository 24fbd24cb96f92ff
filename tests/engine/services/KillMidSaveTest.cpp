// A process killed in the middle of a save, through the real preference store
// and save package in a child process: the previous good record stays
// readable, with no error and no temporary file left once it is loaded.
//
// Two ways to kill: exactly after N bytes of the new file reached the disk
// (a file-size limit makes the next write raise SIGXFSZ, whose handler sends
// SIGKILL), for N across the whole file; and SIGKILL at varied moments while
// the child saves over and over (fsync, rename and folder sync included).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/SaveGame.h"

namespace engine {
namespace {

using nlohmann::json;
using test::TempDir;
namespace fs = std::filesystem;

constexpr auto kFast = SaveCodec::KeyCost::Minimal;
constexpr const char* kId = "AnalyticsData@";

// Generation `n` of a record: big enough that the file spans many writes'
// worth of offsets, and self-checking (every member derives from `n`).
std::string Payload(int n) { return std::string(1500 + n % 7, static_cast<char>('a' + n % 26)) + std::to_string(n); }
json Record(int n) { return {{"SessionCount", n}, {"Payload", Payload(n)}}; }
// The generation a payload is whole for, or -1.
int Generation(const std::string& payload) {
    const size_t digits = payload.find_last_not_of("0123456789") + 1;
    if (digits == 0 || digits == payload.size()) return -1;
    const int n = std::stoi(payload.substr(digits));
    return payload == Payload(n) ? n : -1;
}

// One store under test: how to write generation n, how to read the stored
// generation back (-1: not a consistent generation), and its file.
struct Store {
    const char* name;
    std::function<bool(const fs::path& dir, int n)> write;
    std::function<int(const fs::path& dir)> read;
    std::function<fs::path(const fs::path& dir)> file;
};

const std::vector<Store>& Stores() {
    static const std::vector<Store> stores = {
        {"preferences",
         [](const fs::path& dir, int n) { return PreferenceStore(dir).SetString("record", Payload(n)); },
         [](const fs::path& dir) {
             return Generation(PreferenceStore(dir).GetString("record"));
         },
         [](const fs::path& dir) { return dir / PreferenceStore::kFileName; }},
        {"encoded_save",
         [](const fs::path& dir, int n) { return SaveGame(dir, "pw", kFast).Save(kId, Record(n), true); },
         [](const fs::path& dir) {
             const json r = SaveGame(dir, "pw", kFast).Load(kId, json::object(), true);
             const int n = Generation(r.value("Payload", ""));
             return n >= 0 && r.value("SessionCount", -1) == n ? n : -1;
         },
         [](const fs::path& dir) { return dir / "saves" / SaveGame::FileNameFor(kId); }},
        {"plain_save",
         [](const fs::path& dir, int n) { return SaveGame(dir, "pw", kFast).Save(kId, Record(n), false); },
         [](const fs::path& dir) {
             const json r = SaveGame(dir, "pw", kFast).Load(kId, json::object(), false);
             const int n = Generation(r.value("Payload", ""));
             return n >= 0 && r.value("SessionCount", -1) == n ? n : -1;
         },
         [](const fs::path& dir) { return dir / "saves" / SaveGame::FileNameFor(kId); }},
    };
    return stores;
}

std::vector<fs::path> Leftovers(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp-") != std::string::npos || name.find(".corrupt-") != std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Reads the store back in this process and checks it holds a whole
// generation, without an error and without leftovers after the load.
int ReadBackCleanly(const Store& store, const fs::path& dir) {
    LogCapture log;
    const int n = store.read(dir);
    EXPECT_EQ(test::ErrorCount(log.Lines()), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(Leftovers(store.file(dir).parent_path()).empty());
    return n;
}

void DieOnFileSizeLimit(int) { ::kill(::getpid(), SIGKILL); }

class KillMidSaveTest : public ::testing::TestWithParam<Store> {};

// Every cut point of the new file: the child is killed once exactly `cut`
// bytes of generation 2 are in its temporary file; generation 1 must remain.
TEST_P(KillMidSaveTest, KilledAfterAnyNumberOfBytesTheLastRecordStays) {
    const Store& store = GetParam();
    // The size of the file the interrupted save would have written.
    size_t size = 0;
    {
        TempDir probe;
        ASSERT_TRUE(store.write(probe.Path(), 2));
        size = fs::file_size(store.file(probe.Path()));
    }
    ASSERT_GT(size, 1000u);

    std::vector<size_t> cuts = {0, 1, 2, size / 2, size - 2, size - 1};
    for (size_t i = 1; i < 32; ++i) cuts.push_back(size * i / 32);
    for (const size_t cut : cuts) {
        SCOPED_TRACE("killed after " + std::to_string(cut) + " of " + std::to_string(size) + " bytes");
        TempDir dir;
        ASSERT_TRUE(store.write(dir.Path(), 1));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetEchoToStderr(false);
            ::signal(SIGXFSZ, DieOnFileSizeLimit);
            const rlimit limit{cut, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            store.write(dir.Path(), 2);
            _exit(0);  // the limit did not stop the save
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not interrupted";
        // The kill left what it should: the new bytes so far, in a temporary file.
        const auto left = Leftovers(store.file(dir.Path()).parent_path());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(fs::file_size(left[0]), cut);
        EXPECT_EQ(ReadBackCleanly(store, dir.Path()), 1);
        // ... and the store goes on: the next save replaces it.
        ASSERT_TRUE(store.write(dir.Path(), 3));
        EXPECT_EQ(ReadBackCleanly(store, dir.Path()), 3);
    }
}

// SIGKILL at spread-out moments of a child saving generation after
// generation: the file holds a whole generation, at least the last one the
// child reported done, at most the one after it.
TEST_P(KillMidSaveTest, KilledAtAnyMomentAWholeRecordStays) {
    const Store& store = GetParam();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        ASSERT_TRUE(store.write(dir.Path(), 0));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Log::SetEchoToStderr(false);
            for (int n = 1;; ++n) {
                if (!store.write(dir.Path(), n)) _exit(1);
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        close(fds[1]);
        // Let a few saves finish, then kill after a delay that moves through
        // the length of one save.
        int reported = 0;
        for (int n; reported < 3 && read(fds[0], &n, sizeof n) == sizeof n;) reported = n;
        std::this_thread::sleep_for(std::chrono::microseconds(137 * round));
        kill(child, SIGKILL);
        for (int n; read(fds[0], &n, sizeof n) == sizeof n;) reported = n;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";

        const int stored = ReadBackCleanly(store, dir.Path());
        EXPECT_GE(stored, reported);
        EXPECT_LE(stored, reported + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, KillMidSaveTest, ::testing::ValuesIn(Stores()),
                         [](const ::testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
