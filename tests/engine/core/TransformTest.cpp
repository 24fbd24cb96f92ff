/*
 * Checks the transform hierarchy with poses that can be worked out by hand, then path lookup, and
 * the log's file and capture outputs. The transform tests set local or world values on one object
 * and read the other kind back through the parent chain. The log test sends the same lines to a
 * file and a capture and looks for them in both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using engine::Quat;
using engine::Runtime;
using engine::SceneObject;
using engine::Vec3;
namespace math = engine::math;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace

TEST(Transform, WorldPoseFollowsTheParentChain) {
    Runtime rt;
    SceneObject* parent = rt.CreateObject("parent");
    SceneObject* child = rt.CreateObject("child", parent);
    parent->Transform().SetLocalPosition({10, 0, 0});
    parent->Transform().SetLocalEulerAngles({0, 90, 0});
    parent->Transform().SetLocalScale({2, 2, 2});
    child->Transform().SetLocalPosition({0, 0, 1});
    // The local (0,0,1) is scaled to (0,0,2), turned by the 90 degree yaw to (2,0,0), then moved
    // by the parent's (10,0,0) to (12,0,0).
    ExpectVec(child->Transform().Position(), {12, 0, 0}, "scaled and turned offset");
    ExpectVec(child->Transform().Forward(), {1, 0, 0}, "forward turned by the parent");
    ExpectVec(child->Transform().LossyScale(), {2, 2, 2}, "scale");
    ExpectVec(parent->Transform().InverseTransformPoint(child->Transform().Position()), {0, 0, 1}, "inverse point");
    ExpectVec(parent->Transform().TransformPoint({0, 0, 1}), {12, 0, 0}, "point");
    // Moving the parent moves the child and changes its world version.
    const uint64_t v = child->Transform().WorldVersion();
    parent->Transform().SetPosition({0, 0, 0});
    EXPECT_NE(child->Transform().WorldVersion(), v);
    ExpectVec(child->Transform().Position(), {2, 0, 0}, "after the parent moved");
    // Setting a world pose under a parent writes the right local pose.
    child->Transform().SetPosition({0, 4, 0});
    // With the parent at the origin, the height 4 is divided by its scale of 2; the yaw leaves the
    // vertical axis alone.
    ExpectVec(child->Transform().LocalPosition(), {0, 2, 0}, "local from world");
    child->Transform().SetRotation(math::Identity());
    ExpectVec(child->Transform().Forward(), {0, 0, 1}, "world rotation");
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    Runtime rt;
    SceneObject* a = rt.CreateObject("a");
    a->Transform().SetPositionAndRotation({5, 0, 0}, math::FromEuler({0, 180, 0}));
    SceneObject* o = rt.CreateObject("o");
    o->Transform().SetPosition({1, 2, 3});
    o->SetParent(a, true);
    ExpectVec(o->Transform().Position(), {1, 2, 3}, "world pose kept");
    // (1,2,3) less the parent's (5,0,0) is (-4,2,3), and undoing the 180 degree yaw flips x and z
    // to give (4,2,-3).
    ExpectVec(o->Transform().LocalPosition(), {4, 2, -3}, "local pose rewritten");
    o->SetParent(nullptr, false);
    // Without a parent the local pose is the world pose, so the rewritten local values now appear
    // as the position.
    ExpectVec(o->Transform().Position(), {4, 2, -3}, "local pose kept, so the world pose changes");
    // A cycle is refused.
    engine::LogCapture log;
    a->SetParent(o);
    // Accepting this would make each object the other's ancestor, and a walk up the parents would
    // have no end. The call is refused with an error and the parent stays null.
    o->SetParent(a);  // a is o's child now: refused
    EXPECT_TRUE(log.ContainsError("cannot be parented"));
    EXPECT_EQ(o->Parent(), nullptr);
}

TEST(Transform, PathsAndFind) {
    Runtime rt;
    SceneObject* house = rt.CreateObject("House");
    SceneObject* kitchen = rt.CreateObject("Kitchen", house);
    SceneObject* door = rt.CreateObject("Door", kitchen);
    EXPECT_EQ(door->Path(), "House/Kitchen/Door");
    // The search path is relative to the transform it is called on and leaves out that object's
    // own name, unlike Path(), which begins at the root.
    EXPECT_EQ(house->Transform().Find("Kitchen/Door"), &door->Transform());
    EXPECT_EQ(house->Transform().Find("Kitchen/Window"), nullptr);
}

TEST(Log, LinesGoToTheFileAndToCaptures) {
    const std::string path = testing::TempDir() + "shutin-log-test.log";
    // Lines left by an earlier run would satisfy the searches below even if nothing were written
    // now.
    std::remove(path.c_str());
    ASSERT_TRUE(engine::Log::SetFile(path));
    engine::LogCapture capture;
    engine::Log::Info("Enter");
    engine::Log::Error("Need add a FallingObject: Vase");
    engine::Log::SetFile("");
    EXPECT_EQ(capture.Count("Enter"), 1);
    EXPECT_TRUE(capture.ContainsError("Vase"));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] Enter"), std::string::npos);
    EXPECT_NE(text.str().find("[error] Need add a FallingObject: Vase"), std::string::npos);
    engine::LogCapture failure;
    // A file that cannot be opened gives false and also logs an error, which the new capture
    // receives.
    EXPECT_FALSE(engine::Log::SetFile("/nonexistent-dir/x/y.log"));
    EXPECT_TRUE(failure.ContainsError("cannot open log file"));
}
