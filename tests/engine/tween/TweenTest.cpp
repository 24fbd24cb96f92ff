// Single tweens: timing, ease, kill, restart, time modes, handles.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::TweenFixture;

class TweenTest : public ::testing::Test, public TweenFixture {};

TEST_F(TweenTest, RunsToItsEndAndCallsBackOnceTheValueIsThere) {
    float seenInCallback = -1.0f;
    int completions = 0;
    Tween t = ToValue(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        seenInCallback = value;
        ++completions;
    });
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float e : expected) {
        tweens.Update(0.25f, 0.25f);
        EXPECT_FLOAT_EQ(value, e);
    }
    EXPECT_EQ(seenInCallback, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    Frames(3, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, UsesTheDefaultEaseWhenNoneIsSet) {
    ToValue(1.0f, 1.0f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, EaseValue(DefaultEase, 0.5f));
    EXPECT_FLOAT_EQ(value, 0.75f);
}

// The start value is whatever the value is when the tween starts, not when
// it was created: after its delay, or at its first update.
TEST_F(TweenTest, ReadsItsStartValueWhenItStarts) {
    ToValue(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    value = 2.0f;
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(value, 2.0f) << "untouched during the delay";
    value = 6.0f;
    tweens.Update(0.25f, 0.25f);  // delay over: starts from 6
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    struct Case {
        bool complete;
        float valueAfter;
        int completions;
    };
    const Case cases[] = {{false, 5.0f, 0}, {true, 10.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete ? "kill completing" : "kill");
        TweenFixture f;
        int completions = 0;
        Tween t = f.ToValue(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        f.tweens.Update(0.5f, 0.5f);
        t.Kill(c.complete);
        EXPECT_FLOAT_EQ(f.value, c.valueAfter);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(t.IsActive());
        f.Frames(4, 0.25f);
        EXPECT_FLOAT_EQ(f.value, c.valueAfter) << "a killed tween writes nothing more";
        EXPECT_EQ(completions, c.completions);
        t.Kill(true);
        EXPECT_EQ(completions, c.completions) << "killing a dead tween does nothing";
    }
}

// Kill(true) on a tween still in its delay jumps to the end all the same.
TEST_F(TweenTest, KillCompletingBeforeTheStartStillReachesTheEnd) {
    Tween t = ToValue(3.0f, 1.0f).SetDelay(5.0f).OnComplete(Record("done"));
    t.Kill(true);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
}

TEST_F(TweenTest, DeadHandlesAreHarmless) {
    Tween finished = ToValue(1.0f, 0.1f).OnComplete(Record("finished"));
    Frames(1, 0.2f);
    Tween none;
    for (Tween* h : {&finished, &none}) {
        EXPECT_FALSE(h->IsActive());
        EXPECT_FALSE(h->IsPlaying());
        EXPECT_FALSE(h->IsComplete());
        EXPECT_EQ(h->Duration(), 0.0f);
        EXPECT_EQ(h->Target(), nullptr);
        h->SetEase(Ease::Linear).SetDelay(1.0f).SetUpdate(true).SetAutoKill(false).OnComplete(Record("late"));
        h->Pause().Play();
        h->Restart();
        h->Kill(true);
    }
    Frames(3, 0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"finished"});
    EXPECT_EQ(value, 1.0f);
    // A slot freed by a dead tween is reused; the old handle must not reach the new tween.
    Tween fresh = ToValue(2.0f, 1.0f);
    finished.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(finished == fresh);
}

TEST_F(TweenTest, HandleOutlivingItsManagerIsHarmless) {
    Tween t;
    {
        TweenManager local;
        t = local.To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    t.Restart();
}

// With auto-kill off a finished tween stays for Restart(), which goes back to
// the start value and waits its delay again.
TEST_F(TweenTest, RestartReplaysFromTheBeginningIncludingTheDelay) {
    value = 1.0f;
    Tween t = ToValue(3.0f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f).SetAutoKill(false).OnComplete(Record("done"));
    Frames(8, 0.25f);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());

    t.Restart();
    EXPECT_EQ(value, 1.0f) << "back at the start value";
    EXPECT_TRUE(t.IsPlaying());
    Frames(4, 0.25f);
    EXPECT_EQ(value, 1.0f) << "waiting its delay again";
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.0f);
    Frames(2, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "done"}));
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RestartWhileRunningStartsOver) {
    Tween t = ToValue(4.0f, 1.0f).SetEase(Ease::Linear);
    Frames(3, 0.25f);
    t.Restart();
    EXPECT_EQ(value, 0.0f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsActive());
}

// Time scale 0 gives a scaled delta of 0: scaled tweens stand still,
// unscaled ones go on.
TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroUnscaledOnesGoOn) {
    float scaled = 0.0f, unscaled = 0.0f;
    ToRecorded(scaled, 1.0f, 1.0f, "scaled").SetEase(Ease::Linear);
    ToRecorded(unscaled, 1.0f, 1.0f, "unscaled").SetEase(Ease::Linear).SetUpdate(true);
    for (int i = 0; i < 2; ++i) tweens.Update(0.0f, 0.25f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    for (int i = 0; i < 2; ++i) tweens.Update(0.0f, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"unscaled"});
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = ToValue(1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

// Tweens advance in creation order: on one value the later one wins, and
// completions in one frame come in creation order.
TEST_F(TweenTest, TweensAdvanceInCreationOrder) {
    ToValue(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete(Record("first"));
    ToValue(20.0f, 1.0f).SetEase(Ease::Linear).OnComplete(Record("second"));
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(value, 12.5f) << "the second started from the 5 the first had just written";
    Frames(1, 0.5f);
    EXPECT_EQ(value, 20.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTest, ZeroAndNegativeDurationsFinishOnTheFirstUpdate) {
    LogCapture log;
    float a = 0.0f, b = 0.0f;
    ToRecorded(a, 4.0f, 0.0f, "zero");
    ToRecorded(b, 5.0f, -1.0f, "negative");
    EXPECT_TRUE(log.ContainsError("negative duration"));
    tweens.Update(0.01f, 0.01f);
    EXPECT_EQ(a, 4.0f);
    EXPECT_EQ(b, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"zero", "negative"}));
}

// Float frame times do not add up exactly; a 3 s tween driven at 60 frames
// per second ends on frame 180, neither before nor one frame late.
TEST_F(TweenTest, EndsOnTheFrameItsTimeIsUp) {
    Tween t = ToValue(1.0f, 3.0f).OnComplete(Record("done"));
    Frames(179, 1.0f / 60.0f);
    EXPECT_TRUE(calls.empty());
    Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TweenTest, KillTargetKillsItsTweensAndTheSequencesHoldingThem) {
    int door = 0, panel = 0;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    ToRecorded(a, 1.0f, 1.0f, "a").SetTarget(&door);
    ToRecorded(b, 1.0f, 1.0f, "b").SetTarget(&panel);
    Tween inner = ToRecorded(c, 1.0f, 1.0f, "c").SetTarget(&door);
    Tween seq = tweens.Sequence().AppendInterval(0.5f).Append(inner).OnComplete(Record("seq"));
    EXPECT_TRUE(tweens.IsTweening(&door));
    EXPECT_EQ(tweens.KillTarget(nullptr), 0);

    Frames(1, 0.25f);
    EXPECT_EQ(tweens.KillTarget(&door), 2);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(tweens.IsTweening(&door));
    EXPECT_TRUE(tweens.IsTweening(&panel));
    Frames(8, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    EXPECT_EQ(c, 0.0f);

    // With completion the killed ones jump to their ends.
    ToRecorded(a, 5.0f, 1.0f, "a2").SetTarget(&door);
    EXPECT_EQ(tweens.KillTarget(&door, true), 1);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(calls.back(), "a2");
}

// Leaving to the menu kills every tween halfway, without completion.
TEST_F(TweenTest, KillAllWithAndWithoutCompletion) {
    float a = 0.0f, b = 0.0f;
    ToRecorded(a, 1.0f, 1.0f, "a").SetEase(Ease::Linear);
    tweens.Sequence().AppendInterval(2.0f).OnComplete(Record("timer"));
    Tween unscaled = ToRecorded(b, 1.0f, 1.0f, "b").SetUpdate(true);
    Frames(2, 0.25f);
    const float bHalfway = b;
    EXPECT_EQ(tweens.KillAll(), 3);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    Frames(10, 0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, bHalfway);
    EXPECT_TRUE(calls.empty());

    ToRecorded(a, 2.0f, 1.0f, "a");
    tweens.Sequence().AppendInterval(2.0f).OnComplete(Record("timer"));
    EXPECT_EQ(tweens.KillAll(true), 2);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "timer"}));
}

// A tween tied to an object dies quietly once the object is gone: nothing
// more is written and its callback never runs.
TEST_F(TweenTest, LinkedTweenDiesQuietlyWithItsObject) {
    auto owner = std::make_unique<Object>();
    Tween t = ToValue(1.0f, 1.0f).SetEase(Ease::Linear).SetLink(*owner).OnComplete(Record("done"));
    Frames(1, 0.5f);
    owner.reset();
    EXPECT_TRUE(t.IsActive()) << "noticed at the next update";
    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(t.IsActive());

    // Killing with completion after the object went does not write either.
    auto other = std::make_unique<Object>();
    Tween u = ToValue(9.0f, 1.0f).SetLink(*other).OnComplete(Record("u"));
    other.reset();
    u.Kill(true);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Stand-ins for a UI group (a plain field) and an audio source (accessors).
struct Group : Object {
    float alpha = 1.0f;
    Vec2 anchoredPosition{0.0f, 0.0f};
};
struct Source : Object {
    float volume = 1.0f;
    float Volume() const { return volume; }
    void SetVolume(float v) { volume = v; }
};

TEST(TweenObjectMembers, FieldsAndPropertiesAreKeyedAndTiedToTheirObject) {
    TweenManager tweens;
    auto group = std::make_unique<Group>();
    auto source = std::make_unique<Source>();
    Tween fade = tweens.ToField(*group, &Group::alpha, 0, 1.0f).SetEase(Ease::Linear);
    Tween shake = tweens.PunchField(*group, &Group::anchoredPosition, {50.0f, 0.0f}, 1.0f, 10, 1.0f);
    Tween volume = tweens.ToProperty(*source, &Source::Volume, &Source::SetVolume, 0.0f, 1.0f).SetEase(Ease::Linear);
    EXPECT_EQ(fade.Target(), group.get());
    EXPECT_EQ(shake.Target(), group.get());
    EXPECT_EQ(volume.Target(), source.get());
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_NE(group->anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);

    EXPECT_EQ(tweens.KillTarget(group.get()), 2);
    source.reset();
    tweens.Update(0.25f, 0.25f);  // would write to the freed source if it were not tied to it
    EXPECT_FALSE(volume.IsActive());
}

}  // namespace
}  // namespace engine
