// The analytics manager on a temporary data directory: the stored record,
// sessions and registration, the tick routines in scaled time, playtime
// reports, the rate-us answers and prompt, and unreadable saves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/analytics/AnalyticsData.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/ui/PopUpEnabler.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

using sdk::analytics::Parameter;
using Names = std::vector<std::string>;

// Reads in binary mode so that two files can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own fixture, hence its own data directory and runtime. The analytics service,
// the manager's Instance and its tick events are static and outlive a test, so tests have to reset
// or unhook what they use of them.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world's constructor has already started analytics, but on a running service that
        // only clears the events. A new recorder also drops user properties left by an earlier
        // test, which the checks for absent properties rely on.
        adstest::FreshAnalytics();
        // Stands in for the real launcher: nothing is opened, the last argument is noted and
        // success is reported.
        world.services->Application().SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
        // Both pop-ups must exist before the fields are set below, because Set looks the names up
        // in the runtime at once. They start inactive so that a test can tell when one was shown.
        rateUs = world.runtime.CreateObject("RateUsPopUp");
        rateUs->SetActive(false);
        thanks = world.runtime.CreateObject("RateUsThanksPopUp");
        thanks->SetActive(false);
        PopUpEnabler* popUps = world.runtime.CreateObject("PopUps")->AddComponent<PopUpEnabler>();
        fields.Set(*popUps, "_rateUsPopUp", adstest::Ref("RateUsPopUp"));
        fields.Set(*popUps, "_rateUsThanksPopUp", adstest::Ref("RateUsThanksPopUp"));
    }

    // Call this before Create: the manager takes its record from the save when it is created, not
    // in Init.
    void Store(const AnalyticsData& data) { world.services->Saves().Save(AnalyticsManager::SaveId, data.ToJson(), true); }
    // Goes through the save service rather than the manager, so it shows what was written, not
    // what is held in memory. The id and the final flag must match those in Store.
    AnalyticsData Stored() {
        auto data = AnalyticsData::FromJson(
            world.services->Saves().Load(AnalyticsManager::SaveId, AnalyticsData().ToJson(), true));
        EXPECT_TRUE(data.has_value());
        return data.value_or(AnalyticsData());
    }
    // Leaves Init to the test, so the loaded record can be checked before a session is counted.
    // Tests that create several managers in a loop keep their own pointer, since this member
    // dangles once the object is destroyed.
    AnalyticsManager* Create() {
        manager = world.runtime.CreateObject("Analytics")->AddComponent<AnalyticsManager>();
        return manager;
    }

    adstest::World world;
    // Declared after the world because it keeps a reference to the world's runtime.
    adstest::Fields fields{world.runtime};
    engine::SceneObject* rateUs = nullptr;
    engine::SceneObject* thanks = nullptr;
    AnalyticsManager* manager = nullptr;
    std::vector<std::string> opened;
};

TEST_F(AnalyticsManagerTest, WithNothingStoredTheDefaultRecordIsUsed) {
    Create();
    EXPECT_EQ(AnalyticsManager::Instance, manager);
    const AnalyticsData& data = manager->Data();
    EXPECT_FALSE(data.IsRated);
    // 5 is only the default; the first counted start replaces it with 60, as the next test shows.
    EXPECT_EQ(data.NextTimeToAskRateUs, 5);
    EXPECT_EQ(data.SessionCount, 0);
    EXPECT_EQ(data.TotalPlaytime, 0);
    EXPECT_EQ(data.RegistrationDay, AnalyticsData::MinDateTime());
    EXPECT_FALSE(data.IsNoAds);
    EXPECT_FALSE(world.services->Saves().Exists(AnalyticsManager::SaveId)) << "nothing written before Init";
}

TEST_F(AnalyticsManagerTest, TheFirstCountedStartRegistersThePlayer) {
    Create()->Init();
    EXPECT_TRUE(manager->IsFirstOpen());
    EXPECT_EQ(adstest::UserProperty("session_count"), "1");
    const auto regDay = adstest::UserProperty("reg_day");
    ASSERT_TRUE(regDay.has_value());
    // Day, month and four-digit year, then an hour that may have a single digit, so 7:05:09
    // matches as well as 17:05:09.
    EXPECT_TRUE(std::regex_match(*regDay, std::regex(R"(\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d)"))) << *regDay;
    EXPECT_FALSE(adstest::UserProperty("days_in_game").has_value()) << "not on the day of registration";
    // No time has passed since Init, so the save must have been made by Init itself and not by a
    // minute tick.
    const AnalyticsData stored = Stored();
    EXPECT_EQ(stored.SessionCount, 1);
    EXPECT_EQ(stored.NextTimeToAskRateUs, 60);
    // The dates compare equal only because the one in memory is held in whole seconds, the finest
    // unit the stored text can carry.
    EXPECT_EQ(stored.RegistrationDay, manager->Data().RegistrationDay);
    EXPECT_EQ(AnalyticsManager::FormatRegistrationDay(stored.RegistrationDay), *regDay);
}

TEST_F(AnalyticsManagerTest, ALaterStartCountsTheSessionAndTheDaysInGame) {
    struct Case {
        std::chrono::hours registeredAgo;
        std::optional<std::string> daysInGame;
    };
    // Days are full 24-hour periods, not calendar dates: 23 hours make 0 and set no property, 25
    // hours make 1, and 245 hours make 10 with 5 hours left over.
    const Case cases[] = {{std::chrono::hours(23), std::nullopt},
                          {std::chrono::hours(25), "1"},
                          {std::chrono::hours(24 * 10 + 5), "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registeredAgo.count());
        // User properties stay in the recorder until it is replaced; without this the "1" of one
        // case could still be there in the next.
        adstest::FreshAnalytics();
        AnalyticsData data;
        // A count above zero makes this a later start: it goes from 6 to 7, no registration day is
        // reported, and the threshold stays 105 instead of being set to 60.
        data.SessionCount = 6;
        data.NextTimeToAskRateUs = 105;
        data.RegistrationDay =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - c.registeredAgo;
        Store(data);
        AnalyticsManager* m = Create();
        m->Init();
        EXPECT_FALSE(m->IsFirstOpen());
        EXPECT_EQ(adstest::UserProperty("session_count"), "7");
        EXPECT_FALSE(adstest::UserProperty("reg_day").has_value());
        EXPECT_EQ(adstest::UserProperty("days_in_game"), c.daysInGame);
        EXPECT_EQ(m->Data().NextTimeToAskRateUs, 105);
        // Removes the manager at once, so that the next case loads its own record with no earlier
        // manager still ticking.
        world.runtime.DestroyImmediate(&m->Owner());
    }
}

TEST_F(AnalyticsManagerTest, TicksRunInScaledTimeAfterInit) {
    int seconds = 0, minutes = 0;
    // The events are static and the handlers hold references to locals, so both must be removed
    // before the test returns.
    const uint64_t s = AnalyticsManager::SecondTickedEvent.Add([&] { ++seconds; });
    const uint64_t m = AnalyticsManager::MinuteTickedEvent.Add([&] { ++minutes; });
    Create();
    world.Advance(5.0);
    EXPECT_EQ(seconds, 0) << "nothing before Init";
    manager->Init();
    // Counting starts at Init: had the 5 seconds before it counted, this would give 64 ticks. At
    // 0.25 seconds a frame, 59.75 seconds are 239 frames, one short of both the 60th second and
    // the first minute.
    world.Advance(59.75);
    EXPECT_EQ(seconds, 59);
    EXPECT_EQ(minutes, 0);
    world.Advance(0.25);
    EXPECT_EQ(seconds, 60);
    EXPECT_EQ(minutes, 1);
    // Advance still runs 480 frames of real time here, but each adds nothing to scaled time, so
    // neither the ticks nor the playtime move.
    world.runtime.Time().SetTimeScale(0.0f);
    world.Advance(120.0);
    EXPECT_EQ(seconds, 60) << "paused game: no heartbeat";
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(manager->TotalPlaytime(), 1);
    AnalyticsManager::SecondTickedEvent.Remove(s);
    AnalyticsManager::MinuteTickedEvent.Remove(m);
}

// The minute tick's reports, by the playtime stored before it.
TEST_F(AnalyticsManagerTest, EachMinuteReportsAndStoresThePlaytime) {
    struct Case {
        int storedPlaytime;
        std::string minutes, hours;
    };
    // Each tick adds one minute, and hours are the new total divided by 60 and rounded down: 58
    // becomes 59 and 0 hours, 59 becomes 60 and 1 hour, 119 becomes 120 and 2 hours.
    const Case cases[] = {{0, "1", "0"}, {58, "59", "0"}, {59, "60", "1"}, {118, "119", "1"}, {119, "120", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedPlaytime);
        AnalyticsData data;
        data.TotalPlaytime = c.storedPlaytime;
        data.RegistrationDay = AnalyticsData::DateTime(std::chrono::seconds(1700000000));
        Store(data);
        AnalyticsManager* m = Create();
        m->Init();
        // Clears the events recorded up to and including Init, so that just those of the coming
        // minute are counted.
        adstest::StartAnalyticsInMemory();
        world.Advance(60.0);
        const auto events = adstest::RecordedEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "total_playtime");
        EXPECT_EQ(events[0].parameters,
                  std::vector<Parameter>{Parameter("minutes_total", int32_t(std::stoi(c.minutes)))});
        // Checks the serialized line too: the value must be written as a typed int32, whereas the
        // user properties below carry it as text.
        EXPECT_NE(events[0].line.find(R"("minutes_total":{"int32":)" + c.minutes + "}"), std::string::npos)
            << events[0].line;
        EXPECT_EQ(adstest::UserProperty("total_playtime"), c.minutes);
        EXPECT_EQ(adstest::UserProperty("total_playtime_hours"), c.hours);
        // The minute tick saves by itself; no pause or quit is needed.
        EXPECT_EQ(Stored().TotalPlaytime, std::stoi(c.minutes));
        world.runtime.DestroyImmediate(&m->Owner());
    }
}

TEST_F(AnalyticsManagerTest, RatingAnswers) {
    struct Case {
        const char* name;
        int rating;  // 0: the rate button; -1: later
        Names events;
        bool opensStore;
        bool rated;
    };
    // A rating of 4 or more, or the plain button, opens the store, while 3 does not. All of them
    // mark the player as rated; only "later" leaves that open.
    const Case cases[] = {
        {"LowRating", 3, {"rate_us_rating_3"}, false, true},
        {"HighRating", 4, {"rate_us_rating_4"}, true, true},
        {"TopRating", 5, {"rate_us_rating_5"}, true, true},
        {"RateButton", 0, {"rate_us_button_click"}, true, true},
        {"Later", -1, {"rate_us_later"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is saved, so without this a case would load the rated record of the one
        // before it.
        world.services->Saves().Delete(AnalyticsManager::SaveId);
        thanks->SetActive(false);
        opened.clear();
        AnalyticsManager* m = Create();
        adstest::StartAnalyticsInMemory();
        if (c.rating > 0)
            m->OnClickRateUs(c.rating);
        else if (c.rating == 0)
            m->OnClickRateUsButton();
        else
            m->OnClickRateUsLater();
        EXPECT_EQ(adstest::RecordedNames(), c.events);
        EXPECT_EQ(m->IsRated(), c.rated);
        // The thanks pop-up goes with being rated, not with the store: a rating of 3 shows it too.
        EXPECT_EQ(thanks->ActiveSelf(), c.rated);
        EXPECT_EQ(opened, c.opensStore ? std::vector<std::string>{"market://details?id=com.shutin.game"}
                                       : std::vector<std::string>{});
        EXPECT_EQ(Stored().IsRated, c.rated);
        world.runtime.DestroyImmediate(&m->Owner());
    }
}

// The prompt comes once the playtime reaches the threshold, unless rated;
// each prompt moves the threshold on by 45 minutes.
TEST_F(AnalyticsManagerTest, RateUsPromptByPlaytime) {
    struct Case {
        bool rated;
        int playtime, threshold;
        bool shown;
        int thresholdAfter;
    };
    // The 45 minutes are added to the old threshold, not to the playtime: at 200 minutes played,
    // 60 becomes 105 and not 245. A call moves it one step, even if the result is still below the
    // playtime. A rated player's threshold is left alone.
    const Case cases[] = {
        {false, 59, 60, false, 60},
        {false, 60, 60, true, 105},
        {false, 200, 60, true, 105},
        {true, 200, 60, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playtime) + "/" + std::to_string(c.threshold));
        rateUs->SetActive(false);
        AnalyticsData data;
        data.IsRated = c.rated;
        data.TotalPlaytime = c.playtime;
        data.NextTimeToAskRateUs = c.threshold;
        Store(data);
        AnalyticsManager* m = Create();
        // Called without Init, which on a record with no sessions would set the threshold itself.
        m->TryAskRateUs();
        EXPECT_EQ(rateUs->ActiveSelf(), c.shown);
        EXPECT_EQ(m->Data().NextTimeToAskRateUs, c.thresholdAfter);
        world.runtime.DestroyImmediate(&m->Owner());
    }
}

TEST_F(AnalyticsManagerTest, ANewGameReportsTheDifficulty) {
    // The manager reports the level by name, so the difficulty object has to be there, with its
    // level chosen, before the new game starts.
    world.runtime.CreateObject("Difficulty")->AddComponent<DifficultyLevelManager>()->OnChangeDifficultyLevel(3.0f);
    Create();
    adstest::StartAnalyticsInMemory();
    manager->OnStartNewGame();
    const auto events = adstest::RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "start_new_game");
    EXPECT_EQ(events[0].parameters, std::vector<Parameter>{Parameter("difficulty", "Hard")});
}

TEST_F(AnalyticsManagerTest, PauseAndQuitSaveTheRecord) {
    Create()->Init();
    // Exactly one minute tick, which gives the playtime of 1 expected in the save and in the quit
    // event.
    world.Advance(60.0);
    world.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, true);
    EXPECT_EQ(Stored().TotalPlaytime, 1);
    adstest::StartAnalyticsInMemory();
    // The quit event comes from destroying the manager. The frame that follows lets the requested
    // destruction take place, and is too short to complete another minute.
    world.runtime.Destroy(&manager->Owner());
    world.runtime.Frame(0.25f);
    const auto events = adstest::RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "on_app_quit");
    EXPECT_EQ(events[0].parameters, std::vector<Parameter>{Parameter("total_playtime", int32_t(1))});
}

// A save that cannot be trusted is set aside and the default record used.
TEST_F(AnalyticsManagerTest, UnreadableSavesFallBackToTheDefault) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
    };
    const Case cases[] = {
        {"Garbage", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << "not a save"; }},
        {"Tampered",
         [](const std::filesystem::path& p) {
             // Opening for both reading and writing keeps the existing content; an output stream
             // alone would empty the file.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(20);
             // The byte written differs from the one peeked: 'B' where an 'A' stands, 'A' for
             // anything else.
             f.put('A' == f.peek() ? 'B' : 'A');
         }},
        {"PlainText", [](const std::filesystem::path& p) {
             // Well-formed JSON with believable values, which must still be refused because it was
             // not written through the save service.
             std::ofstream(p, std::ios::binary) << R"({"SessionCount": 40, "IsNoAds": true})";
         }},
        {"Truncated", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsData data;
        // Both values differ from the defaults, so a record that was loaded after all would show
        // up in the checks below.
        data.SessionCount = 40;
        data.IsNoAds = true;
        Store(data);
        // Has to happen between the save and Create, since the manager reads the file on creation.
        c.spoil(world.services->Saves().PathFor(AnalyticsManager::SaveId));
        engine::LogCapture log;
        AnalyticsManager* m = Create();
        EXPECT_EQ(m->Data().SessionCount, 0);
        EXPECT_FALSE(m->IsNoAds());
        EXPECT_EQ(m->Data().NextTimeToAskRateUs, 5);
        EXPECT_FALSE(log.Lines().empty()) << "the failure is logged";
        // The manager stays usable after the fallback: Init counts from the default 0 to 1 and
        // writes a save that reads back normally.
        m->Init();
        EXPECT_EQ(Stored().SessionCount, 1);
        world.runtime.DestroyImmediate(&m->Owner());
    }
}

// A record that authenticates but holds members of the wrong type keeps
// every member that reads well; the others take their defaults, the file as
// it was is kept aside and one error names the file and the members.
TEST_F(AnalyticsManagerTest, AWronglyTypedMemberTakesItsDefaultAndTheOthersStay) {
    // These members are set away from their defaults, so keeping them can be told apart from
    // resetting the whole record.
    AnalyticsData good;
    good.SessionCount = 50;
    good.IsNoAds = true;
    good.IsRated = true;
    nlohmann::json record = good.ToJson();
    // One member has the wrong JSON type; the other is a string, as dates are, but does not parse
    // as one.
    record["TotalPlaytime"] = "ninety";
    record["RegistrationDay"] = "yesterday";
    world.services->Saves().Save(AnalyticsManager::SaveId, record, true);
    const auto file = world.services->Saves().PathFor(AnalyticsManager::SaveId);
    // Taken before Create, because loading is what sets the file aside.
    const std::string before = ReadText(file);

    engine::LogCapture log;
    Create();
    EXPECT_EQ(manager->Data().SessionCount, 50);
    EXPECT_TRUE(manager->IsNoAds());
    EXPECT_TRUE(manager->IsRated());
    EXPECT_EQ(manager->Data().TotalPlaytime, 0);
    EXPECT_EQ(manager->Data().RegistrationDay, AnalyticsData::MinDateTime());
    // Gathers error lines only, so messages of other levels do not affect the count. Both bad
    // members must share a single error.
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.filename().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("TotalPlaytime"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("RegistrationDay"), std::string::npos) << errors[0];
    // A member that was read well must not be blamed in the message.
    EXPECT_EQ(errors[0].find("SessionCount"), std::string::npos) << errors[0];
    std::vector<std::filesystem::path> asides;
    // The copy lies beside the save, under the save's full file name plus ".corrupt-" and a suffix
    // that is not checked here.
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) asides.push_back(e.path());
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadText(asides[0]), before);
}

// Counters stop at the int range: a stored count at the top, or beyond it,
// never wraps to a negative one; the playtime minute does the same.
TEST_F(AnalyticsManagerTest, CountersSaturateAndOutOfRangeValuesAreClamped) {
    struct Case {
        const char* name;
        // Held as JSON rather than int32_t so that a case can store numbers the counters cannot
        // hold.
        nlohmann::json sessions, playtime;
        int32_t sessionsAfter, playtimeAfter;
    };
    // Values are clamped on loading, then raised by one without passing the maximum. One below the
    // top reaches it; 2^40 and 2^63, the latter too big even for a signed 64-bit integer, start at
    // the top and stay there; -5 and INT32_MIN are raised to 0 and end at 1.
    const Case cases[] = {
        {"at the top", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {"one below", INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX},
        {"beyond the range", int64_t(1) << 40, uint64_t(1) << 63, INT32_MAX, INT32_MAX},
        {"negative", -5, INT32_MIN, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json record = AnalyticsData().ToJson();
        record["SessionCount"] = c.sessions;
        record["TotalPlaytime"] = c.playtime;
        world.services->Saves().Save(AnalyticsManager::SaveId, record, true);
        engine::LogCapture log;
        AnalyticsManager* m = Create();
        m->Init();
        // Init adds the session and this minute adds the playtime, so each counter is raised
        // exactly once.
        world.Advance(60.0);
        EXPECT_EQ(m->Data().SessionCount, c.sessionsAfter);
        EXPECT_EQ(m->Data().TotalPlaytime, c.playtimeAfter);
        EXPECT_EQ(Stored().SessionCount, c.sessionsAfter);
        EXPECT_EQ(Stored().TotalPlaytime, c.playtimeAfter);
        // A number out of range is corrected without an error, unlike a member of the wrong type,
        // which is logged as one.
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        world.runtime.DestroyImmediate(&m->Owner());
    }
}

// Needs no fixture: the conversions are static and use neither a runtime nor a save.
TEST(AnalyticsData, DatesReadBackWhatTheyWrite) {
    using namespace std::chrono;
    const AnalyticsData::DateTime when = sys_days{year{2026} / December / 3} + hours{7} + minutes{5} + seconds{9};
    EXPECT_EQ(AnalyticsData::DateTimeToText(when), "2026-12-03T07:05:09Z");
    EXPECT_EQ(AnalyticsData::DateTimeFromText("2026-12-03T07:05:09Z"), when);
    // The minimum date marks a player not yet registered, so it must survive the trip through
    // text, with its year padded to four digits.
    EXPECT_EQ(AnalyticsData::DateTimeToText(AnalyticsData::MinDateTime()), "0001-01-01T00:00:00Z");
    EXPECT_EQ(AnalyticsData::DateTimeFromText("0001-01-01T00:00:00Z"), AnalyticsData::MinDateTime());
    // Parsing is strict: month 13, 30 February and hour 24 are refused rather than carried over,
    // the closing Z is required, and nothing may follow it.
    for (const char* bad : {"", "2026-13-03T07:05:09Z", "2026-02-30T07:05:09Z", "2026-12-03T24:00:00Z",
                            "2026-12-03T07:05:09", "2026-12-03T07:05:09Zjunk"})
        EXPECT_FALSE(AnalyticsData::DateTimeFromText(bad).has_value()) << bad;
    // The reported form differs from the stored one: day first, and no leading zero on the hour,
    // though minutes and seconds keep theirs.
    EXPECT_EQ(AnalyticsManager::FormatRegistrationDay(when), "03.12.2026 7:05:09");
}

}  // namespace
