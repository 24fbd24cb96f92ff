/*
 * Exercises events that a scene file wires to component methods and that code can also listen to.
 * Each scene test loads a small JSON scene, fetches components through the ids in the load result,
 * invokes an event and reads what the receivers recorded. Calls from the scene run first, in file
 * order, and listeners follow in the order they were added. The last test needs no scene and uses
 * a bare event.
 */
#include "engine/scene/SceneEvent.h"

#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace scenetest {
namespace {

class SceneEventTest : public ::testing::Test {
protected:
    // The types must be registered before Load(), which looks up component names such as "Door" in
    // this registry.
    SceneEventTest() { RegisterTestTypes(types); }
    SceneLoadResult Load(const std::string& text) {
        // No template library is passed, so the scenes here spell out all their objects.
        SceneLoader loader(runtime, types, nullptr);
        return loader.Load(text, "events.json", 0);
    }
    Runtime runtime;
    TypeRegistry types;
};

TEST_F(SceneEventTest, PersistentCallsRunBeforeListenersInTheirOrder) {
    // The door comes before the object its calls point to, so targets must be resolved after all
    // objects exist. The integer 1 given to SetVolume arrives as a float.
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "door", "components": [{"type": "Door", "fields": {"_onOpened": [
        {"target": "logic", "component": "LevelLogic", "method": "ShowWin", "arg": 2},
        {"target": "logic", "component": "LevelLogic", "method": "Restart"},
        {"target": "logic", "component": "LevelLogic", "method": "SetVolume", "arg": 1}]}}]},
      {"id": "logic", "components": [{"type": "LevelLogic"}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    Door* door = r.ids.at("door")->GetComponent<Door>();
    LevelLogic* logic = r.ids.at("logic")->GetComponent<LevelLogic>();
    // The returned number is the only handle for removing this listener later.
    const uint64_t first = door->_onOpened.AddListener([&] { logic->calls.push_back("listener 1"); });
    door->_onOpened.AddListener([&] { logic->calls.push_back("listener 2"); });
    door->_onOpened.Invoke();
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"ShowWin(2)", "Restart()", "SetVolume(1.000000)", "listener 1",
                                                      "listener 2"}));
    logic->calls.clear();
    door->_onOpened.RemoveListener(first);
    door->_onOpened.RemoveListener(12345);  // unknown: ignored
    door->_onOpened.Invoke();
    EXPECT_EQ(logic->calls.back(), "listener 2");
    // Three calls from the scene plus the one remaining listener.
    EXPECT_EQ(logic->calls.size(), 4u);
    door->_onOpened.RemoveAllListeners();
    EXPECT_EQ(door->_onOpened.ListenerCount(), 0u);
    EXPECT_EQ(door->_onOpened.PersistentCallCount(), 3u) << "the scene's calls stay";
}

TEST_F(SceneEventTest, ValueEventsPassTheirValueUnlessTheCallFixesOne) {
    // Three forms are covered: a call without "arg" receives the event's value, a call with "arg"
    // gets that fixed value instead, and a method without a parameter, such as Restart, simply
    // drops the value.
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "switch", "components": [{"type": "Switch", "fields": {
        "_onValueChanged": [{"target": "logic", "component": "LevelLogic", "method": "SetMusic"},
                            {"target": "logic", "component": "LevelLogic", "method": "SetMusic", "arg": true},
                            {"target": "logic", "component": "LevelLogic", "method": "Restart"}],
        "_onSlide": [{"target": "logic", "component": "LevelLogic", "method": "SetVolume"}],
        "_onStep": [{"target": "logic", "component": "LevelLogic", "method": "ShowWin"}],
        "_onText": [{"target": "door", "component": "Door", "method": "Say"}]}}]},
      {"id": "door", "components": [{"type": "Door"}]},
      {"id": "logic", "components": [{"type": "LevelLogic"}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    Switch* s = r.ids.at("switch")->GetComponent<Switch>();
    LevelLogic* logic = r.ids.at("logic")->GetComponent<LevelLogic>();
    // Starts as true so that false can only have come from the listener.
    bool heard = true;
    s->_onValueChanged.AddListener([&](const bool& v) { heard = v; });
    s->_onValueChanged.Invoke(false);
    // The event passes false, yet the second call still gets the true fixed in the scene.
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"SetMusic(false)", "SetMusic(true)", "Restart()"}));
    EXPECT_FALSE(heard);
    logic->calls.clear();
    s->_onSlide.Invoke(0.25f);
    s->_onStep.Invoke(4);
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"SetVolume(0.250000)", "ShowWin(4)"}));
    s->_onText.Invoke("open");
    EXPECT_EQ(r.ids.at("door")->GetComponent<Door>()->said, "open");
}

TEST_F(SceneEventTest, AValueEventRefusesAMethodOfAnotherKind) {
    LogCapture log;
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "switch", "components": [{"type": "Switch", "fields": {
        "_onText": [{"target": "logic", "component": "LevelLogic", "method": "SetVolume"}]}}]},
      {"id": "logic", "components": [{"type": "LevelLogic"}]}]})");
    EXPECT_FALSE(r.ok);
    // The mismatch between string and float is found while loading, so such an event never gets as
    // far as being invoked.
    EXPECT_NE(r.error.find("takes a float but the event passes a string"), std::string::npos) << r.error;
}

TEST_F(SceneEventTest, ADeletedTargetIsSkipped) {
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "door", "components": [{"type": "Door", "fields": {"_onOpened": [
        {"target": "logic", "component": "LevelLogic", "method": "Restart"}]}}]},
      {"id": "logic", "components": [{"type": "LevelLogic"}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    Door* door = r.ids.at("door")->GetComponent<Door>();
    runtime.Destroy(r.ids.at("logic"));
    // Runs a frame so that the deletion is complete before the event fires.
    runtime.Frame(1.0f / 60.0f);
    int listened = 0;
    door->_onOpened.AddListener([&] { ++listened; });
    door->_onOpened.Invoke();
    // The dead target must not stop the rest of the event: the listener still runs once.
    EXPECT_EQ(listened, 1);
}

TEST_F(SceneEventTest, AListenerAddedDuringInvokeRunsFromTheNextOne) {
    SceneEvent e;
    int late = 0;
    // Every run of the outer listener adds one more inner listener. The first Invoke() adds one
    // without running it; the second runs that one and adds another, which has to wait again, so
    // the count is 1 and not 2.
    e.AddListener([&] { e.AddListener([&] { ++late; }); });
    e.Invoke();
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace scenetest
