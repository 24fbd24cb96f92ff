/*
 * Tests coroutines run by components: when they start, what wakes them, and what ends them.
 * Waiter's routines append a line to its log at each stage, and the tests step the Runtime by
 * fixed frame lengths and compare that log or the runtime's routine count. StartRoutine runs a
 * routine up to its first wait at once; after that it moves on only during frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using engine::Routine;
using engine::Runtime;
using engine::SceneObject;

namespace {

// Routines as member functions, as game code writes them.
class Waiter : public engine::Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine Seconds(float s) {
        log.push_back("begin");
        co_await engine::WaitSeconds(s);
        log.push_back("scaled@" + std::to_string(Time().FrameCount()));
    }
    Routine Realtime(float s) {
        co_await engine::WaitSecondsRealtime(s);
        log.push_back("real@" + std::to_string(Time().FrameCount()));
    }
    Routine Until() {
        co_await engine::WaitUntil([this] { return flag; });
        log.push_back("until");
        co_await engine::WaitWhile([this] { return flag; });
        log.push_back("while");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame" + std::to_string(i));
            co_await engine::WaitFrame{};
        }
        log.push_back("frames done");
    }
    Routine Outer() {
        log.push_back("outer begin");
        co_await Frames(2);
        log.push_back("outer end");
    }
    Routine Throws() {
        co_await engine::WaitFrame{};
        throw std::runtime_error("boom");
    }
    // Takes a pointer because the handle does not exist until StartRoutine returns. It is read
    // after the first wait, so the caller has stored the handle by then, and that variable must
    // still be alive in the next frame.
    Routine StopsItself(engine::RoutineHandle* self) {
        co_await engine::WaitFrame{};
        StopRoutine(*self);
        log.push_back("after stop");  // still runs: the stop takes effect at the suspension
        co_await engine::WaitFrame{};
        log.push_back("never");
    }
};

// Member order matters: the initialisers run from top to bottom, so the runtime must come before
// the object made from it, and the object before its component.
struct Fixture {
    Runtime rt;
    SceneObject* o = rt.CreateObject("o");
    Waiter* w = o->AddComponent<Waiter>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }
};

}  // namespace

TEST(Routine, FirstSegmentRunsAtOnceAndWaitSecondsCountsScaledTime) {
    Fixture f;
    f.w->StartRoutine(f.w->Seconds(0.25f));
    EXPECT_EQ(f.w->log, (std::vector<std::string>{"begin"}));
    f.Frames(2);  // t = 0.2
    EXPECT_EQ(f.w->log.size(), 1u);
    f.Frames(1);  // t = 0.3 >= 0.25
    EXPECT_EQ(f.w->log.back(), "scaled@3");
}

TEST(Routine, TimeScaleZeroFreezesScaledWaitsOnly) {
    Fixture f;
    f.rt.Time().SetTimeScale(0.0f);
    f.w->StartRoutine(f.w->Seconds(0.15f));
    f.w->StartRoutine(f.w->Realtime(0.15f));
    f.Frames(5);
    // With 0.1 s frames, real time passes 0.15 s in frame 2, while scaled time has not moved. At
    // scale 1 it reaches 0.1 in frame 6 and 0.2 in frame 7, which gives "scaled@7" below.
    EXPECT_EQ(f.w->log, (std::vector<std::string>{"begin", "real@2"}));
    f.rt.Time().SetTimeScale(1.0f);
    f.Frames(2);
    EXPECT_EQ(f.w->log.back(), "scaled@7");
}

TEST(Routine, ConditionsAreTestedFromTheNextFrame) {
    Fixture f;
    // The condition already holds when the routine starts, which shows that even a fulfilled
    // WaitUntil costs a frame.
    f.w->flag = true;
    f.w->StartRoutine(f.w->Until());
    EXPECT_TRUE(f.w->log.empty()) << "WaitUntil does not finish inside StartRoutine";
    f.Frames(1);
    EXPECT_EQ(f.w->log, (std::vector<std::string>{"until"}));
    f.Frames(3);
    // The flag is still true, so WaitWhile holds the routine through all three frames.
    EXPECT_EQ(f.w->log.size(), 1u);
    f.w->flag = false;
    f.Frames(1);
    EXPECT_EQ(f.w->log.back(), "while");
}

TEST(Routine, NestedRoutineRunsToItsEnd) {
    Fixture f;
    f.w->StartRoutine(f.w->Outer());
    f.Frames(4);
    // "outer end" comes after "frames done": awaiting a routine holds the outer one until the
    // inner one has finished.
    EXPECT_EQ(f.w->log, (std::vector<std::string>{"outer begin", "frame0", "frame1", "frames done", "outer end"}));
}

TEST(Routine, StopsOnDeactivationAndDestructionButNotOnDisable) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"component disabled", [](Fixture& f) { f.w->SetEnabled(false); }, true},
        {"object deactivated", [](Fixture& f) { f.o->SetActive(false); }, false},
        {"parent deactivated",
         [](Fixture& f) {
             SceneObject* p = f.rt.CreateObject("p");
             f.o->SetParent(p);
             p->SetActive(false);
         },
         false},
        {"object destroyed", [](Fixture& f) { f.rt.Destroy(f.o); }, false},
        {"StopAllRoutines", [](Fixture& f) { f.w->StopAllRoutines(); }, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each row, since the actions leave the object deactivated, reparented
        // or destroyed.
        Fixture f;
        f.w->StartRoutine(f.w->Frames(100));
        f.Frames(2);
        c.act(f);
        f.Frames(2);
        // Disabling the component is the one case here that leaves the routine running.
        EXPECT_EQ(f.rt.RoutineCount(), c.keepsRunning ? 1u : 0u) << c.what;
        // In the destroyed case f.o points to an object that is gone, so the object count has to
        // be tested before f.o is read. Only the parent case has a parent to switch back on.
        if (!c.keepsRunning && c.act) {
            // Reactivating does not resume a stopped routine.
            if (f.rt.ObjectCount() > 0 && f.o->Parent()) f.o->Parent()->SetActive(true);
            f.Frames(1);
            EXPECT_EQ(f.rt.RoutineCount(), 0u) << c.what;
        }
    }
}

TEST(Routine, StartOnInactiveObjectFailsWithAnError) {
    Fixture f;
    f.o->SetActive(false);
    // The capture must exist before the call, because the error is logged inside StartRoutine.
    engine::LogCapture log;
    EXPECT_FALSE(f.w->StartRoutine(f.w->Frames(3)));
    EXPECT_TRUE(log.ContainsError("inactive"));
}

TEST(Routine, StopRoutineFromInsideAndExceptionsEndOnlyThatRoutine) {
    Fixture f;
    engine::RoutineHandle h;
    // StopsItself suspends before it reads the handle, so passing &h while h is still empty works:
    // the assignment is done before the next frame.
    h = f.w->StartRoutine(f.w->StopsItself(&h));
    engine::LogCapture log;
    f.w->StartRoutine(f.w->Throws());
    f.w->StartRoutine(f.w->Frames(10));
    f.Frames(3);
    EXPECT_TRUE(log.ContainsError("boom"));
    EXPECT_EQ(std::count(f.w->log.begin(), f.w->log.end(), "after stop"), 1);
    EXPECT_EQ(std::count(f.w->log.begin(), f.w->log.end(), "never"), 0);
    // After three frames only Frames(10) is left; one routine stopped itself and the exception
    // ended another without disturbing the rest.
    EXPECT_EQ(f.rt.RoutineCount(), 1u);
}
