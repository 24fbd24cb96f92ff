// A view follows the active state of another object: the tutorial's HUD lines
// show exactly while their step's highlight is active.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/ui/ActiveStateFollower.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

// Checks a component that copies one object's active state in the hierarchy onto a view. Each test
// builds a small scene, sets the follower's references by object name, wakes the world, then runs
// frames so that changes reach the view. One test switches and finally destroys the source; the
// other makes the follower's own object the view and expects an error.
TEST(ActiveStateFollower, ViewShowsWhileTheSourceIsActiveInTheHierarchy) {
    flowtest::FlowWorld world;
    engine::SceneObject* group = world.New("Highlights");
    engine::SceneObject* source = world.New("BrickFX", group);
    source->SetActive(false);
    engine::SceneObject* line = world.New("Line");
    engine::SceneObject* view = world.New("View", line);
    // The follower sits on the view's parent, so hiding the view leaves the follower's own object
    // active and able to show it again.
    auto* follower = line->AddComponent<ActiveStateFollower>();
    world.Set(*follower, "_source", flowtest::Ref("BrickFX"));
    world.Set(*follower, "_view", flowtest::Ref("View"));
    world.Wake();
    EXPECT_FALSE(view->ActiveSelf()) << "shown for an inactive source";

    source->SetActive(true);
    world.Frame();
    EXPECT_TRUE(view->ActiveSelf());
    group->SetActive(false);  // a parent switched off hides the source too
    world.Frame();
    EXPECT_FALSE(view->ActiveSelf());
    group->SetActive(true);
    world.Frame();
    EXPECT_TRUE(view->ActiveSelf());

    // The group is active again here, so only the loss of the source itself can hide the view.
    world.runtime.Destroy(source);
    world.Frame(2);
    EXPECT_FALSE(view->ActiveSelf()) << "shown for a destroyed source";
}

TEST(ActiveStateFollower, ItsOwnObjectAsTheViewIsRefused) {
    flowtest::FlowWorld world;
    engine::LogCapture log;
    world.New("Source");
    engine::SceneObject* line = world.New("Line");
    auto* follower = line->AddComponent<ActiveStateFollower>();
    world.Set(*follower, "_source", flowtest::Ref("Source"));
    world.Set(*follower, "_view", flowtest::Ref("Line"));
    world.Wake();
    world.Frame();
    EXPECT_TRUE(log.ContainsError("_view is its own object"));
    EXPECT_TRUE(line->ActiveSelf());
}

}  // namespace
