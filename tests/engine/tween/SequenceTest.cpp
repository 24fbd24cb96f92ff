// Sequences: timeline placement, intervals, callbacks, timers, restart, kill.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::TweenFixture;

class SequenceTest : public ::testing::Test, public TweenFixture {
protected:
    Tween Linear(float& v, float end, float duration) {
        return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
};

// The game's timer: an interval and a completion callback, kept so that it
// can be killed without its callback.
TEST_F(SequenceTest, TimerCallsBackAfterItsIntervalOrNeverWhenKilled) {
    TweenSequence timer = tweens.Sequence().AppendInterval(3.0f).OnComplete(Record("timer"));
    EXPECT_FLOAT_EQ(timer.Duration(), 3.0f);
    Frames(11, 0.25f);
    EXPECT_TRUE(calls.empty());
    Frames(1, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"timer"});
    EXPECT_FALSE(timer.IsActive());

    TweenSequence killed = tweens.Sequence().AppendInterval(3.0f).OnComplete(Record("killed"));
    Frames(4, 0.25f);
    killed.Kill();
    Frames(20, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"timer"});
}

// Placement on the timeline: Append at the end, Join with the last added,
// Insert at a time, intervals appended and prepended, callbacks at the end.
TEST_F(SequenceTest, EntriesStartWhereTheTimelinePutsThem) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    TweenSequence seq = tweens.Sequence()
                            .Append(Linear(a, 1.0f, 1.0f))         // 0 .. 1
                            .AppendInterval(0.5f)                 // 1 .. 1.5
                            .Append(Linear(b, 1.0f, 1.0f))         // 1.5 .. 2.5
                            .Join(Linear(c, 1.0f, 0.5f))           // 1.5 .. 2
                            .AppendCallback(Record("callback"))   // 2.5
                            .Insert(0.25f, Linear(d, 1.0f, 0.5f))  // 0.25 .. 0.75
                            .PrependInterval(1.0f)                // everything 1 s later
                            .OnComplete(Record("complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 3.5f);
    struct Sample {
        float time;
        float a, b, c, d;
        size_t calls;
    };
    const Sample samples[] = {
        {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0},  {1.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0},
        {2.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0},  {3.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0},
        {3.25f, 1.0f, 0.75f, 1.0f, 1.0f, 0}, {3.5f, 1.0f, 1.0f, 1.0f, 1.0f, 2},
    };
    float now = 0.0f;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.time);
        tweens.Update(s.time - now, s.time - now);
        now = s.time;
        EXPECT_FLOAT_EQ(a, s.a);
        EXPECT_FLOAT_EQ(b, s.b);
        EXPECT_FLOAT_EQ(c, s.c);
        EXPECT_FLOAT_EQ(d, s.d);
        EXPECT_EQ(calls.size(), s.calls);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

// One long frame runs the whole timeline in time order, each tween reading
// its start value when the timeline reaches it.
TEST_F(SequenceTest, OneLongFrameRunsEverythingInTimelineOrder) {
    tweens.Sequence()
        .Append(ToRecorded(value, 10.0f, 1.0f, "to 10"))
        .InsertCallback(0.5f, [this] { calls.push_back("at 0.5 value " + std::to_string(int(value))); })
        .Append(ToRecorded(value, 20.0f, 1.0f, "to 20").SetEase(Ease::Linear))
        .AppendCallback(Record("end of timeline"))
        .OnComplete(Record("complete"));
    tweens.Update(0.25f, 0.25f);
    tweens.Update(10.0f, 10.0f);
    EXPECT_EQ(value, 20.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0.5 value 7", "to 10", "to 20", "end of timeline", "complete"}));
}

TEST_F(SequenceTest, SecondTweenOnAValueStartsWhereTheFirstEnded) {
    tweens.Sequence().Append(Linear(value, 10.0f, 1.0f)).Append(Linear(value, 20.0f, 1.0f));
    Frames(3, 0.5f);
    EXPECT_FLOAT_EQ(value, 15.0f);
}

// The lock message's timer: a prepended interval, kept after completion and
// restarted on every new message; Restart includes the interval.
TEST_F(SequenceTest, RestartWaitsTheWholeIntervalAgain) {
    TweenSequence timer =
        tweens.Sequence().PrependInterval(3.0f).SetAutoKill(false).OnComplete(Record("fade out"));
    Frames(12, 0.25f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(timer.IsActive());

    timer.Restart();
    Frames(8, 0.25f);  // 2 s in
    timer.Restart();   // a new message: 3 s again from here
    Frames(11, 0.25f);
    EXPECT_EQ(calls.size(), 1u);
    Frames(1, 0.25f);
    EXPECT_EQ(calls.size(), 2u);
}

// Two tweens of one value in a row: restarting puts back the value the
// first one started from, not the one the second started from.
TEST_F(SequenceTest, RestartPutsTweenedValuesBackAndRunsCallbacksAgain) {
    float a = 1.0f;
    TweenSequence seq = tweens.Sequence()
                            .Append(Linear(a, 3.0f, 1.0f))
                            .AppendCallback(Record("callback"))
                            .Append(Linear(a, 5.0f, 1.0f))
                            .SetAutoKill(false);
    Frames(4, 0.5f);
    EXPECT_EQ(a, 5.0f);
    seq.Restart();
    EXPECT_EQ(a, 1.0f);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(a, 2.0f);
    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(a, 4.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "callback"}));
}

// Kill(true) completes as if the remaining time passed at once.
TEST_F(SequenceTest, KillCompletingRunsTheRestOfTheTimelineInOrder) {
    float a = 0.0f, b = 0.0f;
    TweenSequence seq = tweens.Sequence()
                            .AppendCallback(Record("start"))
                            .Append(ToRecorded(a, 1.0f, 1.0f, "a"))
                            .AppendCallback(Record("middle"))
                            .Append(ToRecorded(b, 2.0f, 1.0f, "b"))
                            .OnComplete(Record("complete"));
    Frames(1, 0.5f);
    seq.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "a", "middle", "b", "complete"}));
    seq.Kill(true);
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(SequenceTest, UnscaledSequenceRunsWhileTheGameIsPaused) {
    tweens.Sequence().AppendInterval(3.0f).SetUpdate(true).OnComplete(Record("countdown"));
    tweens.Sequence().AppendInterval(3.0f).OnComplete(Record("scaled"));
    for (int i = 0; i < 3; ++i) tweens.Update(0.0f, 1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"countdown"});
}

TEST_F(SequenceTest, DelayAndNestedSequences) {
    float a = 0.0f;
    TweenSequence inner = tweens.Sequence().AppendInterval(1.0f).Append(Linear(a, 1.0f, 1.0f));
    tweens.Sequence().Append(inner).AppendCallback(Record("after inner")).SetDelay(1.0f);
    EXPECT_FALSE(inner.IsActive()) << "the inner sequence belongs to the outer one";
    Frames(5, 0.5f);  // 2.5 s: 1 delay + 1 interval + half the tween
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_TRUE(calls.empty());
    Frames(1, 0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"after inner"});
}

TEST_F(SequenceTest, RefusesAdditionsThatCannotWork) {
    LogCapture log;
    TweenSequence seq = tweens.Sequence().AppendInterval(1.0f);
    Tween running = ToValue(1.0f, 1.0f);
    Frames(1, 0.1f);
    seq.Append(running);
    EXPECT_TRUE(log.ContainsError("already runs"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);

    TweenSequence fresh = tweens.Sequence();
    fresh.Append(running);
    EXPECT_TRUE(log.ContainsError("already running"));
    fresh.Append(Tween{});
    EXPECT_TRUE(log.ContainsError("dead tween"));
    fresh.Append(fresh);
    EXPECT_TRUE(log.ContainsError("itself"));
    fresh.AppendInterval(-1.0f);
    EXPECT_TRUE(log.ContainsError("negative interval"));
    EXPECT_EQ(fresh.Duration(), 0.0f);
    EXPECT_TRUE(running.IsActive()) << "a refused tween runs on by itself";
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
    tweens.Sequence().OnComplete(Record("empty"));
    Frames(1, 0.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"empty"});
}

}  // namespace
}  // namespace engine
