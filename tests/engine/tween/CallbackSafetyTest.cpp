// Callbacks that create, kill or restart tweens while the manager iterates.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::TweenFixture;

// Inherits the tween helpers, so tests can call ToValue, Frames and Record directly and share the
// recorded calls.
class CallbackSafetyTest : public ::testing::Test, public TweenFixture {};

TEST_F(CallbackSafetyTest, CallbackKillsItsOwnTween) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // A separate fixture for each pass, so the second does not see tweens of the first.
        TweenFixture f;
        Tween self;
        int completions = 0;
        // The callback captures the handle by reference, since it is assigned only after
        // OnComplete has been given the closure.
        self = f.ToValue(1.0f, 0.5f).OnComplete([&] {
            ++completions;
            self.Kill(complete);
        });
        // The first frame completes the tween; the second would reveal a repeated completion.
        f.Frames(2, 0.5f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(self.IsActive());
    }
}

// A timeline callback that kills its own sequence with completion: the rest
// of the timeline and the completion still run, each once, in order.
TEST_F(CallbackSafetyTest, TimelineCallbackCompletesItsOwnSequence) {
    TweenSequence seq;
    float a = 0.0f;
    seq = tweens.Sequence()
              .AppendCallback([&] {
                  calls.push_back("first");
                  seq.Kill(true);
              })
              .Append(ToRecorded(a, 1.0f, 5.0f, "a"))
              .AppendCallback(Record("last"))
              .OnComplete(Record("complete"));
    // One short frame is enough: Kill(true) carries the 5-second step to its end value at once.
    Frames(1, 0.1f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "a", "last", "complete"}));
    EXPECT_FALSE(seq.IsActive());
    Frames(3, 1.0f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(CallbackSafetyTest, CallbackKillsLaterAndEarlierTweensOfTheSameFrame) {
    float early = 0.0f, late = 0.0f;
    Tween earlier = ToRecorded(early, 1.0f, 2.0f, "earlier").SetEase(Ease::Linear);
    Tween later;
    ToValue(1.0f, 0.5f).OnComplete([&] {
        earlier.Kill();
        later.Kill();
    });
    // Created after the killing tween and so updated after it. The order of creation decides which
    // tweens have already moved in a frame.
    later = ToRecorded(late, 1.0f, 2.0f, "later").SetEase(Ease::Linear);
    Frames(1, 0.5f);
    // Linear over 2 seconds, so one 0.5-second frame gives 0.5 / 2 = 0.25.
    EXPECT_FLOAT_EQ(early, 0.25f) << "advanced before the callback ran";
    EXPECT_EQ(late, 0.0f) << "killed before its turn in this update";
    Frames(4, 0.5f);
    EXPECT_TRUE(calls.empty());
}

// Leaving to the menu from inside a callback: everything dies, the caller
// included; tweens created afterwards in that callback survive.
TEST_F(CallbackSafetyTest, CallbackKillsAllAndStartsAfresh) {
    float other = 0.0f, fresh = 0.0f;
    Tween created;
    Tween self = ToValue(1.0f, 0.5f).OnComplete([&] {
        tweens.KillAll();
        created = ToRecorded(fresh, 1.0f, 0.5f, "fresh");
    });
    Tween victim = ToRecorded(other, 1.0f, 2.0f, "victim");
    Frames(1, 0.5f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(created.IsActive());
    EXPECT_EQ(fresh, 0.0f) << "created during the update: first advanced by the next";
    Frames(1, 0.5f);
    EXPECT_EQ(fresh, 1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"fresh"});
}

// Chained timers: each completion starts the next one.
TEST_F(CallbackSafetyTest, CallbacksStartFollowUpTweens) {
    int fired = 0;
    std::function<void()> next = [&] {
        // A timer created during an update first advances in the next one, so each 0.5-second
        // frame fires exactly one link of the chain.
        if (++fired < 5) tweens.Sequence().AppendInterval(0.5f).OnComplete(next);
    };
    tweens.Sequence().AppendInterval(0.5f).OnComplete(next);
    Frames(4, 0.5f);
    EXPECT_EQ(fired, 4);
    // The fifth link raises fired to 5 and starts no successor, so the other three frames have
    // nothing to do.
    Frames(4, 0.5f);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(CallbackSafetyTest, CallbackRestartsItsOwnTween) {
    int completions = 0;
    Tween self;
    self = tweens.Sequence().AppendInterval(1.0f).OnComplete([&] {
        if (++completions < 3) self.Restart();
    });
    // Ten frames make 5 seconds, more than the three 1-second runs need. The third completion does
    // not restart, so the tween ends as usual.
    Frames(10, 0.5f);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(CallbackSafetyTest, CallbackReplacesItsOwnCompletion) {
    Tween self;
    // Without SetAutoKill(false) the finished tween would be gone and Restart below would have
    // nothing to run.
    self = tweens.Sequence().AppendInterval(1.0f).SetAutoKill(false).OnComplete([&] {
        calls.push_back("first");
        // The callback is replaced while it is still running; the new one must wait for the next
        // completion.
        self.OnComplete(Record("second"));
    });
    Frames(2, 0.5f);
    self.Restart();
    Frames(2, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CallbackSafetyTest, KillAllCompletingWhileCallbacksCreateAndKill) {
    float a = 0.0f, b = 0.0f;
    Tween tb;
    ToRecorded(a, 1.0f, 1.0f, "a").OnComplete([&] {
        calls.push_back("a");
        tb.Kill();  // not yet completed by KillAll: dies without completion
        ToValue(7.0f, 1.0f);
    });
    tb = ToRecorded(b, 1.0f, 1.0f, "b");
    // Only "a" is counted: its callback kills tb before KillAll reaches it, so b keeps its value
    // 0.
    EXPECT_EQ(tweens.KillAll(true), 1);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the tween created by the callback survives";
}

TEST_F(CallbackSafetyTest, UpdateFromACallbackIsRefused) {
    LogCapture log;
    int completions = 0;
    ToValue(1.0f, 0.5f).OnComplete([&] {
        ++completions;
        // The nested call would advance the tweens in the middle of the outer pass, so it has to
        // be rejected with an error and change nothing.
        tweens.Update(1.0f, 1.0f);
    });
    Frames(1, 0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.ContainsError("Update called from a tween callback"));
}

// Many tweens killing (with and without completion) and creating one
// another across frames; under the sanitizers this catches use of freed
// tweens. Every callback runs at most once and everything ends.
TEST_F(CallbackSafetyTest, ChurnOfKillsAndCreations) {
    constexpr size_t kMax = 400;
    std::vector<Tween> handles;
    std::vector<int> completions;
    std::function<void(size_t)> spawn = [&](size_t i) {
        // Pushed before the tween is created, so completions[i] exists when the callback runs.
        // Indexing also stays valid when the vector grows.
        completions.push_back(0);
        // Lengths run from 0 to 0.6 seconds, so some sequences have no duration at all.
        const float duration = 0.1f * float(i % 7);
        Tween t = tweens.Sequence().AppendInterval(duration).SetTarget(i % 5 == 0 ? &handles : nullptr)
                      .OnComplete([&, i] {
                          ++completions[i];
                          // A completing kill (even i) runs the other tween's callback inside this
                          // one, which can nest further kills and creations.
                          if (i + 3 < handles.size()) handles[i + 3].Kill(i % 2 == 0);
                          for (int k = 0; k < 2 && handles.size() < kMax; ++k) spawn(handles.size());
                          // Every fiftieth tween kills all those sharing the target: 0 and 100
                          // with completion, 50 and 150 without.
                          if (i % 50 == 0) tweens.KillTarget(&handles, i % 100 == 0);
                      });
        handles.push_back(t);
    };
    for (size_t i = 0; i < 20; ++i) spawn(i);
    // The frame limit ends the test with a failure instead of a hang if some tween never finishes.
    for (int frame = 0; frame < 10000 && tweens.ActiveCount() > 0; ++frame) tweens.Update(0.05f, 0.05f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_EQ(handles.size(), kMax);
    int completed = 0;
    for (size_t i = 0; i < handles.size(); ++i) {
        EXPECT_LE(completions[i], 1) << i;
        EXPECT_FALSE(handles[i].IsActive()) << i;
        completed += completions[i];
    }
    // More than 200 completions are required, so the test cannot pass with most tweens simply
    // killed.
    EXPECT_GT(completed, int(kMax) / 2);
}

}  // namespace
}  // namespace engine
