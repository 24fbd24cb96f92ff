/*
 * Checks the remote config client end to end: text conversion, defaults, fetching, activation,
 * throttling and the start-up chain, against loopback servers and local files. A fetch over HTTP
 * completes on a worker thread, but its continuation runs only when the test pumps its
 * MainThreadQueue, so tests assert the state both before and after a pump. Fetched values stay
 * aside until ActivateAsync; after that GetValue prefers them, then the defaults, then a static
 * value. LoopbackServer supplies well-formed answers that a test can hold back, and RawServer
 * supplies exact bytes. The dependency outcome set through App is shared between tests, so whoever
 * changes it must put it back.
 */
#include "sdk/remoteconfig/RemoteConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "../SdkTestSupport.h"
#include "LoopbackServer.h"
#include "RawServer.h"
#include "engine/core/Log.h"
#include "sdk/core/App.h"
#include "sdk/remoteconfig/FetchClient.h"

namespace sdk::remoteconfig {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

// The game's six defaults, in the types it hands over.
std::map<std::string, DefaultValue> GameDefaults() {
    // Tests below depend on these exact entries: one expects Keys() to report six, another expects
    // 150 to stay visible until a fetched 120 is activated, and "0.9" marks an untouched value
    // after a failed fetch.
    return {
        {"config_test_string", "0.9"},
        {"ad_interval_interstitial_seconds", int32_t{150}},
        {"ad_delay_for_new_users_interstitial_minutes", int32_t{5}},
        {"ad_is_need_ask_gdpr", false},
        {"first_time_to_ask_rate_us", int32_t{4}},
        {"delta_time_to_ask_rate_us", int32_t{45}},
    };
}

// A clock the test moves by hand; read from the main thread and the worker.
struct ManualClock {
    // Seconds since the system clock's epoch. Time stands still unless a test adds to it, which
    // makes interval checks exact instead of dependent on how long the test took.
    std::atomic<int64_t> seconds{1'800'000'000};
    // The returned function keeps a pointer to this object, so the clock must outlive the
    // RemoteConfig that uses it. Declaring the clock first in the test ensures that.
    std::function<std::chrono::system_clock::time_point()> Function() {
        return [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds.load())); };
    }
};

// Fetches once and waits (bounded) for the continuation; returns the task it saw.
struct FetchOutcome {
    // Holds the finished task only when continued is true; before that it is just a
    // default-constructed Task.
    Task<> task;
    bool continued = false;
};
// The default expiration of 0 ms stops an earlier result from answering from the cache, so a
// repeated call really reaches the source or the throttle.
FetchOutcome FetchAndWait(RemoteConfig& config, MainThreadQueue& queue,
                          std::chrono::milliseconds cacheExpiration = 0ms) {
    FetchOutcome out;
    config.FetchAsync(cacheExpiration).ContinueWithOnMainThread(
        [&](const Task<>& t) {
            out.task = t;
            out.continued = true;
        },
        queue);
    // Pumping is what runs the continuation, so merely sleeping here would never set the flag. If
    // the wait runs out, continued stays false and the caller's assertion reports it.
    test::PumpUntil(queue, [&] { return out.continued; });
    return out;
}

// A status other than Available is still a result, not a fault: the continuation reads it with
// Result() in both rounds.
TEST(DependencyCheckTest, TheOutcomeIsTheSettingAndArrivesOnlyAtThePump) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        App::SetDependencyOutcome(status);
        MainThreadQueue queue;
        std::optional<DependencyStatus> seen;
        App::CheckAndFixDependenciesAsync().ContinueWithOnMainThread([&](const auto& t) { seen = t.Result(); }, queue);
        // Registering the continuation must not run it on the spot, even if the task is already
        // complete.
        EXPECT_FALSE(seen) << DependencyStatusName(status);
        queue.Pump();
        EXPECT_EQ(seen, status) << DependencyStatusName(status);
    }
    // The loop leaves UnavailableMissing set. Without this line a later test in the same process,
    // such as the start-up chain that expects "Available", would see the wrong outcome.
    App::SetDependencyOutcome(DependencyStatus::Available);
    EXPECT_EQ(App::DefaultInstance().Name(), "[DEFAULT]");
}

TEST(DependencyCheckTest, StatusNamesReadBack) {
    EXPECT_EQ(ParseDependencyStatus("available"), DependencyStatus::Available);
    // The plain word maps to the general UnavailableOther, while the specific statuses are read by
    // their enumerator names. Unknown text gives nullopt, so the caller has to choose a fallback.
    EXPECT_EQ(ParseDependencyStatus("unavailable"), DependencyStatus::UnavailableOther);
    EXPECT_EQ(ParseDependencyStatus("UnavailableUpdateRequired"), DependencyStatus::UnavailableUpdateRequired);
    EXPECT_EQ(ParseDependencyStatus("maybe"), std::nullopt);
    EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST(ConfigValueTest, TextConvertsAsTheGameReadsIt) {
    struct Case {
        std::string text;
        int64_t asLong;
        double asDouble;
        bool asBool;
    };
    // Each reading is independent and falls back to 0 or false instead of failing. "2.9" truncates
    // to 2, spaces around a number are skipped, and "150" is not true although it is non-zero.
    // "1e30" does not fit an int64_t and gives 0, not a clamped maximum. INT64_MAX must come back
    // exactly, which rules out a conversion through double, since that would round it up to 2^63.
    const Case cases[] = {
        {"150", 150, 150.0, false},     {"-7", -7, -7.0, false},       {"2.9", 2, 2.9, false},
        {" 12 ", 12, 12.0, false},      {"abc", 0, 0.0, false},        {"", 0, 0.0, false},
        {"1", 1, 1.0, true},            {"true", 0, 0.0, true},        {"TRUE", 0, 0.0, true},
        {"yes", 0, 0.0, true},          {"false", 0, 0.0, false},      {"0", 0, 0.0, false},
        {"1e30", 0, 1e30, false},       {"9223372036854775807", INT64_MAX, 9.223372036854775807e18, false},
    };
    for (const auto& c : cases) {
        const ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.LongValue(), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(v.BooleanValue(), c.asBool) << c.text;
        // Conversion never alters the stored text: " 12 " keeps its spaces although it reads as
        // 12.
        EXPECT_EQ(v.StringValue(), c.text);
    }
}

TEST(RemoteConfigTest, DefaultsAnswerUntilAFetchIsActivatedAndUnknownKeysAreStatic) {
    RemoteConfig config;
    // The returned task is ignored because the defaults can be read as soon as the call returns,
    // with no pump in between.
    config.SetDefaultsAsync(GameDefaults());
    EXPECT_EQ(config.GetValue("ad_interval_interstitial_seconds").LongValue(), 150);
    EXPECT_EQ(config.GetValue("ad_interval_interstitial_seconds").Source(), ValueSource::DefaultValue);
    EXPECT_EQ(config.GetValue("config_test_string").StringValue(), "0.9");
    EXPECT_DOUBLE_EQ(config.GetValue("config_test_string").DoubleValue(), 0.9);
    // Typed defaults are readable as text too: a false bool reads as "false", which BooleanValue()
    // then converts back.
    EXPECT_EQ(config.GetValue("ad_is_need_ask_gdpr").StringValue(), "false");
    EXPECT_FALSE(config.GetValue("ad_is_need_ask_gdpr").BooleanValue());
    EXPECT_EQ(config.GetValue("missing"), ConfigValue("", ValueSource::StaticValue));
    EXPECT_EQ(config.Keys().size(), 6u);

    // Setting defaults replaces the whole map and does not merge, so a caller must pass the full
    // set each time. The double 2.5 becomes "2.5", without padding zeros.
    config.SetDefaultsAsync({{"only", 2.5}});
    EXPECT_EQ(config.GetValue("first_time_to_ask_rate_us").Source(), ValueSource::StaticValue)
        << "new defaults replace the old ones";
    EXPECT_EQ(config.GetValue("only").StringValue(), "2.5");
}

TEST(RemoteConfigTest, OfflineByDefaultAFetchFaultsWithReasonError) {
    RemoteConfig config;
    MainThreadQueue queue;
    bool continued = false;
    // With no source configured there is nothing to hand to a worker, so the task is already
    // faulted when FetchAsync returns. Its continuation still follows the usual rule and waits for
    // the pump.
    Task<> fetch = config.FetchAsync();
    fetch.ContinueWithOnMainThread([&](const Task<>& t) { continued = t.IsFaulted(); }, queue);
    EXPECT_TRUE(fetch.IsFaulted()) << "there is no network to wait for";
    EXPECT_FALSE(continued) << "the continuation still waits for the pump";
    queue.Pump();
    EXPECT_TRUE(continued);
    const auto info = config.Info();
    EXPECT_EQ(info.LastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.LastFetchFailureReason, FetchFailureReason::Error);

    // The environment can supply a source for the default instance, so the check is skipped on a
    // machine where that variable is set.
    if (!std::getenv(ConfigSettings::kSourceEnv)) {
        EXPECT_TRUE(RemoteConfig::DefaultInstance().Settings().Source.empty());
    }
}

TEST(RemoteConfigTest, AFetchIsPendingWhileTheWorkerRunsAndItsValuesWaitForActivation) {
    LoopbackServer server([](httplib::Server& s, LoopbackServer& self) {
        s.Get("/config", [&self](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so the test can see that the request has arrived while its
            // answer is still held back.
            ++self.requests;
            self.Wait();
            res.set_content(R"({"config_test_string":"1.0","ad_interval_interstitial_seconds":120,
                                "ad_is_need_ask_gdpr":true,"ratio":0.25})",
                            "application/json");
        });
    });
    ASSERT_TRUE(server.Running());
    ConfigSettings settings;
    settings.Source = server.Url("/config");
    // Declared after the server and therefore destroyed before it, so a fetch still running is
    // cancelled while the server is alive.
    RemoteConfig config(settings);
    config.SetDefaultsAsync(GameDefaults());
    MainThreadQueue queue;
    queue.Pump();
    const auto mainThread = std::this_thread::get_id();

    bool continued = false;
    bool onMain = false;
    Task<> fetch = config.FetchAsync();
    fetch.ContinueWithOnMainThread(
        [&](const Task<>&) {
            continued = true;
            onMain = std::this_thread::get_id() == mainThread;
        },
        queue);
    // Once the count is 1 the request is inside the handler and blocked at the gate, so the
    // Pending checks that follow do not race with the answer.
    ASSERT_TRUE(test::PumpUntil(queue, [&] { return server.requests == 1; }));
    EXPECT_EQ(config.Info().LastFetchStatus, LastFetchStatus::Pending);
    EXPECT_FALSE(fetch.IsCompleted());
    // A second request while one runs joins it rather than fetching twice.
    Task<> again = config.FetchAsync();

    server.Open();
    // This loop sleeps on purpose and does not pump. Using PumpUntil would run the continuation as
    // well, and the test could no longer show that completion on the worker and the continuation
    // on the main thread are separate events.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!fetch.IsCompleted() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(fetch.IsCompleted());
    EXPECT_FALSE(continued) << "ended on the worker; continued only at a pump";
    queue.Pump();
    EXPECT_TRUE(continued);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    // The joined task ends together with the first one, and the count of 1 below proves that no
    // second request was sent.
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(config.Info().LastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::None);

    // The fetched 120 is already held by the config but stays invisible, so values do not change
    // under running code before it asks for them.
    EXPECT_EQ(config.GetValue("ad_interval_interstitial_seconds").LongValue(), 150) << "not active yet";
    EXPECT_TRUE(config.ActivateAsync().Result());
    EXPECT_EQ(config.GetValue("ad_interval_interstitial_seconds").LongValue(), 120);
    EXPECT_EQ(config.GetValue("ad_interval_interstitial_seconds").Source(), ValueSource::RemoteValue);
    EXPECT_TRUE(config.GetValue("ad_is_need_ask_gdpr").BooleanValue());
    EXPECT_DOUBLE_EQ(config.GetValue("ratio").DoubleValue(), 0.25);
    // The answer does not contain this key. Activation lays the remote values over the defaults,
    // so a key missing from the answer keeps its default of 4.
    EXPECT_EQ(config.GetValue("first_time_to_ask_rate_us").Source(), ValueSource::DefaultValue);
    // Result() tells whether this call made new values active. The fetched set was used up by the
    // first activation, so the second reports false.
    EXPECT_FALSE(config.ActivateAsync().Result()) << "nothing new to activate";
}

TEST(RemoteConfigTest, ABadAnswerFailsTheFetchWithReasonErrorAndKeepsTheValues) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // An answer is taken whole or not at all: it needs status 200 and a JSON object whose keys are
    // non-empty and whose values are neither null nor nested. The last body is 23 + 4096 + 2 =
    // 4121 bytes, well over the limit of 1024 set below, while the others stay under it and fail
    // for their own reason.
    const Case cases[] = {
        {"server error", 500, R"({"config_test_string":"bad"})"},
        {"not found", 404, ""},
        {"redirect", 302, ""},
        {"not JSON", 200, "config_test_string=bad"},
        {"an array", 200, R"(["config_test_string"])"},
        {"a null value", 200, R"({"config_test_string":null})"},
        {"a nested object", 200, R"({"config_test_string":{"v":"bad"}})"},
        {"an empty key", 200, R"({"":"bad"})"},
        {"too large", 200, "{\"config_test_string\":\"" + std::string(4096, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        LoopbackServer server([&](httplib::Server& s, LoopbackServer&) {
            s.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
                res.status = c.status;
                if (c.status == 302) res.set_header("Location", "/elsewhere");
                res.set_content(c.body, "application/json");
            });
        });
        ASSERT_TRUE(server.Running());
        ConfigSettings settings;
        // The query holds a recognisable marker, so the log check at the end can tell whether it
        // leaked into the error message.
        settings.Source = server.Url("/config?key=do-not-log-me");
        settings.MaxBodyBytes = 1024;
        RemoteConfig config(settings);
        config.SetDefaultsAsync(GameDefaults());
        MainThreadQueue queue;
        engine::LogCapture log;
        const auto out = FetchAndWait(config, queue);
        ASSERT_TRUE(out.continued) << c.name;
        EXPECT_TRUE(out.task.IsFaulted()) << c.name;
        EXPECT_EQ(config.Info().LastFetchStatus, LastFetchStatus::Failure) << c.name;
        EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::Error) << c.name;
        // False shows that nothing from the failed answer was kept for a later activation, which
        // the unchanged "0.9" then confirms.
        EXPECT_FALSE(config.ActivateAsync().Result()) << c.name;
        EXPECT_EQ(config.GetValue("config_test_string").StringValue(), "0.9") << c.name;
        EXPECT_TRUE(log.ContainsError("Remote config: fetch from")) << c.name;
        EXPECT_FALSE(log.Contains("do-not-log-me")) << c.name << ": the query may carry a key";
    }
}

TEST(RemoteConfigTest, ASilentServerFailsTheFetchWithinTheTimeOut) {
    LoopbackServer server([](httplib::Server& s, LoopbackServer& self) {
        s.Get("/config", [&self](const httplib::Request&, httplib::Response& res) {
            // The test never opens the gate itself, so the handler is held for up to 5 s or until
            // the server's destructor opens it. The client's 500 ms deadline therefore passes
            // first.
            self.Wait();
            res.set_content("{}", "application/json");
        });
    });
    ASSERT_TRUE(server.Running());
    ConfigSettings settings;
    settings.Source = server.Url("/config");
    settings.FetchTimeout = 500ms;
    RemoteConfig config(settings);
    MainThreadQueue queue;
    engine::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    const auto out = FetchAndWait(config, queue);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(out.continued);
    EXPECT_TRUE(out.task.IsFaulted());
    EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_LT(took, 1500ms);
    // The lower bound shows that the client really waited for its deadline; a refused connection
    // would also fault, but at once. The upper bound leaves room for a slow machine yet stays far
    // below the gate's 5 s.
    EXPECT_GE(took, 400ms);
}

// What a hostile or broken server sends, byte for byte.
using Send = test::RawServer::Send;
using Stopping = std::atomic<bool>;
// Ends after the status line only, so each script adds its own headers and the blank line that
// closes them.
const std::string kOk = "HTTP/1.1 200 OK\r\n";

// A server that never stops sending, or sends a byte at a time, cannot fill
// the game's memory nor hold it: each fetch fails by the bound it met (the
// header bytes or lines, the body bytes, the one deadline of the request),
// and fails as any failed fetch does.
TEST(RemoteConfigTest, AHostileServerFailsTheFetchAtItsBound) {
    struct Case {
        const char* name;
        test::RawServer::Behaviour behaviour;
        const char* reason;  // fragment of the logged failure
        const char* scheme = "http";
    };
    const Case cases[] = {
        {"endless headers",
         [](const Send& send, const Stopping& stop) {
             send(kOk);
             // Each header line is a little over 1000 bytes, so the byte limit is met after few
             // lines. The loop ends when send returns false, which happens once the client has
             // closed the connection.
             for (int i = 0; !stop && send("X-Pad-" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n"); ++i) {
             }
         },
         "bytes of headers"},
        {"endless short header lines",
         [](const Send& send, const Stopping& stop) {
             send(kOk);
             // At six bytes a line the byte total grows slowly, so the limit on the number of
             // lines has to stop this one.
             while (!stop && send("X: 1\r\n")) {
             }
         },
         "header lines"},
        {"one header line without end",
         [](const Send& send, const Stopping& stop) {
             send(kOk + "X-Pad: ");
             // The line never ends, so a limit checked only on complete lines would never apply;
             // the bytes must be counted while the line is still being gathered.
             while (!stop && send(std::string(1000, 'a'))) {
             }
         },
         "bytes of headers"},
        {"slow headers",
         [](const Send& send, const Stopping& stop) {
             // The answer is valid but 72 bytes long, so at 25 ms a byte it needs about 1.8 s
             // against a deadline of 600 ms. Bytes keep arriving, so a time-out that restarted
             // with each read would never fire.
             test::RawServer::Trickle(send, kOk + "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}",
                                      std::chrono::milliseconds(25), stop);
         },
         "time-out"},
        {"huge body by its length",
         [](const Send& send, const Stopping& stop) {
             send(kOk + "Content-Length: 10000000000\r\n\r\n");
             while (!stop && send(std::string(65536, ' '))) {
             }
         },
         "more than 1024 bytes"},
        {"huge body to the end of the stream",
         [](const Send& send, const Stopping& stop) {
             // With neither a length nor chunks the body runs until the connection closes, so the
             // client can learn the size only by counting what it receives.
             send(kOk + "\r\n");
             while (!stop && send(std::string(65536, ' '))) {
             }
         },
         "more than 1024 bytes"},
        {"huge chunked body",
         [](const Send& send, const Stopping& stop) {
             send(kOk + "Transfer-Encoding: chunked\r\n\r\n");
             // Chunk sizes are hexadecimal: 100 means 256 bytes. Four chunks make exactly 1024,
             // which is still allowed, and the fifth goes over. No single chunk is too large, so
             // the limit must apply to the sum.
             while (!stop && send("100\r\n" + std::string(256, ' ') + "\r\n")) {
             }
         },
         "more than 1024 bytes"},
        {"slow body",
         [](const Send& send, const Stopping& stop) {
             send(kOk + "Content-Length: 100\r\n\r\n");
             // The headers arrive at once and only the body is slow: 96 bytes at 25 ms take about
             // 2.4 s. The deadline must therefore cover the body as well as the headers.
             test::RawServer::Trickle(send, "{\"config_test_string\": \"" + std::string(70, 'x') + "\"}",
                                      std::chrono::milliseconds(25), stop);
         },
         "time-out"},
        {"https to a server that speaks plain HTTP",
         [](const Send& send, const Stopping&) { send(kOk + "Content-Length: 2\r\n\r\n{}"); }, "TLS", "https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RawServer server(c.behaviour);
        ASSERT_TRUE(server.Running());
        ConfigSettings settings;
        // Only the last case uses https. The server then receives a TLS greeting instead of a
        // request head, so ReadRequest gives up after its 200 ms and the plain-text reply still
        // arrives inside the 600 ms deadline.
        settings.Source = server.Url(c.scheme);
        settings.FetchTimeout = 600ms;
        settings.MaxBodyBytes = 1024;
        RemoteConfig config(settings);
        config.SetDefaultsAsync(GameDefaults());
        MainThreadQueue queue;
        engine::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        const auto out = FetchAndWait(config, queue);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(out.continued);
        EXPECT_TRUE(out.task.IsFaulted());
        EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::Error);
        EXPECT_FALSE(config.ActivateAsync().Result());
        EXPECT_EQ(config.GetValue("config_test_string").StringValue(), "0.9");
        // The logged reason shows that the intended limit stopped the fetch, not some other
        // failure. On a mismatch the last captured line is printed to show what happened instead.
        EXPECT_TRUE(log.ContainsError(c.reason)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_LT(took, 2000ms) << "the whole request has one deadline";
    }
}

// The framings a well-behaved server may use all read the same body.
TEST(RemoteConfigTest, AnAnswerInAnyFramingIsRead) {
    const std::string body = R"({"config_test_string":"framed"})";
    char rest[16];
    // The second chunk's size in hexadecimal, as chunked framing requires. The body is 31 bytes,
    // the first chunk takes 5, and the remaining 26 are written as "1a".
    std::snprintf(rest, sizeof rest, "%zx", body.size() - 5);
    struct Case {
        const char* name;
        std::string answer;
    };
    // The variations matter: the length header is in lower case because header names ignore case,
    // and the first chunk carries an extension after its size that the reader must skip. The split
    // after five bytes falls inside the key, so the chunks must be joined before parsing.
    const Case cases[] = {
        {"by its length", kOk + "content-length: " + std::to_string(body.size()) + "\r\n\r\n" + body},
        {"to the end of the stream", kOk + "Connection: close\r\n\r\n" + body},
        {"in chunks", kOk + "Transfer-Encoding: chunked\r\n\r\n5;ext=1\r\n" + body.substr(0, 5) + "\r\n" + rest +
                          "\r\n" + body.substr(5) + "\r\n0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sending once and returning makes the server close the connection, and that close is what
        // ends the body in the case without a length.
        test::RawServer server([&](const Send& send, const Stopping&) { send(c.answer); });
        ASSERT_TRUE(server.Running());
        ConfigSettings settings;
        settings.Source = server.Url();
        RemoteConfig config(settings);
        MainThreadQueue queue;
        const auto out = FetchAndWait(config, queue);
        ASSERT_TRUE(out.continued);
        ASSERT_FALSE(out.task.IsFaulted()) << out.task.Error();
        EXPECT_TRUE(config.ActivateAsync().Result());
        EXPECT_EQ(config.GetValue("config_test_string").StringValue(), "framed");
    }
}

// Quitting in the middle of a fetch does not wait for the server, however
// long its deadline: the fetch is cancelled at once.
TEST(RemoteConfigTest, QuittingMidFetchDoesNotWaitForTheServer) {
    // The two scripts catch the client in different states: waiting for a first byte, and in the
    // middle of reading. The second would take about 50 s to send its 1017 bytes, so it cannot
    // finish during the test.
    const test::RawServer::Behaviour behaviours[] = {
        [](const Send&, const Stopping& stop) {
            while (!stop) std::this_thread::sleep_for(5ms);
        },
        [](const Send& send, const Stopping& stop) {
            test::RawServer::Trickle(send, kOk + std::string(1000, 'X'), std::chrono::milliseconds(50), stop);
        },
    };
    for (const auto& behaviour : behaviours) {
        test::RawServer server(behaviour);
        ASSERT_TRUE(server.Running());
        ConfigSettings settings;
        settings.Source = server.Url();
        // Far longer than the test runs, so a quick exit can only come from cancellation and not
        // from the deadline.
        settings.FetchTimeout = 60s;
        // Held by pointer so that the destructor runs at a chosen moment and can be timed on its
        // own.
        auto config = std::make_unique<RemoteConfig>(settings);
        config->FetchAsync(0ms);
        // Gives the worker time to connect and start waiting. The Pending check after it makes
        // sure that the destructor really interrupts a running fetch.
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(config->Info().LastFetchStatus, LastFetchStatus::Pending);
        const auto start = std::chrono::steady_clock::now();
        config.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    }
}

TEST(RemoteConfigTest, AFetchSoonAfterASuccessIsThrottledThenTheCacheAnswers) {
    LoopbackServer server([](httplib::Server& s, LoopbackServer& self) {
        s.Get("/config", [&self](const httplib::Request&, httplib::Response& res) {
            ++self.requests;
            res.set_content(R"({"config_test_string":"remote"})", "application/json");
        });
    });
    ASSERT_TRUE(server.Running());
    ManualClock clock;
    ConfigSettings settings;
    settings.Source = server.Url("/config");
    settings.MinimumFetchInterval = 60s;
    settings.Clock = clock.Function();
    RemoteConfig config(settings);
    MainThreadQueue queue;
    const auto t0 = std::chrono::system_clock::time_point(std::chrono::seconds(clock.seconds.load()));

    // This first success starts the interval that the later steps are measured from.
    ASSERT_TRUE(FetchAndWait(config, queue).task.IsCompletedSuccessfully());
    EXPECT_EQ(config.Info().FetchTime, t0);

    // Ten seconds after a success is inside the 60 s interval, so the fetch is refused without a
    // request and the count stays at 1.
    clock.seconds += 10;
    const auto throttled = FetchAndWait(config, queue);
    EXPECT_TRUE(throttled.task.IsFaulted());
    auto info = config.Info();
    EXPECT_EQ(info.LastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.LastFetchFailureReason, FetchFailureReason::Throttled);
    // The end is counted from the last successful fetch at t0, not from the refused attempt, so
    // repeated attempts do not push it further away.
    EXPECT_EQ(info.ThrottledEndTime, t0 + 60s);
    EXPECT_EQ(server.requests, 1);

    // Past the interval: within the default cache expiration no request is made...
    clock.seconds += 51;
    // The clock is now 10 + 51 = 61 s past t0, so the throttle no longer applies. The result is
    // still younger than the default expiration, so the task succeeds from the cache and the
    // status returns to Success without a request.
    EXPECT_TRUE(FetchAndWait(config, queue, RemoteConfig::kDefaultCacheExpiration).task.IsCompletedSuccessfully());
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(config.Info().LastFetchStatus, LastFetchStatus::Success);
    // ...and with no cache the service is asked again.
    EXPECT_TRUE(FetchAndWait(config, queue, 0ms).task.IsCompletedSuccessfully());
    EXPECT_EQ(server.requests, 2);
}

TEST(RemoteConfigTest, ALocalFileIsASourceToo) {
    test::TempDir dir;
    const auto file = dir.Path() / "remote.json";
    test::WriteFile(file, R"({"delta_time_to_ask_rate_us": 30})");
    for (const std::string& source : {"file://" + file.string(), file.string()}) {
        ConfigSettings settings;
        settings.Source = source;
        RemoteConfig config(settings);
        MainThreadQueue queue;
        ASSERT_TRUE(FetchAndWait(config, queue).task.IsCompletedSuccessfully()) << source;
        // The result is not awaited because activation takes effect within the call, as the read
        // on the next line relies on.
        config.ActivateAsync();
        EXPECT_EQ(config.GetValue("delta_time_to_ask_rate_us").LongValue(), 30) << source;
    }

    // A missing file and a scheme the client does not support end as ordinary faulted fetches with
    // reason Error, so callers need no separate handling for them.
    for (const std::string& source : {(dir.Path() / "missing.json").string(), std::string("ftp://127.0.0.1/x")}) {
        ConfigSettings settings;
        settings.Source = source;
        RemoteConfig config(settings);
        MainThreadQueue queue;
        engine::LogCapture log;
        EXPECT_TRUE(FetchAndWait(config, queue).task.IsFaulted()) << source;
        EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::Error) << source;
    }
}

TEST(RemoteConfigTest, TheStartUpChainMovesOneStepPerPump) {
    // Dependency check -> defaults -> fetch -> activate, each step started from
    // the previous one's continuation, as the game's initializer does.
    test::TempDir dir;
    test::WriteFile(dir.Path() / "remote.json", R"({"first_time_to_ask_rate_us": 9})");
    ConfigSettings settings;
    // A file keeps a server out of this test, which is about the order of the steps only.
    settings.Source = (dir.Path() / "remote.json").string();
    RemoteConfig config(settings);
    MainThreadQueue queue;
    std::vector<std::string> steps;
    App::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [&](const Task<DependencyStatus>& dependency) {
            steps.push_back(std::string(DependencyStatusName(dependency.Result())));
            config.SetDefaultsAsync(GameDefaults()).ContinueWithOnMainThread(
                [&](const Task<>&) {
                    steps.push_back("defaults");
                    // No expiration is passed, yet the source is read, because this config has no
                    // earlier fetch that could answer from the cache.
                    config.FetchAsync().ContinueWithOnMainThread(
                        [&](const Task<>& fetch) {
                            steps.push_back(fetch.IsCompletedSuccessfully() ? "fetched" : "fetch failed");
                            config.ActivateAsync().ContinueWithOnMainThread(
                                [&](const Task<bool>& activated) {
                                    steps.push_back(activated.Result() ? "activated" : "nothing new");
                                },
                                queue);
                        },
                        queue);
                },
                queue);
        },
        queue);
    // The first continuation registers the next one while the pump is running. That one must wait
    // for the following pump, even if its task is already complete, so exactly one step is
    // recorded here.
    queue.Pump();
    EXPECT_EQ(steps, (std::vector<std::string>{"Available"}));
    queue.Pump();
    EXPECT_EQ(steps.size(), 2u);
    // The number of pumps is no longer fixed from here on, since the fetch may finish at some
    // later moment; the test waits for the fourth step instead of counting pumps.
    ASSERT_TRUE(test::PumpUntil(queue, [&] { return steps.size() == 4; }));
    EXPECT_EQ(steps, (std::vector<std::string>{"Available", "defaults", "fetched", "activated"}));
    EXPECT_EQ(config.GetValue("first_time_to_ask_rate_us").LongValue(), 9);
    // The file does not mention this key, so the default set in the second step must survive
    // activation.
    EXPECT_EQ(config.GetValue("delta_time_to_ask_rate_us").LongValue(), 45);
}

TEST(RemoteConfigTest, DescribeCutsWhatMayCarryAKey) {
    // The host and path stay so that a log line still identifies the source. The query and
    // fragment are dropped, the user name and password become ***, and a plain file path passes
    // through unchanged.
    EXPECT_EQ(FetchClient::Describe("https://h.example/c?key=s#f"), "https://h.example/c");
    EXPECT_EQ(FetchClient::Describe("http://user:pw@h.example/c"), "http://***@h.example/c");
    EXPECT_EQ(FetchClient::Describe("/tmp/remote.json"), "/tmp/remote.json");
}

}  // namespace
}  // namespace sdk::remoteconfig
