// The data directory after a bad day: each file the game keeps there
// (preferences, the encoded analytics record, the analytics user properties
// and event log, the log itself) is made corrupt, truncated, tampered, empty,
// unreadable, oversized, replaced by a link, or given a member of the wrong
// type or a counter at the end of the int range, and the game is started on
// it headless as the app starts it. It must start, log the problem once,
// keep the bad file aside untouched before anything is written over it,
// never read or write through a link, keep every member that reads well, go
// on with defaults for the rest, and leave files that the next start reads
// without complaint. Then the directory itself: a file, not creatable, not
// writable, or held by another instance.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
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

#include "app/Game.h"
#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/DataDirectory.h"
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
constexpr const char* kOtherPref = "tutorial_completed";  // a second setting in them
constexpr int kStoredSessions = 7;       // sessions in the good analytics record
constexpr int kStoredPlaytime = 42;      // its playtime minutes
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
Json GoodRecord() {
    AnalyticsData record;
    record.SessionCount = kStoredSessions;
    record.TotalPlaytime = kStoredPlaytime;
    return record.ToJson();
}

void WriteGoodFiles(const fs::path& data) {
    {
        engine::PreferenceStore prefs(data);
        prefs.SetFloat("MusicVolume", kStoredVolume);
        prefs.SetInt(kOtherPref, 1);
    }
    engine::SaveGame(data).Save(AnalyticsManager::SaveId, GoodRecord(), true);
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
    bool otherPrefWasStored = false; // and the second one
    int sessionsAtLoad = -1;         // SessionCount of the record the manager loaded
    int playtimeAtLoad = -1;         // its TotalPlaytime
    int sessionsCounted = -1;        // SessionCount once this session was counted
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
        out.otherPrefWasStored = prefs.GetInt(kOtherPref, 0) == 1;
        if (auto* recorder = sdk::analytics::AnalyticsService::Recorder())
            out.markerWasLoaded = recorder->UserProperty(kMarker).has_value();
        AnalyticsManager* manager = rt.CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        out.sessionsAtLoad = manager->Data().SessionCount;
        out.playtimeAtLoad = manager->Data().TotalPlaytime;
        host.Run(3);
        manager->Init();
        out.sessionsCounted = manager->Data().SessionCount;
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

// Bytes: new content; Directory: a folder in the file's place; Mode000: the
// file unreadable; Link: a link to a file outside the data directory (with
// the good bytes, so following it would show); DanglingLink: a link to a
// path outside that does not exist (following it would create a file there).
enum class Kind { Bytes, Directory, Mode000, Link, DanglingLink };

// What becomes of the damaged file.
enum class Outcome {
    Aside,       // moved (or, when members were kept, copied) aside, one error
    AppendedTo,  // a file only appended to: kept in place, this run appends
    Clean,       // nothing to say: the values are read (clamped into range)
    Rotated,     // an oversized file only appended to becomes the previous one
};

// What the session reads back; each file's damage takes its own part away
// (see Expected() below) unless the damage says otherwise.
struct Loaded {
    bool volume = true;
    bool otherPref = true;
    int sessions = kStoredSessions;
    int playtime = kStoredPlaytime;
    bool marker = true;
};

struct Damage {
    const char* name;
    Kind kind;
    // New bytes made from the good file's bytes (Kind::Bytes only).
    std::function<std::string(const std::string&)> bytes;
    std::optional<Outcome> outcome = {};        // default: see OutcomeOf()
    std::function<void(Loaded&)> loaded = {};  // changes to the file's default loss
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

// A file well past its size limit (valid JSON for the preferences, lines for
// the append-only files).
std::string OversizedPrefs(const std::string& good) {
    return Replacing("\"entries\": {", "\"entries\": {\"padding\": {\"string\": \"" +
                                           std::string(engine::PreferenceStore::kMaxFileBytes, 'p') + "\"},")(good);
}
std::string OversizedLines(size_t limit) {
    std::string s;
    const std::string line = "{\"a line\": \"written by an earlier run, far too many times\"}\n";
    while (s.size() <= limit + line.size()) s += line;
    return s;
}

// The encoded record with `change` made to its members: it decrypts and
// authenticates, only its content is odd.
std::function<std::string(const std::string&)> EncodedRecord(std::function<void(Json&)> change) {
    return [change](const std::string&) {
        TempDir other;
        Json record = GoodRecord();
        change(record);
        engine::SaveGame saves(other.Path());
        saves.Save(AnalyticsManager::SaveId, record, true);
        return ReadBytes(saves.PathFor(AnalyticsManager::SaveId));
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
          // One entry unusable: that setting takes its default, the other stays.
          {"tampered_type", Kind::Bytes, Replacing("\"float\"", "\"floot\""), {},
           [](Loaded& l) { l.otherPref = true; }},
          {"float_as_text", Kind::Bytes, Replacing("0.25", "\"0.25\""), {}, [](Loaded& l) { l.otherPref = true; }},
          {"tampered_format", Kind::Bytes, Replacing("\"format\": 1", "\"format\": 9")},
          {"empty", Kind::Bytes, Empty},
          {"oversized", Kind::Bytes, OversizedPrefs},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr},
          {"link", Kind::Link, nullptr},
          {"dangling_link", Kind::DanglingLink, nullptr}}},
        {"analytics_record", fs::path("saves") / "AnalyticsData@.json", true,
         {{"garbage", Kind::Bytes, Garbage},
          {"truncated", Kind::Bytes, Truncated},
          {"tampered", Kind::Bytes, TamperedBlob},
          {"plain_json", Kind::Bytes, [](const std::string&) { return std::string("{\"SessionCount\": 99}\n"); }},
          {"empty", Kind::Bytes, Empty},
          {"oversized", Kind::Bytes,
           [](const std::string& good) { return good + std::string(engine::SaveGame::kMaxRecordBytes, '\n'); }},
          // Members of the wrong type: each takes its default, the rest stay.
          {"playtime_as_text", Kind::Bytes, EncodedRecord([](Json& r) { r["TotalPlaytime"] = "42"; }), {},
           [](Loaded& l) { l.sessions = kStoredSessions; }},
          {"sessions_as_text", Kind::Bytes, EncodedRecord([](Json& r) { r["SessionCount"] = "7"; }), {},
           [](Loaded& l) { l.playtime = kStoredPlaytime; }},
          // Counters at or past the end of the int range: read clamped, never wrapped.
          {"sessions_at_int_max", Kind::Bytes,
           EncodedRecord([](Json& r) { r["SessionCount"] = INT32_MAX; r["TotalPlaytime"] = INT32_MAX; }),
           Outcome::Clean, [](Loaded& l) { l.sessions = l.playtime = INT32_MAX; }},
          {"counters_past_int_range", Kind::Bytes,
           EncodedRecord([](Json& r) { r["SessionCount"] = int64_t(1) << 40; r["TotalPlaytime"] = uint64_t(1) << 63; }),
           Outcome::Clean, [](Loaded& l) { l.sessions = l.playtime = INT32_MAX; }},
          {"negative_counters", Kind::Bytes,
           EncodedRecord([](Json& r) { r["SessionCount"] = INT32_MIN; r["TotalPlaytime"] = -1; }), Outcome::Clean,
           [](Loaded& l) { l.sessions = l.playtime = 0; }},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr},
          {"link", Kind::Link, nullptr},
          {"dangling_link", Kind::DanglingLink, nullptr}}},
        {"user_properties", fs::path("analytics") / "user_properties.json", true,
         {{"garbage", Kind::Bytes, Garbage},
          {"truncated", Kind::Bytes, Truncated},
          {"tampered", Kind::Bytes, Replacing("\"kept\"", "17")},
          {"empty", Kind::Bytes, Empty},
          {"oversized", Kind::Bytes, [](const std::string&) { return OversizedLines(256 * 1024); }},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr},
          {"link", Kind::Link, nullptr},
          {"dangling_link", Kind::DanglingLink, nullptr}}},
        {"analytics_events", fs::path("analytics") / "events.jsonl", false,
         {{"garbage", Kind::Bytes, Garbage},
          {"torn_last_line", Kind::Bytes, [](const std::string& good) { return good.substr(0, good.size() - 9); }},
          {"empty", Kind::Bytes, Empty},
          {"oversized", Kind::Bytes,
           [](const std::string&) { return OversizedLines(sdk::analytics::EventRecorder::Settings().maxEventFileBytes); },
           Outcome::Rotated},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr},
          {"link", Kind::Link, nullptr},
          {"dangling_link", Kind::DanglingLink, nullptr}}},
        {"log", "shut-in.log", false,
         {{"garbage", Kind::Bytes, Garbage},
          {"oversized", Kind::Bytes, [](const std::string&) { return OversizedLines(engine::Log::kMaxFileBytes); },
           Outcome::Rotated},
          {"directory", Kind::Directory, nullptr},
          {"mode000", Kind::Mode000, nullptr},
          {"link", Kind::Link, nullptr},
          {"dangling_link", Kind::DanglingLink, nullptr}}},
    };
    return files;
}

Outcome OutcomeOf(const File& file, const Damage& damage) {
    if (damage.outcome) return *damage.outcome;
    return file.readBack || damage.kind != Kind::Bytes ? Outcome::Aside : Outcome::AppendedTo;
}

// What the session reads back when `file` has `damage`.
Loaded Expected(const File& file, const Damage& damage) {
    Loaded l;
    if (OutcomeOf(file, damage) == Outcome::Aside) {
        const std::string_view name = file.name;
        if (name == "prefs") l.volume = l.otherPref = false;
        if (name == "analytics_record") l.sessions = l.playtime = 0;
        if (name == "user_properties") l.marker = false;
    }
    if (damage.loaded) damage.loaded(l);
    return l;
}

// The previous file of an append-only file once rotated.
fs::path PreviousFile(const fs::path& file) {
    return file.parent_path() / (file.stem().string() + ".1" + file.extension().string());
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
    const Outcome outcome = OutcomeOf(file, damage);

    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteGoodFiles(data);
    const fs::path target = data / file.relative;
    fs::create_directories(target.parent_path());
    if (!fs::exists(target)) WriteBytes(target, "a line the last run wrote\n");  // the log
    const std::string good = ReadBytes(target);
    // Where a link points: outside the data directory.
    const fs::path outside = dir.Path() / "outside" / "victim";
    fs::create_directories(outside.parent_path());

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
        case Kind::Link:
            WriteBytes(outside, good);
            fs::remove(target);
            fs::create_symlink(outside, target);
            break;
        case Kind::DanglingLink:
            fs::remove(target);
            fs::create_symlink(outside, target);
            break;
    }

    const Session first = RunSession(data);
    ASSERT_TRUE(first.started) << Joined(AllErrors(first.log));
    const std::vector<std::string> errors = ErrorsNaming(first.log, file.relative.filename().string());

    // Nothing outside the data directory was read, written or made.
    if (damage.kind == Kind::Link) {
        EXPECT_EQ(ReadBytes(outside), good) << "written through the link";
    } else if (damage.kind == Kind::DanglingLink) {
        EXPECT_FALSE(fs::exists(outside)) << "created through the link";
    }

    // Nothing of the player's is lost: the bad file is kept (aside, or in place
    // for files the game only appends to) with its bytes.
    const auto asides = AsideCopies(target);
    switch (outcome) {
        case Outcome::Aside:
            Check(asides.size() == 1, "aside", "the bad file is moved aside once; copies: " +
                                                   std::to_string(asides.size()) + Joined(errors));
            if (asides.size() != 1) break;
            if (damage.kind == Kind::Directory) {
                EXPECT_EQ(ReadBytes(asides[0] / "inside.txt"), "the player's stray file");
            } else if (damage.kind == Kind::Link || damage.kind == Kind::DanglingLink) {
                EXPECT_TRUE(fs::is_symlink(asides[0])) << "the link itself is kept aside";
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)) || !fs::exists(fs::symlink_status(target)))
                    << "no link left in the file's place";
            } else {
                fs::permissions(asides[0], fs::perms::owner_read, fs::perm_options::add);
                EXPECT_EQ(ReadBytes(asides[0]), badBytes) << "moved aside before anything was written over it";
            }
            break;
        case Outcome::AppendedTo:
            EXPECT_TRUE(asides.empty());
            EXPECT_EQ(ReadBytes(target).substr(0, badBytes.size()), badBytes) << "appended to, never overwritten";
            break;
        case Outcome::Clean:
            EXPECT_TRUE(asides.empty());
            break;
        case Outcome::Rotated:
            EXPECT_TRUE(asides.empty());
            EXPECT_EQ(ReadBytes(PreviousFile(target)), badBytes) << "the old file is the previous one";
            EXPECT_LT(fs::file_size(target), badBytes.size() / 2) << "a new file was started";
            break;
    }

    // Logged once, naming the file (a file only appended to needs no word
    // when its content is odd, only when it cannot be written), also in the
    // log file the player can send us, unless that is the broken one.
    if (outcome == Outcome::Aside) {
        Check(errors.size() == 1, "logged-once", "one error naming the file:" + Joined(errors));
        if (!errors.empty() && file.name != std::string_view("log"))
            Check(ReadBytes(data / "shut-in.log").find(errors[0]) != std::string::npos, "in-log-file",
                  "not in shut-in.log: " + errors[0]);
    } else {
        EXPECT_TRUE(errors.empty()) << Joined(errors);
    }

    // Defaults where the bad file or member was; everything else as the
    // player left it, counters within the int range.
    const Loaded expected = Expected(file, damage);
    EXPECT_EQ(first.volumeWasStored, expected.volume);
    EXPECT_EQ(first.otherPrefWasStored, expected.otherPref);
    EXPECT_EQ(first.sessionsAtLoad, expected.sessions);
    EXPECT_EQ(first.playtimeAtLoad, expected.playtime);
    EXPECT_EQ(first.sessionsCounted, AnalyticsData::SaturatingAdd(expected.sessions, 1)) << "never wraps";
    EXPECT_EQ(first.markerWasLoaded, expected.marker);

    // The game went on: what this run saved is read back cleanly next time.
    const Session second = RunSession(data);
    ASSERT_TRUE(second.started);
    Check(AllErrors(second.log).empty(), "logged-once", "the next start complains:" + Joined(AllErrors(second.log)));
    EXPECT_EQ(second.sessionsAtLoad, AnalyticsData::SaturatingAdd(expected.sessions, 1));
    EXPECT_EQ(second.playtimeAtLoad, expected.playtime);
    EXPECT_EQ(engine::PreferenceStore(data).GetFloat("MusicVolume"), 0.5f);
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

// ---------------------------------------------------------------------------
// The data directory itself.

// Another instance of the game on `data`: a child process that holds the
// directory's lock and is in the middle of a write (its temporary file).
class OtherInstance {
public:
    explicit OtherInstance(const fs::path& data) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(_release) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            engine::DataDirectoryLock lock;
            long holder = 0;
            std::string error;
            const bool locked = lock.Acquire(data, holder, error) == engine::DataDirectoryLock::Outcome::Locked;
            WriteBytes(data / (".prefs.json.tmp-" + std::to_string(getpid()) + "-1"), "half a file");
            const char byte = locked ? 1 : 0;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            char wait = 0;
            if (read(_release[0], &wait, 1) < 0) _exit(1);
            _exit(0);
        }
        char byte = 0;
        _locked = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherInstance() { Quit(); }
    bool Locked() const { return _locked; }
    fs::path Temporary(const fs::path& data) const {
        return data / (".prefs.json.tmp-" + std::to_string(_pid) + "-1");
    }
    // The other instance ends (its lock goes with it), leaving its temporary file.
    void Quit() {
        if (_pid <= 0) return;
        const char byte = 0;
        if (write(_release[1], &byte, 1) != 1) kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        close(_release[0]);
        close(_release[1]);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _release[2] = {-1, -1};
    bool _locked = false;
};

struct DirectoryCase {
    const char* name;
    bool needsNonRoot;  // root may write where the case forbids it
    // Makes the situation; returns the data directory to start on.
    std::function<fs::path(const fs::path& root)> make;
    const char* reason;  // fragment of the one error
};

void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DirectoryCase>& DirectoryCases() {
    static const std::vector<DirectoryCase> cases = {
        {"is_a_file", false,
         [](const fs::path& root) {
             WriteBytes(root / "data", "the player's file");
             return root / "data";
         },
         "is a file, not a folder"},
        {"under_a_file", false,
         [](const fs::path& root) {
             WriteBytes(root / "file", "the player's file");
             return root / "file" / "data";
         },
         "file' is a file, not a folder"},
        {"not_creatable", true,
         [](const fs::path& root) {
             fs::create_directories(root / "locked");
             fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return root / "locked" / "data";
         },
         "Permission denied"},
        {"not_writable", true,
         [](const fs::path& root) {
             fs::create_directories(root / "data");
             fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec);
             return root / "data";
         },
         "Permission denied"},
    };
    return cases;
}

class DataDirResilienceDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

// A directory the game cannot keep files in: one line with the real reason
// (saying that nothing will be kept), and the game runs with defaults in
// memory; nothing is created anywhere.
TEST_P(DataDirResilienceDirectoryTest, OneLineWithTheReasonAndTheGameRunsInMemory) {
    const DirectoryCase& c = GetParam();
    if (c.needsNonRoot && RunningAsRoot()) GTEST_SKIP() << "root writes into a read-only folder";
    TempDir dir;
    const fs::path data = c.make(dir.Path());
    std::vector<fs::path> before;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path())) before.push_back(e.path());

    engine::LogCapture capture;
    {
        app::GameHost host;
        app::HostSettings settings;
        settings.headless = true;
        settings.dataDirectory = data;
        settings.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        ASSERT_TRUE(host.Start(settings));
        EXPECT_TRUE(host.MemoryOnly());
        AnalyticsManager* manager = host.Runtime().CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        host.Run(3);
        manager->Init();
        EXPECT_TRUE(host.Services().Prefs().SetFloat("MusicVolume", 0.5f) == false);
        EXPECT_EQ(host.Services().Prefs().GetFloat("MusicVolume"), 0.5f) << "kept in memory";
        host.Run(3);
    }
    engine::Log::SetFile("");
    const auto errors = AllErrors(capture.Lines());
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("nothing will be kept"), std::string::npos) << errors[0];
    std::vector<fs::path> after;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path())) after.push_back(e.path());
    EXPECT_EQ(after, before) << "nothing written anywhere";
}

INSTANTIATE_TEST_SUITE_P(Directories, DataDirResilienceDirectoryTest, ::testing::ValuesIn(DirectoryCases()),
                         [](const ::testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

// Two instances on one data directory: the second says so and stops (with
// its own exit code) before it touches anything, the first's temporary file
// included; once the first has gone, the next start clears what it left.
TEST(DataDirResilienceInstanceTest, ASecondInstanceStopsAndTouchesNothing) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteGoodFiles(data);
    OtherInstance other(data);
    ASSERT_TRUE(other.Locked());
    const std::string prefsBefore = ReadBytes(data / "prefs.json");

    engine::LogCapture capture;
    {
        app::GameHost host;
        app::HostSettings settings;
        settings.headless = true;
        settings.dataDirectory = data;
        settings.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        EXPECT_FALSE(host.Start(settings));
        EXPECT_TRUE(host.AlreadyRunning());
    }
    app::Options options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = data.string();
    options.record = (dir.Path() / "rec.json").string();
    EXPECT_EQ(app::RunGame(options), app::kExitAlreadyRunning);
    EXPECT_FALSE(fs::exists(options.record)) << "the recording read the preferences of a directory it does not hold";
    const auto errors = AllErrors(capture.Lines());
    ASSERT_EQ(errors.size(), 2u) << Joined(errors);
    EXPECT_NE(errors[0].find("already running with the data directory '" + data.string() + "'"), std::string::npos)
        << errors[0];
    EXPECT_TRUE(fs::exists(other.Temporary(data))) << "the running instance's temporary file was removed";
    EXPECT_EQ(ReadBytes(data / "prefs.json"), prefsBefore);

    other.Quit();
    const Session next = RunSession(data);
    ASSERT_TRUE(next.started) << Joined(AllErrors(next.log));
    EXPECT_TRUE(AllErrors(next.log).empty()) << Joined(AllErrors(next.log));
    EXPECT_FALSE(fs::exists(other.Temporary(data))) << "a gone instance's temporary file is stale";
}

}  // namespace
