// The SDK start-up sequence: dependency check, defaults, fetch (from a
// loopback server, offline, throttled, pending), activation and the flag the
// boot routine waits for, with the log lines of each ending.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/analytics/SdkInitializer.h"
#include "sdk/core/App.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "tests/sdk/SdkTestSupport.h"
#include "tests/sdk/remoteconfig/LoopbackServer.h"

namespace {

using Lines = std::vector<std::string>;
using sdk::remoteconfig::ConfigSettings;
using sdk::remoteconfig::RemoteConfig;

// Both values differ from the defaults (90 against 150, "1.0" against "0.9"), so a test can tell
// from a value whether a fetch was activated. Other keys are absent and can only come from the
// defaults.
constexpr const char* kBody = R"({"ad_interval_interstitial_seconds": 90, "config_test_string": "1.0"})";

// Tests hold RemoteConfig and SdkInitializer as locals, so both are destroyed before the queue and
// server, which are members. Continuations run only when a test pumps the queue, which lets it
// look at the state between two stages.
class SdkInitializerTest : public ::testing::Test {
protected:
    // The outcome is static and outlives a test. Setting it here and in TearDown keeps the
    // UnavailableMissing test from deciding the start-up of another one.
    void SetUp() override { sdk::App::SetDependencyOutcome(sdk::DependencyStatus::Available); }
    void TearDown() override { sdk::App::SetDependencyOutcome(sdk::DependencyStatus::Available); }

    ConfigSettings Settings(const std::string& source) {
        ConfigSettings s;
        s.Source = source;
        s.FetchTimeout = std::chrono::milliseconds(2000);
        return s;
    }
    // The info lines logged since `log` started, in order.
    static Lines InfoLines(const engine::LogCapture& log) {
        Lines lines;
        for (const engine::LogLine& l : log.Lines())
            if (l.level == engine::LogLevel::Info) lines.push_back(l.text);
        return lines;
    }
    // The flag is set after failed fetches too, so this waits for the end of the sequence, not for
    // a success.
    bool Settle(const SdkInitializer& init) {
        return sdk::test::PumpUntil(queue, [&] { return init.IsRemoteConfigActivated(); });
    }

    sdk::MainThreadQueue queue;
    sdk::test::LoopbackServer server{[](httplib::Server& s, sdk::test::LoopbackServer& self) {
        s.Get("/config.json", [&self](const httplib::Request&, httplib::Response& res) {
            // Only this route counts, so `requests` says nothing about the held or broken one.
            ++self.requests;
            res.set_content(kBody, "application/json");
        });
        s.Get("/held.json", [&self](const httplib::Request&, httplib::Response& res) {
            // The handler blocks here until a test calls server.Open(), which keeps the client's
            // fetch pending as long as the test needs.
            self.Wait();
            res.set_content(kBody, "application/json");
        });
        s.Get("/broken.json", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    }};
};

TEST_F(SdkInitializerTest, ASuccessfulFetchIsActivatedBeforeTheFlagIsSet) {
    ASSERT_TRUE(server.Running());
    RemoteConfig config(Settings(server.Url("/config.json")));
    engine::LogCapture log;
    SdkInitializer init(config, queue);
    EXPECT_FALSE(init.IsSdkInitialized()) << "the check continues on the main thread";
    queue.Pump();
    EXPECT_TRUE(init.IsSdkInitialized());
    // Waiting for the log line instead of the flag stops the pumping between the two: the line is
    // out, but the flag needs one more Pump. Settle() would run past that gap.
    ASSERT_TRUE(sdk::test::PumpUntil(queue, [&] { return log.Contains("IsRemoteConfigActivated!"); }));
    EXPECT_FALSE(init.IsRemoteConfigActivated()) << "logged before the activation has ended";
    queue.Pump();
    EXPECT_TRUE(init.IsRemoteConfigActivated());
    EXPECT_EQ(InfoLines(log), (Lines{"Fetch completed successfully!", "IsRemoteConfigActivated!"}));
    EXPECT_EQ(config.GetValue("config_test_string").StringValue(), "1.0");
    EXPECT_EQ(config.GetValue("ad_interval_interstitial_seconds").LongValue(), 90);
    EXPECT_EQ(RemoteConfigVariables::IntervalInterstitialSeconds(), 150.0) << "the fetched interval is not used";
    // kBody has no such key, so 45 shows that the defaults stay in place beneath the fetched
    // values.
    EXPECT_EQ(config.GetValue("delta_time_to_ask_rate_us").LongValue(), 45) << "defaults were handed over";
    EXPECT_EQ(server.requests.load(), 1);
}

// Fetches that fail are logged and still settle the flag: the game goes on
// with the defaults.
struct FailureCase {
    const char* name;
    const char* path;  // "" for offline
    Lines lines;
};

class SdkInitializerFailure : public SdkInitializerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SdkInitializerFailure, SettlesWithTheDefaults) {
    const FailureCase& c = GetParam();
    // Offline needs an empty source, so an empty path must not go through server.Url(), which
    // would point at the running server.
    RemoteConfig config(Settings(*c.path ? server.Url(c.path) : std::string()));
    engine::LogCapture log;
    SdkInitializer init(config, queue);
    ASSERT_TRUE(Settle(init));
    EXPECT_TRUE(init.IsSdkInitialized());
    EXPECT_EQ(InfoLines(log), c.lines);
    EXPECT_EQ(config.GetValue("config_test_string").StringValue(), "0.9");
    EXPECT_EQ(config.GetValue("ad_is_need_ask_gdpr").StringValue(), "false");
}

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name. Without
// it a failure would show the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Table, SdkInitializerFailure,
    ::testing::Values(
        FailureCase{"Offline", "",
                    {"Fetch encountered an error.", "Fetch failed for unknown reason", "IsRemoteConfigActivated!"}},
        FailureCase{"ServerError", "/broken.json",
                    {"Fetch encountered an error.", "Fetch failed for unknown reason", "IsRemoteConfigActivated!"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkInitializerTest, AFetchSoonAfterASuccessIsThrottled) {
    RemoteConfig config(Settings(server.Url("/config.json")));
    bool fetched = false;
    // The test makes the first, successful fetch itself, so the initializer's own fetch comes too
    // soon. The log capture starts only afterwards and holds the second fetch's lines alone.
    config.FetchAsync().ContinueWithOnMainThread([&](const sdk::Task<>&) { fetched = true; }, queue);
    ASSERT_TRUE(sdk::test::PumpUntil(queue, [&] { return fetched; }));
    engine::LogCapture log;
    SdkInitializer init(config, queue);
    ASSERT_TRUE(Settle(init));
    const Lines lines = InfoLines(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Fetch encountered an error.");
    // With start position 0, rfind can match only at index 0, so this tests the prefix and leaves
    // the varying time after it open.
    EXPECT_EQ(lines[1].rfind("Fetch throttled until ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "IsRemoteConfigActivated!");
}

TEST_F(SdkInitializerTest, AFetchStillRunningWhenOursEndedIsReportedPending) {
    RemoteConfig config(Settings(""));
    engine::LogCapture log;
    SdkInitializer init(config, queue);
    queue.Pump();  // dependency check -> defaults
    queue.Pump();  // defaults -> fetch (offline: ends at once)
    // Another fetch starts before our continuation runs, and is held.
    config.SetSettings(Settings(server.Url("/held.json")));
    sdk::Task<> held = config.FetchAsync();
    // The offline fetch's continuation runs only now and finds the newest fetch, the held one,
    // unfinished, hence "still pending" instead of "unknown reason". This one Pump also sets the
    // flag.
    queue.Pump();
    EXPECT_TRUE(init.IsRemoteConfigActivated());
    EXPECT_EQ(InfoLines(log),
              (Lines{"Fetch encountered an error.", "Latest Fetch call still pending.", "IsRemoteConfigActivated!"}));
    // The held request is released and waited for, so that it ends while `config` and the server
    // still exist.
    server.Open();
    ASSERT_TRUE(sdk::test::PumpUntil(queue, [&] { return held.IsCompleted(); }));
}

TEST_F(SdkInitializerTest, UnavailableDependenciesStopTheSequenceWithAnError) {
    sdk::App::SetDependencyOutcome(sdk::DependencyStatus::UnavailableMissing);
    RemoteConfig config(Settings(server.Url("/config.json")));
    engine::LogCapture log;
    SdkInitializer init(config, queue);
    // The flag never comes, so there is nothing to wait for. Five pumps are more than the three
    // the offline sequence above takes.
    for (int i = 0; i < 5; ++i) queue.Pump();
    EXPECT_FALSE(init.IsSdkInitialized());
    EXPECT_FALSE(init.IsRemoteConfigActivated());
    EXPECT_TRUE(log.ContainsError("UnavailableMissing"));
    EXPECT_TRUE(InfoLines(log).empty());
    EXPECT_EQ(server.requests.load(), 0);
}

TEST_F(SdkInitializerTest, GoneBeforeItsContinuationsRunNothingHappens) {
    RemoteConfig config(Settings(""));
    engine::LogCapture log;
    { SdkInitializer init(config, queue); }
    // These pumps give the continuation queued by the constructor its chance to run after the
    // initializer is gone. Lines() covers all levels, so an error line would fail the test too.
    for (int i = 0; i < 5; ++i) queue.Pump();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RemoteConfigVariables, DefaultsAsPublished) {
    const auto& d = RemoteConfigVariables::Defaults();
    // The exact count makes an added default fail here, even though no line below names it.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d.at("config_test_string").Text(), "0.9");
    EXPECT_EQ(d.at("ad_interval_interstitial_seconds").Text(), "150");
    EXPECT_EQ(d.at("ad_delay_for_new_users_interstitial_minutes").Text(), "5");
    EXPECT_EQ(d.at("ad_is_need_ask_gdpr").Text(), "false");
    EXPECT_EQ(d.at("first_time_to_ask_rate_us").Text(), "4");
    EXPECT_EQ(d.at("delta_time_to_ask_rate_us").Text(), "45");
}

}  // namespace
