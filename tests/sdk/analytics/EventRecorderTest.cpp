/*
 * Exercises the recorder that turns analytics calls into one JSON line per event and keeps user
 * properties in a separate JSON file. An event goes to the events file, to a bounded list in
 * memory and, if switched on, to stdout. The events file is moved aside when it would outgrow its
 * limit. The tests compare the files with the recorder's own answers, and cover damaged property
 * files, invalid text and a folder that cannot be created.
 */
#include "sdk/analytics/EventRecorder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../SdkTestSupport.h"
#include "engine/core/Log.h"

namespace sdk::analytics {
namespace {

using nlohmann::json;
using test::TempDir;

// Fixed session id and clock, so lines have predictable text and length. The final 123 of the
// milliseconds comes back as .123 in the timestamp.
EventRecorder::Settings InDir(const TempDir& dir) {
    EventRecorder::Settings s;
    s.directory = dir.Path();
    s.sessionId = "session-1";
    s.clock = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1766488485123)); };
    return s;
}

// Parsing throws on a torn or partial line, so simply reading the file this way checks that each
// line is whole.
std::vector<json> EventLines(const std::filesystem::path& file) {
    std::vector<json> out;
    for (const auto& line : test::ReadLines(file)) out.push_back(json::parse(line));
    return out;
}

TEST(EventRecorderTest, EachParameterTypeIsRecordedUnderItsOwnTypeKey) {
    struct Case {
        Parameter parameter;
        json expected;
    };
    const Case cases[] = {
        {Parameter("minutes_total", int32_t{12}), {{"int32", 12}}},
        {Parameter("big", int64_t{5'000'000'000}), {{"int64", 5'000'000'000}}},
        {Parameter("ratio", 1.5), {{"double", 1.5}}},
        {Parameter("whole", 2.0), {{"double", 2.0}}},
        {Parameter("item_id", "Car_Wheel"), {{"string", "Car_Wheel"}}},
        {Parameter("digits", std::string("5")), {{"string", "5"}}},
        {Parameter("nan", std::nan("")), {{"double", nullptr}}},
    };
    TempDir dir;
    EventRecorder recorder(InDir(dir));
    // One event per case, so line i of the file belongs to case i.
    for (const auto& c : cases) recorder.LogEvent("typed", c.parameter);

    const auto lines = EventLines(recorder.EventsFile());
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& name = cases[i].parameter.Name();
        // The JSON library treats 2 and 2.0 as equal, so this comparison cannot tell an integer
        // from a float. The checks below look at the stored number type for that reason. NaN has
        // no JSON form and is expected as null.
        EXPECT_EQ(lines[i]["params"][name], cases[i].expected) << name;
        // An integer must not come back as a float, nor a float as an integer.
        if (cases[i].expected.contains("int32")) {
            EXPECT_TRUE(lines[i]["params"][name]["int32"].is_number_integer());
        }
        if (name == "whole") {
            EXPECT_TRUE(lines[i]["params"][name]["double"].is_number_float());
        }
    }
}

TEST(EventRecorderTest, ALineCarriesTimeSessionNameAndTheListOfParametersInOrder) {
    TempDir dir;
    EventRecorder recorder(InDir(dir));
    recorder.LogEvent("level_loaded");
    recorder.LogEvent("multi", {Parameter("zeta", "1"), Parameter("alpha", "2"), Parameter("mid", "3")});

    // The raw text is kept because a parsed json object sorts its keys, which would hide the order
    // of the parameters.
    const auto raw = test::ReadLines(recorder.EventsFile());
    ASSERT_EQ(raw.size(), 2u);
    const auto plain = json::parse(raw[0]);
    EXPECT_EQ(plain["ts"], "2025-12-23T11:14:45.123Z");
    EXPECT_EQ(plain["session"], "session-1");
    EXPECT_EQ(plain["name"], "level_loaded");
    EXPECT_EQ(plain["params"], json::object());
    // The list keeps its order on the line (not sorted by name).
    EXPECT_NE(raw[1].find(R"("params":{"zeta":{"string":"1"},"alpha":{"string":"2"},"mid":{"string":"3"}})"),
              std::string::npos)
        << raw[1];

    const auto recent = recorder.RecentEvents();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[1].name, "multi");
    EXPECT_EQ(recent[1].parameters.size(), 3u);
    EXPECT_EQ(recent[1].line, raw[1]);
}

TEST(EventRecorderTest, ARandomSessionIdIsSharedByTheRunAndDiffersBetweenRuns) {
    TempDir dir;
    // Built without InDir, which would give both recorders the same fixed id.
    EventRecorder::Settings s;
    s.directory = dir.Path();
    EventRecorder first(s);
    EventRecorder second(s);
    EXPECT_EQ(first.SessionId().size(), 16u);
    EXPECT_NE(first.SessionId(), second.SessionId());
}

TEST(EventRecorderTest, TheLastValueOfEachUserPropertyIsKeptAcrossRuns) {
    TempDir dir;
    {
        EventRecorder recorder(InDir(dir));
        recorder.SetUserProperty("session_count", "1");
        recorder.SetUserProperty("total_playtime", "7");
        recorder.SetUserProperty("session_count", "2");
        // Read while the recorder is still alive, so each change must reach the file at once and
        // not wait for the destructor.
        const auto file = json::parse(test::ReadFile(recorder.UserPropertiesFile()));
        EXPECT_EQ(file["properties"], (json{{"session_count", "2"}, {"total_playtime", "7"}}));
    }
    EventRecorder reopened(InDir(dir));
    EXPECT_EQ(reopened.UserProperty("session_count"), "2");
    EXPECT_EQ(reopened.UserProperty("total_playtime"), "7");
    // A property that was never set is reported as absent, not as an empty string.
    EXPECT_EQ(reopened.UserProperty("reg_day"), std::nullopt);
}

TEST(EventRecorderTest, ABadPropertiesFileIsLoggedMovedAsideAndReplaced) {
    // Broken in different ways: unparsable text, a root that is not an object, properties that are
    // not an object, a value that is not a string, and an empty file.
    const std::string bodies[] = {
        "{ not json",
        "[1, 2, 3]",
        R"({"format":1,"properties":[]})",
        R"({"format":1,"properties":{"session_count":5}})",
        "",
    };
    for (const auto& body : bodies) {
        TempDir dir;
        const auto file = dir.Path() / "analytics" / "user_properties.json";
        // Written before the recorder is built, because the file is loaded during construction and
        // the error is expected right after it.
        test::WriteFile(file, body);
        engine::LogCapture log;
        EventRecorder recorder(InDir(dir));
        EXPECT_TRUE(log.ContainsError("user_properties.json")) << body;
        EXPECT_TRUE(recorder.UserProperties().empty()) << body;

        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("user_properties.json.corrupt-")) {
                ++aside;
                EXPECT_EQ(test::ReadFile(entry.path()), body) << "the bad file is kept as it was";
            }
        // Each body has its own temporary folder, so exactly one copy set aside is expected.
        EXPECT_EQ(aside, 1) << body;
        // The replacement is a valid, empty record, and later changes land in it.
        EXPECT_EQ(json::parse(test::ReadFile(file))["properties"], json::object()) << body;
        recorder.SetUserProperty("days_in_game", "3");
        EXPECT_EQ(json::parse(test::ReadFile(file))["properties"]["days_in_game"], "3") << body;
    }
}

TEST(EventRecorderTest, TheEventsFileRotatesPastItsLimitWithoutLosingOrTearingLines) {
    TempDir dir;
    auto settings = InDir(dir);
    settings.maxEventFileBytes = 300;
    EventRecorder recorder(settings);
    // Each line is 96 bytes: three fit in 300, the fourth rotates.
    for (int i = 0; i < 5; ++i) recorder.LogEvent("tick", Parameter("n", int32_t{i}));

    ASSERT_TRUE(std::filesystem::exists(recorder.RotatedEventsFile()));
    EXPECT_LE(std::filesystem::file_size(recorder.EventsFile()), 300u);
    EXPECT_LE(std::filesystem::file_size(recorder.RotatedEventsFile()), 300u);
    std::vector<int> seen;
    // The rotated file holds the older lines and is read first. The joined sequence then shows any
    // line that was lost, repeated or out of order.
    for (const auto& file : {recorder.RotatedEventsFile(), recorder.EventsFile()})
        for (const auto& line : EventLines(file)) seen.push_back(line["params"]["n"]["int32"].get<int>());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));

    // A later run appends to the current file and keeps rotating from its size.
    EventRecorder later(settings);
    for (int i = 5; i < 9; ++i) later.LogEvent("tick", Parameter("n", int32_t{i}));
    EXPECT_LE(std::filesystem::file_size(later.EventsFile()), 300u);
    const auto newest = EventLines(later.EventsFile());
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back()["params"]["n"]["int32"], 8);
}

TEST(EventRecorderTest, NamelessCallsAreDroppedAndBadTextIsReplacedNotThrown) {
    TempDir dir;
    EventRecorder recorder(InDir(dir));
    engine::LogCapture log;
    recorder.LogEvent("");
    recorder.SetUserProperty("", "x");
    EXPECT_TRUE(log.ContainsError("without a name"));
    EXPECT_TRUE(recorder.RecentEvents().empty());

    // 0xFF is never valid in UTF-8, and 0xC3 must be followed by a continuation byte but meets a
    // space. The JSON library throws on such text by default. The recorder has to write U+FFFD
    // instead, the bytes EF BF BD expected below.
    recorder.LogEvent("click_menu_\xff", Parameter("p", "bad \xc3 text"));
    const auto lines = EventLines(recorder.EventsFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "click_menu_\xEF\xBF\xBD");
}

TEST(EventRecorderTest, EchoPrintsEachEventAndPropertyToStdout) {
    TempDir dir;
    EventRecorder recorder(InDir(dir));
    recorder.LogEvent("quiet");
    recorder.SetEchoToStdout(true);
    ::testing::internal::CaptureStdout();
    recorder.LogEvent("loud", Parameter("n", int32_t{1}));
    recorder.SetUserProperty("session_count", "4");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("quiet"), std::string::npos);
    // An echoed event is its JSON line behind a prefix, while a property change has a shorter form
    // of its own with just a name and a value.
    EXPECT_NE(out.find(R"([analytics] {"ts":)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("name":"loud","params":{"n":{"int32":1}})"), std::string::npos) << out;
    EXPECT_NE(out.find(R"({"user_property":"session_count","value":"4"})"), std::string::npos) << out;
}

TEST(EventRecorderTest, WithoutADirectoryOrWithAnUnwritableOneEventsStayInMemory) {
    // Default settings name no directory, so the path of the events file is empty and the event is
    // kept in memory alone.
    EventRecorder memoryOnly(EventRecorder::Settings{});
    memoryOnly.LogEvent("a");
    EXPECT_TRUE(memoryOnly.EventsFile().empty());
    EXPECT_EQ(memoryOnly.RecentEvents().size(), 1u);

    TempDir dir;
    // A plain file takes the name of the folder that the recorder needs, so creating that folder
    // fails.
    test::WriteFile(dir.Path() / "analytics", "a file where the folder should be");
    engine::LogCapture log;
    EventRecorder blocked(InDir(dir));
    blocked.LogEvent("b");
    blocked.LogEvent("c");
    EXPECT_EQ(blocked.RecentEvents().size(), 2u);
    EXPECT_EQ(log.Lines().size(), 1u) << "the failure is reported once, not per event";
}

TEST(EventRecorderTest, RecentEventsAreBoundedNewestLast) {
    EventRecorder::Settings s;
    s.recentCapacity = 3;
    EventRecorder recorder(s);
    // With room for three, e3 pushes out e0 and e4 pushes out e1, leaving e2 to e4 with the oldest
    // in front.
    for (int i = 0; i < 5; ++i) recorder.LogEvent("e" + std::to_string(i));
    const auto recent = recorder.RecentEvents();
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.front().name, "e2");
    EXPECT_EQ(recent.back().name, "e4");
}

}  // namespace
}  // namespace sdk::analytics
