// The data directory after a bad day: each file the game keeps there
// (preferences, the encoded analytics record, the analytics user properties
// and event log, the log itself) is made corrupt, truncated, tampered, empty
// or unreadable, and the game is started on it headless as the app starts it.
// It must start, log the problem once, keep the bad file aside untouched
// before anything is written over it, go on with defaults, and leave files
// that the next start reads without complaint.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/SaveGame.h"
#include "engine/services/Services.h"
#include "game/analytics/AnalyticsData.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flow/GameLogic.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/EventRecorder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr float kStoredVolume = 0.25f;   // the player's setting in the good preferences
constexpr int kStoredSessions = 7;       // sessions in the good analytics record
constexpr const char* kMarker = "marker";  // a user property only the good file has

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "shutin-datadir-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A mode-000 file or folder left by a case must not stop the clean-up.
        for (auto it = fs::recursive_directory_iterator(_path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// What a player who has played before has on disk: a setting, an encoded
// analytics record, user properties and a few logged events.
void WriteGoodFiles(const fs::path& data) {
    engine::PreferenceStore(data).SetFloat("MusicVolume", kStoredVolume);
    AnalyticsData record;
    record.SessionCount = kStoredSessions;
    record.TotalPlaytime = 42;
    engine::SaveGame(data).Save(AnalyticsManager::SaveId, record.ToJson(), true);
    sdk::analytics::EventRecorder::Settings settings;
    settings.directory = data;
    sdk::analytics::EventRecorder recorder(settings);
    recorder.SetUserProperty(kMarker, "kept");
    recorder.LogEvent("app_start");
    recorder.LogEvent("total_playtime", sdk::analytics::Parameter("minutes", int32_t(42)));
}

// One start of the game on `data`, as the app starts it headless, with the
// analytics manager of the main scene; the player changes a setting, the
// session is counted and the game quits (which saves).
struct Session {
    bool started = false;
    std::vector<engine::LogLine> log;
    bool volumeWasStored = false;    // the stored setting was read back
    int sessionsAtLoad = -1;         // SessionCount of the record the manager loaded
    bool markerWasLoaded = false;    // the stored user property was read back
};

Session RunSession(const fs::path& data) {
    Session out;
    engine::LogCapture capture;
    {
        app::GameHost host;
        app::HostSettings settings;
        settings.headless = true;
        settings.dataDirectory = data;
        settings.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        out.started = host.Start(settings);
        if (!out.started) return out;
        engine::Runtime& rt = host.Runtime();
        engine::PreferenceStore& prefs = host.Services().Prefs();
        out.volumeWasStored = prefs.GetFloat("MusicVolume", -1.0f) == kStoredVolume;
        if (auto* recorder = sdk::analytics::AnalyticsService::Recorder())
            out.markerWasLoaded = recorder->UserProperty(kMarker).has_value();
        AnalyticsManager* manager = rt.CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        out.sessionsAtLoad = manager->Data().SessionCount;
        host.Run(3);
        manager->Init();
        prefs.SetFloat("MusicVolume", 0.5f);
        host.Run(3);
    }
    engine::Log::SetFile("");
    out.log = capture.Lines();
    return out;
}

std::vector<std::string> ErrorsNaming(const std::vector<engine::LogLine>& log, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.level == engine::LogLevel::Error && line.text.find(name) != std::string::npos)
            out.push_back(line.text);
    return out;
}

std::vector<std::string> AllErrors(const std::vector<engine::LogLine>& log) {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

std::vector<fs::path> AsideCopies(const fs::path& file) {
    std::vector<fs::path> out;
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// ---------------------------------------------------------------------------
// The files and what each break does to them.

enum class Kind { Bytes, Directory, Mode000 };

struct Damage {
    const char* name;
    Kind kind;
    // New bytes made from the good file's bytes (Kind::Bytes only).
    std::function<std::string(const std::string&)> bytes;
};

std::string Garbage(const std::string&) { return std::string("\x00\xff\xfe{\x01 not a file the game wrote \x80\x81", 33); }
std::string Truncated(const std::string& good) { return good.substr(0, good.size() / 2); }
std::string Empty(const std::string&) { return {}; }

// Replaces the first `from` in `text` by `to` (the good file must hold it).
std::function<std::string(const std::string&)> Replacing(std::string from, std::string to) {
    return [from, to](const std::string& text) {
        std::string s = text;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << "the good file lacks '" << from << "'";
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
}

// One byte of the encoded record's base64 changed to another base64 letter:
// still decodes, fails authentication.
std::string TamperedBlob(const std::string& good) {
    std::string s = good;
    const size_t at = s.size() / 2;
    s[at] = s[at] == 'A' ? 'B' : 'A';
    return s;
}

struct File {
    const char* name;     // for the test's name
    fs::path relative;    // under the data directory
    // Whether the game reads it back (a bad one is then moved aside) or only
    // appends to it (a bad one is left where it is and never overwritten).
    bool readBack;
    std::vector<Damage> damages;
};

const std::vector<File>& Files() {
    static const std::vector<File> files = {
        {"prefs", "prefs.json", true,
         {{"garbage", Kind::Bytes, Garbage},
          {"truncated", Kind::Bytes, Truncated},
          {"tampered_type", Kind::Bytes, Replacing("\"float\"", "\"floot\"")},
          {"tampered_format", Kind::Bytes, Replacing("\"format\": 1", "\"format\": 9")},
          {"empty", Kind::Bytes, Empty},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr}}},
        {"analytics_record", fs::path("saves") / "AnalyticsData@.json", true,
         {{"garbage", Kind::Bytes, Garbage},
          {"truncated", Kind::Bytes, Truncated},
          {"tampered", Kind::Bytes, TamperedBlob},
          {"plain_json", Kind::Bytes, [](const std::string&) { return std::string("{\"SessionCount\": 99}\n"); }},
          {"empty", Kind::Bytes, Empty},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr}}},
        {"user_properties", fs::path("analytics") / "user_properties.json", true,
         {{"garbage", Kind::Bytes, Garbage},
          {"truncated", Kind::Bytes, Truncated},
          {"tampered", Kind::Bytes, Replacing("\"kept\"", "17")},
          {"empty", Kind::Bytes, Empty},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr}}},
        {"analytics_events", fs::path("analytics") / "events.jsonl", false,
         {{"garbage", Kind::Bytes, Garbage},
          {"torn_last_line", Kind::Bytes, [](const std::string& good) { return good.substr(0, good.size() - 9); }},
          {"empty", Kind::Bytes, Empty},
          {"directory", Kind::Directory, nullptr}}},
        {"log", "shut-in.log", false,
         {{"garbage", Kind::Bytes, Garbage},
          {"directory", Kind::Directory, nullptr}}},
    };
    return files;
}

struct Case {
    const File* file;
    const Damage* damage;
};

std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (const File& f : Files())
        for (const Damage& d : f.damages) out.push_back({&f, &d});
    return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file->name << "/" << c.damage->name; }

// Faults of code outside the services that a case still meets: the case runs
// every check and reports itself skipped with the reason instead of failing,
// as long as only the checks named here fail.
struct KnownFault {
    const char* file;
    const char* damage;  // nullptr: every damage of the file
    const char* check;
    const char* reason;
};
const KnownFault kKnownFaults[] = {
    {nullptr, nullptr, nullptr, nullptr},  // none today; the table stays for the next one found
};

const KnownFault* FindKnownFault(const Case& c, std::string_view check) {
    for (const KnownFault& k : kKnownFaults)
        if (k.file && k.file == std::string_view(c.file->name) && (!k.damage || k.damage == std::string_view(c.damage->name)) &&
            k.check == check)
            return &k;
    return nullptr;
}

class DataDirResilienceTest : public ::testing::TestWithParam<Case> {
protected:
    // A failed check fails the case unless it is a known fault of this case.
    void Check(bool ok, std::string_view check, const std::string& message) {
        if (ok) return;
        if (const KnownFault* known = FindKnownFault(GetParam(), check)) {
            if (std::find(_known.begin(), _known.end(), known->reason) == _known.end())
                _known.push_back(known->reason);
            return;
        }
        ADD_FAILURE() << "[" << check << "] " << message;
    }
    void SkipIfOnlyKnownFaults() {
        if (!_known.empty() && !HasFailure()) GTEST_SKIP() << "known fault: " << Joined(_known);
    }

private:
    std::vector<std::string> _known;
};

TEST_P(DataDirResilienceTest, TheGameStartsLogsOnceKeepsTheFileAsideAndGoesOn) {
    const File& file = *GetParam().file;
    const Damage& damage = *GetParam().damage;
    if (damage.kind == Kind::Mode000 && RunningAsRoot())
        GTEST_SKIP() << "running as root, a mode-000 file is still readable; the directory case covers it";

    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteGoodFiles(data);
    const fs::path target = data / file.relative;
    fs::create_directories(target.parent_path());
    if (!fs::exists(target)) WriteBytes(target, "a line the last run wrote\n");  // the log
    const std::string good = ReadBytes(target);

    // The damage, and what must be found intact afterwards.
    std::string badBytes;
    switch (damage.kind) {
        case Kind::Bytes:
            badBytes = damage.bytes(good);
            WriteBytes(target, badBytes);
            break;
        case Kind::Directory:
            fs::remove(target);
            fs::create_directories(target);
            WriteBytes(target / "inside.txt", "the player's stray file");
            break;
        case Kind::Mode000:
            badBytes = good;
            fs::permissions(target, fs::perms::none);
            break;
    }

    const Session first = RunSession(data);
    ASSERT_TRUE(first.started) << Joined(AllErrors(first.log));
    const std::vector<std::string> errors = ErrorsNaming(first.log, file.relative.filename().string());

    // Nothing of the player's is lost: the bad file is kept (aside, or in place
    // for files the game only appends to) with its bytes.
    const auto asides = AsideCopies(target);
    if (file.readBack) {
        Check(asides.size() == 1, "aside", "the bad file is moved aside once; copies: " +
                                               std::to_string(asides.size()) + Joined(errors));
        if (asides.size() == 1 && damage.kind == Kind::Directory) {
            EXPECT_EQ(ReadBytes(asides[0] / "inside.txt"), "the player's stray file");
        } else if (asides.size() == 1) {
            fs::permissions(asides[0], fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(ReadBytes(asides[0]), badBytes) << "moved aside before anything was written over it";
        }
    } else {
        EXPECT_TRUE(asides.empty());
        if (damage.kind == Kind::Directory) {
            EXPECT_EQ(ReadBytes(target / "inside.txt"), "the player's stray file");
        } else {
            const std::string now = ReadBytes(target);
            EXPECT_EQ(now.substr(0, badBytes.size()), badBytes) << "appended to, never overwritten";
        }
    }

    // Logged once, naming the file (a file only appended to needs no word
    // when its content is odd, only when it cannot be written), also in the
    // log file the player can send us, unless that is the broken one.
    if (file.readBack || damage.kind != Kind::Bytes) {
        Check(errors.size() == 1, "logged-once", "one error naming the file:" + Joined(errors));
        if (!errors.empty() && file.name != std::string_view("log"))
            Check(ReadBytes(data / "shut-in.log").find(errors[0]) != std::string::npos, "in-log-file",
                  "not in shut-in.log: " + errors[0]);
    } else {
        EXPECT_TRUE(errors.empty()) << Joined(errors);
    }

    // Defaults where the bad file was; everything else as the player left it.
    const bool prefsBad = file.name == std::string_view("prefs");
    const bool recordBad = file.name == std::string_view("analytics_record");
    const bool propertiesBad = file.name == std::string_view("user_properties");
    EXPECT_EQ(first.volumeWasStored, !prefsBad);
    EXPECT_EQ(first.sessionsAtLoad, recordBad ? 0 : kStoredSessions);
    EXPECT_EQ(first.markerWasLoaded, !propertiesBad);

    // The game went on: what this run saved is read back cleanly next time
    // (a folder in place of a file only appended to is still there).
    if (!(damage.kind == Kind::Directory && !file.readBack)) {
        const Session second = RunSession(data);
        ASSERT_TRUE(second.started);
        Check(AllErrors(second.log).empty(), "logged-once",
              "the next start complains:" + Joined(AllErrors(second.log)));
        EXPECT_EQ(second.sessionsAtLoad, (recordBad ? 0 : kStoredSessions) + 1);
        EXPECT_EQ(engine::PreferenceStore(data).GetFloat("MusicVolume"), 0.5f);
    }
    SkipIfOnlyKnownFaults();
}

INSTANTIATE_TEST_SUITE_P(Files, DataDirResilienceTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.file->name) + "_" + info.param.damage->name;
                         });

// The real main scene on a data directory where every kept file is garbage at
// once: the menu boots (remote configuration, analytics, ads), each file read
// back is moved aside once with its bytes and named in one error, and the
// files the menu wrote are read back cleanly by the next start.
TEST(DataDirResilienceMainSceneTest, TheMenuBootsWithEveryFileDamaged) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteGoodFiles(data);
    const std::string garbage = Garbage("");
    std::vector<fs::path> readBack;
    for (const File& f : Files()) {
        const fs::path target = data / f.relative;
        WriteBytes(target, garbage);
        if (f.readBack) readBack.push_back(target);
    }

    auto boot = [&](std::vector<engine::LogLine>& log) {
        engine::LogCapture capture;
        bool booted = false;
        {
            app::GameHost host;
            app::HostSettings settings;
            settings.headless = true;
            settings.dataDirectory = data;
            settings.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
            settings.buildTable = {"scenes/main.json", "scenes/level.json"};
            EXPECT_TRUE(host.Start(settings));
            EXPECT_TRUE(host.LoadScene(0));
            for (int frame = 0; frame < 600 && !booted; ++frame) {
                host.Run(1);
                booted = GameLogic::Instance && GameLogic::Instance->IsBooted();
            }
            host.Run(60);
        }
        engine::Log::SetFile("");
        log = capture.Lines();
        return booted;
    };

    std::vector<engine::LogLine> first;
    ASSERT_TRUE(boot(first)) << "the menu did not boot:" << Joined(AllErrors(first));
    for (const fs::path& file : readBack) {
        SCOPED_TRACE(file.filename().string());
        const auto asides = AsideCopies(file);
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(ReadBytes(asides[0]), garbage);
        EXPECT_EQ(ErrorsNaming(first, file.filename().string()).size(), 1u)
            << Joined(ErrorsNaming(first, file.filename().string()));
    }

    std::vector<engine::LogLine> second;
    ASSERT_TRUE(boot(second));
    for (const fs::path& file : readBack)
        EXPECT_TRUE(ErrorsNaming(second, file.filename().string()).empty())
            << Joined(ErrorsNaming(second, file.filename().string()));
    EXPECT_EQ(engine::SaveGame(data).Load(AnalyticsManager::SaveId, Json(), true).value("SessionCount", 0), 2)
        << "two sessions counted since the damaged record was put aside";
}

// Every line the analytics log holds after a run on a torn log parses: the
// new lines do not run on from a half-written one.
TEST(DataDirResilienceEventsTest, NewEventsStartOnTheirOwnLineAfterATornOne) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteGoodFiles(data);
    const fs::path events = data / "analytics" / "events.jsonl";
    const std::string good = ReadBytes(events);
    WriteBytes(events, good.substr(0, good.size() - 9));
    ASSERT_TRUE(RunSession(data).started);

    std::ifstream in(events);
    int parsed = 0, torn = 0;
    for (std::string line; std::getline(in, line);) {
        if (Json::parse(line, nullptr, false).is_discarded()) ++torn;
        else ++parsed;
    }
    EXPECT_EQ(torn, 1) << "only the torn line itself";
    EXPECT_GE(parsed, 2) << "the good line before it and this run's events";
}

}  // namespace
