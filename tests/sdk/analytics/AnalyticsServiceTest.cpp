/*
 * Checks the static analytics service, which accepts calls at any time and passes them to a
 * recorder that exists once Start has run. Events logged earlier are queued and written at Start,
 * and from then on each call goes to the recorder and to the listener. The tests read the
 * recorder's file back to see what was really sent.
 */
#include "sdk/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../SdkTestSupport.h"

namespace sdk::analytics {
namespace {

using nlohmann::json;

class AnalyticsServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The service is static, so a recorder, listener or echo switch left behind would reach
        // the next test. The listener may also hold references to locals of a finished test.
        AnalyticsService::Stop();
        AnalyticsService::SetListener({});
        AnalyticsService::SetEchoToStdout(false);
    }
    test::TempDir dir;
    EventRecorder::Settings Settings() const {
        EventRecorder::Settings s;
        s.directory = dir.Path();
        return s;
    }
};

TEST_F(AnalyticsServiceTest, EachOverloadSendsItsOwnParameterType) {
    AnalyticsService::Start(Settings());
    AnalyticsService::LogEvent("e", "p", int32_t{5});
    AnalyticsService::LogEvent("e", "p", int64_t{5});
    AnalyticsService::LogEvent("e", "p", 5.0);
    AnalyticsService::LogEvent("e", "p", "5");
    AnalyticsService::LogEvent("e", "p", std::string("MainDoorKey"));
    // Each parameter is stored as an object with one key, the type name, so that key tells which
    // overload ran.
    std::vector<std::string> types;
    for (const auto& line : test::ReadLines(AnalyticsService::Recorder()->EventsFile()))
        types.push_back(json::parse(line)["params"]["p"].begin().key());
    EXPECT_EQ(types, (std::vector<std::string>{"int32", "int64", "double", "string", "string"}));
}

TEST_F(AnalyticsServiceTest, CallsBeforeStartAreRecordedWhenItStarts) {
    AnalyticsService::LogEvent("early", "minutes_total", int32_t{3});
    AnalyticsService::SetUserProperty("session_count", "1");
    // The second value replaces the first while both are still waiting for Start.
    AnalyticsService::SetUserProperty("session_count", "2");
    EXPECT_FALSE(AnalyticsService::IsStarted());

    AnalyticsService::Start(Settings());
    const auto lines = test::ReadLines(AnalyticsService::Recorder()->EventsFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(json::parse(lines[0])["params"]["minutes_total"]["int32"], 3);
    EXPECT_EQ(AnalyticsService::Recorder()->UserProperty("session_count"), "2");
}

TEST_F(AnalyticsServiceTest, TheListenerSeesQueuedAndLiveEventsAndMayLogMore) {
    std::vector<std::string> seen;
    AnalyticsService::SetListener([&](const RecordedEvent& e) {
        seen.push_back(e.name);
        // Answering one name only keeps the listener from calling itself without end.
        if (e.name == "live") AnalyticsService::LogEvent("from_listener");
    });
    AnalyticsService::LogEvent("queued");
    AnalyticsService::Start(Settings());
    AnalyticsService::LogEvent("live");
    EXPECT_EQ(seen, (std::vector<std::string>{"queued", "live", "from_listener"}));
}

TEST_F(AnalyticsServiceTest, TheEchoSwitchSurvivesARestart) {
    // Set before a recorder exists, so the service must hold the switch itself and apply it at
    // Start.
    AnalyticsService::SetEchoToStdout(true);
    AnalyticsService::Start(Settings());
    EXPECT_TRUE(AnalyticsService::Recorder()->EchoToStdout());
    ::testing::internal::CaptureStdout();
    AnalyticsService::LogEvent("main_menu");
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("\"main_menu\""), std::string::npos);
}

}  // namespace
}  // namespace sdk::analytics
