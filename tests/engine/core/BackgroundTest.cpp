// The application in the background: which pause calls go out as reasons
// come and go, and which clocks run under each set of reasons.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/FrameDriver.h"

using engine::Routine;
using engine::Runtime;
using Reason = engine::Runtime::BackgroundReason;
using test::Journal;
using test::Recorder;

namespace {

class PauseModule : public engine::EngineModule {
public:
    explicit PauseModule(Journal& journal) : _journal(journal) {}
    void OnApplicationPause(Runtime&, bool paused) override { _journal.push_back(paused ? "module.Pause1" : "module.Pause0"); }

private:
    Journal& _journal;
};

TEST(Background, PauseCallsGoOutOnTheFirstReasonAndTheLastOnly) {
    struct Step {
        Reason reason;
        bool present;
        Journal expected;
        bool inBackground;
    };
    const Journal pause = {"c.Pause1", "module.Pause1"};  // components first, then modules
    const Journal resume = {"c.Pause0", "module.Pause0"};
    const std::vector<Step> steps = {
        {Reason::FocusLost, false, {}, false},          // removing an absent reason
        {Reason::FocusLost, true, pause, true},
        {Reason::FocusLost, true, {}, true},            // the same reason again
        {Reason::Minimised, true, {}, true},            // a second reason
        {Reason::FocusLost, false, {}, true},           // one of two goes
        {Reason::Minimised, false, resume, false},      // the last goes
        {Reason::FullScreenAd, true, pause, true},
        {Reason::PageHidden, true, {}, true},
        {Reason::FullScreenAd, false, {}, true},
        {Reason::PageHidden, false, resume, false},
    };
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    rt.AddModule<PauseModule>(j);
    rt.CreateObject("c")->AddComponent<Recorder>(j, "c");
    for (size_t i = 0; i < steps.size(); ++i) {
        j.clear();
        rt.SetBackgroundReason(steps[i].reason, steps[i].present);
        EXPECT_EQ(test::Only(j, {"Pause0", "Pause1"}), steps[i].expected) << "step " << i;
        EXPECT_EQ(rt.InBackground(), steps[i].inBackground) << "step " << i;
        EXPECT_EQ(rt.HasBackgroundReason(steps[i].reason), steps[i].present) << "step " << i;
    }
}

// Counts what a game would see move: fixed steps, a scaled and a realtime
// wait, a routine that waits frame by frame.
class Clocks : public engine::Component {
public:
    int fixedSteps = 0;
    int frameRoutineTicks = 0;
    bool scaledWaitOver = false;
    bool realtimeWaitOver = false;
    float lastDelta = -1.0f, lastUnscaledDelta = -1.0f;

protected:
    void Start() override {
        StartRoutine(CountFrames());
        StartRoutine(Scaled());
        StartRoutine(Realtime());
    }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        lastDelta = Time().DeltaTime();
        lastUnscaledDelta = Time().UnscaledDeltaTime();
    }

private:
    Routine CountFrames() {
        for (;;) {
            co_await engine::WaitFrame{};
            ++frameRoutineTicks;
        }
    }
    Routine Scaled() {
        co_await engine::WaitSeconds(0.25f);
        scaledWaitOver = true;
    }
    Routine Realtime() {
        co_await engine::WaitSecondsRealtime(0.25f);
        realtimeWaitOver = true;
    }
};

TEST(Background, EachReasonStopsTheClocksItShould) {
    struct Case {
        const char* name;
        std::vector<Reason> reasons;
        bool scaledRuns, unscaledRuns, routinesRun;
    };
    const std::vector<Case> cases = {
        {"none", {}, true, true, true},
        {"focus lost", {Reason::FocusLost}, false, false, false},
        {"minimised", {Reason::Minimised}, false, false, false},
        {"page hidden", {Reason::PageHidden}, false, false, false},
        {"full-screen ad", {Reason::FullScreenAd}, false, true, true},
        {"ad and focus lost", {Reason::FullScreenAd, Reason::FocusLost}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        rt.Time().SetTimeScale(0.5f);  // the game's own choice, left alone
        auto* clocks = rt.CreateObject("clocks")->AddComponent<Clocks>();
        rt.Frame(0.01f);  // Start: the routines begin waiting
        const int fixedBefore = clocks->fixedSteps;
        const int ticksBefore = clocks->frameRoutineTicks;
        const double timeBefore = rt.Time().TimeSinceStart();
        const double unscaledBefore = rt.Time().UnscaledTimeSinceStart();
        for (Reason r : c.reasons) rt.SetBackgroundReason(r, true);
        for (int i = 0; i < 10; ++i) rt.Frame(0.1f);

        EXPECT_EQ(clocks->fixedSteps > fixedBefore, c.scaledRuns);
        EXPECT_EQ(rt.Time().TimeSinceStart() > timeBefore, c.scaledRuns);
        EXPECT_EQ(clocks->lastDelta > 0.0f, c.scaledRuns);
        EXPECT_EQ(clocks->scaledWaitOver, c.scaledRuns);
        EXPECT_EQ(rt.Time().UnscaledTimeSinceStart() > unscaledBefore, c.unscaledRuns);
        EXPECT_EQ(clocks->lastUnscaledDelta > 0.0f, c.unscaledRuns);
        EXPECT_EQ(clocks->realtimeWaitOver, c.unscaledRuns);
        EXPECT_EQ(clocks->frameRoutineTicks > ticksBefore, c.routinesRun);
        EXPECT_EQ(rt.Time().TimeScale(), 0.5f);

        // Back in the foreground everything moves again, from where it stood.
        for (Reason r : c.reasons) rt.SetBackgroundReason(r, false);
        for (int i = 0; i < 10; ++i) rt.Frame(0.1f);
        EXPECT_TRUE(clocks->scaledWaitOver);
        EXPECT_TRUE(clocks->realtimeWaitOver);
        EXPECT_GT(clocks->lastDelta, 0.0f);
    }
}

TEST(Background, NoBacklogOfFixedStepsAfterComingBack) {
    // Time spent in the background is not owed afterwards.
    Runtime rt;
    auto* clocks = rt.CreateObject("clocks")->AddComponent<Clocks>();
    rt.Frame(0.0f);
    rt.SetBackgroundReason(Reason::Minimised, true);
    for (int i = 0; i < 100; ++i) rt.Frame(0.1f);
    rt.SetBackgroundReason(Reason::Minimised, false);
    const int before = clocks->fixedSteps;
    rt.Frame(0.02f);
    EXPECT_EQ(clocks->fixedSteps - before, 1);
}

}  // namespace

namespace {

// The window build's loop: what it waits for in the background. The wait is
// a stand-in that returns at once, so nothing here sleeps for long.
TEST(Background, TheWallClockLoopWaitsForEventsOnlyWhileHidden) {
    struct Case {
        const char* name;
        std::vector<Reason> reasons;
        bool waitsForEvents;
    };
    const std::vector<Case> cases = {
        {"foreground", {}, false},
        {"full-screen ad", {Reason::FullScreenAd}, false},
        {"minimised", {Reason::Minimised}, true},
        {"page hidden", {Reason::PageHidden}, true},
        {"minimised and unfocused", {Reason::Minimised, Reason::FocusLost}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        rt.Time().SetVSyncCount(1);  // no frame-rate sleep of its own
        std::vector<double> waits;
        engine::WallClockDriver driver(rt);
        driver.SetEventWait([&](double seconds) {
            waits.push_back(seconds);
            return true;  // an event is there at once
        });
        for (Reason r : c.reasons) rt.SetBackgroundReason(r, true);
        driver.Tick();
        EXPECT_EQ(!waits.empty(), c.waitsForEvents);
        if (!waits.empty()) {
            EXPECT_EQ(waits.size(), 1u) << "an event ends the wait";
            EXPECT_LE(waits[0], engine::WallClockDriver::HiddenFrameSeconds);
        }
        EXPECT_EQ(rt.Time().FrameCount(), 1);
    }
}

}  // namespace
