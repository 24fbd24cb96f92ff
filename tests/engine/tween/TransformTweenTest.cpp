// Transform tweens run by the runtime's frame, and tweens of destroyed objects.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

class TransformTweenTest : public ::testing::Test {
protected:
    // The order of these members matters: each reference below is initialized from the ones above
    // it, and the runtime that owns the objects is destroyed after everything declared later.
    Runtime runtime;
    TweenManager& tweens = *runtime.AddModule<TweenManager>();
    SceneObject& parent = *runtime.CreateObject("parent");
    SceneObject& object = *runtime.CreateObject("object", &parent);
    SceneTransform& transform = object.Transform();
    std::vector<std::string> calls;

    void SetUp() override {
        // Moves and turns the parent so that local and world values differ. With the object at
        // local zero its world position is (10, 0, 0), and a tween writing in the wrong space
        // shows up.
        parent.Transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
        parent.Transform().SetLocalRotation(math::FromEuler({0.0f, 90.0f, 0.0f}));
    }
    // Goes through the runtime rather than calling the manager directly, so time scale and the
    // deletion of destroyed objects at the end of a frame take part.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) runtime.Frame(dt);
    }
};

TEST_F(TransformTweenTest, TheRuntimeAdvancesTweensByItsFrameTime) {
    EXPECT_EQ(runtime.GetModule<TweenManager>(), &tweens);
    tweens.LocalMoveY(transform, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Runs beside the Y tween with the same length and ease, so the two differ only in whether
    // they follow the time scale.
    tweens.LocalMoveX(transform, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().y, 0.5f);
    // Paused game: scaled tweens stand still, unscaled ones go on.
    runtime.Time().SetTimeScale(0.0f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.75f);
    runtime.Time().SetTimeScale(1.0f);
    // Y had half of its second left when the pause began, and two frames of 0.25 s supply exactly
    // that.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().y, 1.0f);
}

// Each convenience writes the transform property it names, in its space.
TEST_F(TransformTweenTest, ConveniencesWriteTheirProperty) {
    // start and check are functions so that the loop can reset the transform before the one and
    // let the tween finish before the other.
    struct Case {
        const char* name;
        std::function<Tween()> start;
        std::function<void()> check;
    };
    // The same rotation as the parent's. Written as local by mistake, a world target would end at
    // 180 degrees of yaw in the world; a local target written as world would leave the local
    // rotation at identity.
    const Quat yaw90 = math::FromEuler({0.0f, 90.0f, 0.0f});
    // The punch cases expect the value they started from, since a punch returns there; the others
    // expect their target.
    const Case cases[] = {
        {"Move", [&] { return tweens.Move(transform, {1.0f, 2.0f, 3.0f}, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.Position(), {1.0f, 2.0f, 3.0f})); }},
        {"LocalMove", [&] { return tweens.LocalMove(transform, {1.0f, 2.0f, 3.0f}, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.LocalPosition(), {1.0f, 2.0f, 3.0f})); }},
        {"LocalMoveZ", [&] { return tweens.LocalMoveZ(transform, 4.0f, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.LocalPosition(), {0.0f, 0.0f, 4.0f})); }},
        {"Rotate", [&] { return tweens.Rotate(transform, yaw90, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.Rotation(), yaw90)); }},
        {"Rotate Euler", [&] { return tweens.Rotate(transform, Vec3{0.0f, 90.0f, 0.0f}, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.Rotation(), yaw90)); }},
        {"LocalRotate", [&] { return tweens.LocalRotate(transform, yaw90, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.LocalRotation(), yaw90)); }},
        {"LocalRotate full", [&] { return tweens.LocalRotate(transform, Vec3{0.0f, 90.0f, 0.0f}, 1.0f, RotateMode::Full); },
         [&] { EXPECT_TRUE(math::Approximately(transform.LocalRotation(), yaw90)); }},
        {"Scale", [&] { return tweens.Scale(transform, 0.0f, 1.0f); },
         [&] { EXPECT_EQ(transform.LocalScale(), Vec3(0.0f)); }},
        {"Scale vector", [&] { return tweens.Scale(transform, Vec3{1.0f, 2.0f, 3.0f}, 1.0f); },
         [&] { EXPECT_EQ(transform.LocalScale(), (Vec3{1.0f, 2.0f, 3.0f})); }},
        {"PunchPosition", [&] { return tweens.PunchPosition(transform, {0.0f, 1.0f, 0.0f}, 1.0f); },
         [&] { EXPECT_TRUE(math::Approximately(transform.Position(), {10.0f, 0.0f, 0.0f})); }},
        {"PunchLocalPosition", [&] { return tweens.PunchLocalPosition(transform, {0.0f, 1.0f, 0.0f}, 1.0f); },
         [&] { EXPECT_EQ(transform.LocalPosition(), Vec3(0.0f)); }},
        {"PunchScale", [&] { return tweens.PunchScale(transform, {0.5f, 0.5f, 0.5f}, 1.0f); },
         [&] { EXPECT_EQ(transform.LocalScale(), Vec3(1.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back what the case before changed. Without it PunchScale, for one, would return to
        // the (1, 2, 3) left by the vector scale and not to 1.
        transform.SetLocalPosition(Vec3(0.0f));
        transform.SetLocalRotation(math::Identity());
        transform.SetLocalScale(Vec3(1.0f));
        Tween t = c.start();
        // The transform itself is the key, which is what lets KillTarget find these tweens.
        EXPECT_EQ(t.Target(), &transform);
        // A quarter of the one second tween must leave it playing; the three frames after it bring
        // the total to exactly 1 s and end it.
        Frames(1, 0.25f);
        EXPECT_TRUE(t.IsPlaying());
        Frames(3, 0.25f);
        EXPECT_FALSE(t.IsActive());
        c.check();
    }
}

TEST_F(TransformTweenTest, KillingByTransformStopsItsTweens) {
    tweens.LocalMove(transform, {1.0f, 0.0f, 0.0f}, 1.0f);
    tweens.LocalRotate(transform, Vec3{0.0f, 0.0f, 120.0f}, 1.0f);
    Tween other = tweens.LocalMove(parent.Transform(), {0.0f, 0.0f, 0.0f}, 1.0f);
    // Counts the move and the rotation. The parent's tween has the parent's transform as its
    // target and is left alone, although the object hangs below that parent.
    EXPECT_EQ(tweens.KillTarget(&transform), 2);
    EXPECT_TRUE(other.IsActive());
}

// An object destroyed while tweened: its tweens die quietly, at once (it is
// only marked until the end of the frame) and after it was deleted.
TEST_F(TransformTweenTest, TweensOfADestroyedObjectDieQuietly) {
    Tween move = tweens.LocalMove(transform, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([this] { calls.push_back("move"); });
    Tween inner = tweens.Scale(transform, 2.0f, 0.5f).OnComplete([this] { calls.push_back("inner"); });
    TweenSequence seq = tweens.Sequence().AppendInterval(0.5f).Append(inner).OnComplete([this] {
        calls.push_back("sequence");
    });
    // Takes the move a quarter of its way, while the sequence is still inside its 0.5 s interval
    // and has not reached the scale tween.
    Frames(1, 0.25f);
    // A copy, to compare against after the next update.
    const Vec3 where = transform.LocalPosition();
    runtime.Destroy(&object);
    // Updates the manager alone: a whole runtime frame would delete the object at its end, and the
    // next check still reads its transform.
    tweens.Update(0.25f, 0.25f);  // marked, not yet deleted: the tween stops before it writes again
    EXPECT_EQ(transform.LocalPosition(), where);
    EXPECT_FALSE(move.IsActive());
    // From here on the fixture's object and transform refer to freed memory and must not be used
    // again in this test.
    Frames(8, 0.25f);  // deleted at the end of the first frame: nothing touches the freed transform
    EXPECT_EQ(calls, std::vector<std::string>{"sequence"}) << "the sequence goes on without the dead object's tween";

    // Kill with completion on a tween of a deleted object writes nothing either.
    SceneObject* gone = runtime.CreateObject("gone");
    Tween late = tweens.LocalMove(gone->Transform(), {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([this] {
        calls.push_back("late");
    });
    runtime.Destroy(gone);
    // One frame is enough to delete the object, so the kill below meets a tween whose transform no
    // longer exists.
    Frames(1, 0.25f);
    late.Kill(true);
    // Completes whatever is still active, so a tween left over from above would add its callback
    // to the count.
    tweens.KillAll(true);
    EXPECT_EQ(calls.size(), 1u);
}

// Leaving a handle in a component that outlives the runtime's modules is harmless.
TEST(TweenModuleLifetime, HandlesOutliveTheRuntime) {
    // Declared outside the block so that it is still there when the runtime and its tween manager
    // are gone.
    Tween t;
    {
        Runtime runtime;
        TweenManager* tweens = runtime.AddModule<TweenManager>();
        SceneObject* o = runtime.CreateObject("o");
        t = tweens->LocalMove(o->Transform(), {1.0f, 0.0f, 0.0f}, 1.0f);
        // Lets the tween start, so the handle refers to one that was running when its manager went
        // away.
        runtime.Frame(0.1f);
    }
    EXPECT_FALSE(t.IsActive());
    // Even a completing kill must do nothing now, as both the manager and the transform it would
    // write to are destroyed.
    t.Kill(true);
}

}  // namespace
}  // namespace engine
