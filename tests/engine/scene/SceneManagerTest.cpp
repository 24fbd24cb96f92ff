/*
 * Exercises loading, unloading and copying of scenes through a real Runtime, with small JSON files
 * written to a temporary folder. The fixture registers the test component types, writes the scenes
 * and hands SceneManager a build table, and the tests then address scenes by their position in it.
 * Components report their lifecycle calls to the shared Journal, so tests clear it before the
 * stretch they want to check and compare its entries or count them by suffix. Asynchronous
 * operations advance when a test calls Frame, which is why many checks come in pairs, one before
 * the frame and one after.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "SceneTestTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Instantiate.h"

namespace scenetest {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders first, so a test can write to a new place such as prefabs/props
// directly. The stream is a temporary that closes at the end of its statement, so the text is on
// disk before a load reads it.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// `count` objects "tag0".."tagN" with a Recorder each, under one root.
std::string RecorderScene(const std::string& tag, int count) {
    // The root counts towards `count` but has no Recorder. ("c", 10) gives root "c" and children
    // n0 to n8 tagged c0 to c8: ten objects, nine Recorders. ("a", 2) gives two objects and one
    // Recorder.
    std::string s = R"({"objects": [{"id": ")" + tag + R"(", "name": ")" + tag + R"(", "children": [)";
    for (int i = 0; i < count - 1; ++i) {
        if (i) s += ",";
        s += R"({"name": "n)" + std::to_string(i) + R"(", "components": [{"type": "Recorder", "fields": {"_tag": ")" +
             tag + std::to_string(i) + R"("}}]})";
    }
    return s + "]}]}";
}

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        RegisterTestTypes(types);
        // The journal outlives a single fixture, so entries from the previous test would otherwise
        // be counted in this one.
        Journal().clear();
        dir = fs::temp_directory_path() /
              ("shutin-scenes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run under the same name must go first: copy_file below fails if
        // its target already exists, and it also needs the scenes folder to be there.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy_file(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenes/test/kitchen.json", dir / "scenes/kitchen.json");
        Write(dir / "scenes/cellar.json", RecorderScene("c", 10));
        Write(dir / "scenes/attic.json", RecorderScene("a", 2));
        // Well-formed JSON whose load fails at one field value, so the error can be checked for
        // naming file, object, component and field.
        Write(dir / "scenes/broken.json", R"({"objects": [{"name": "Bad", "components": [{"type": "Door", "fields": {"_itemID": "Spoon"}}]}]})");
        scenes = runtime.AddModule<SceneManager>(runtime, types, dir);
        // The position in this list is the build index used throughout: 0 kitchen, 1 cellar, 2
        // attic, 3 broken.
        scenes->SetBuildTable({"scenes/kitchen.json", "scenes/cellar.json", "scenes/attic.json", "scenes/broken.json"});
    }
    ~SceneManagerTest() override { fs::remove_all(dir); }
    void Frame() { runtime.Frame(1.0f / 60.0f); }
    // Counts journal entries by their ending, so ":Awake" matches "c0:Awake" whatever the tag. The
    // size test comes first because the subtraction is unsigned and would wrap for an entry
    // shorter than the suffix.
    int Count(const std::string& suffix) const {
        return int(std::count_if(Journal().begin(), Journal().end(), [&](const std::string& s) {
            return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
        }));
    }

    fs::path dir;
    Runtime runtime;
    TypeRegistry types;
    SceneManager* scenes = nullptr;
};

TEST_F(SceneManagerTest, LoadSceneMakesTheSceneAwakeAndItsOwn) {
    std::vector<int> loaded;
    // Subscribed before the load because LoadScene is synchronous: the event has already fired
    // when it returns, and no frame runs in this test.
    auto sub = scenes->SceneLoaded().Subscribe([&](int index) { loaded.push_back(index); });
    ASSERT_TRUE(scenes->LoadScene(0));
    EXPECT_TRUE(scenes->IsLoaded(0));
    // A handle is separate from a build index: index 0 is valid while handles are expected above
    // 0. Runtime calls take the handle, most SceneManager calls the index.
    const int handle = scenes->GetSceneByIndex(0);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(scenes->BuildIndexOf(handle), 0);
    EXPECT_EQ(runtime.ActiveScene(), handle);
    EXPECT_EQ(runtime.Roots(handle).size(), 2u);
    SceneObject* door = scenes->FindById("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Path(), "House/Kitchen/Door");
    EXPECT_EQ(door->Scene(), handle);
    EXPECT_EQ(door->GetComponent<Door>()->_frame, scenes->FindById("kitchen"));
    EXPECT_EQ(loaded, std::vector<int>{0});
    // Each component gets Awake and OnEnable together before the next one's turn, parents ahead of
    // children. No Start appears because no frame has run.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"kitchen:Awake", "kitchen:OnEnable", "door:Awake", "door:OnEnable",
                                                   "logic:Awake", "logic:OnEnable"}));
    // Objects made by code afterwards belong to the loaded scene.
    EXPECT_EQ(runtime.CreateObject("later")->Scene(), handle);
}

TEST_F(SceneManagerTest, AsyncLoadRisesOverFramesAndWakesOnlyAtTheEnd) {
    // Three objects a frame splits the cellar's ten into 3, 3, 3 and 1, hence the four frames
    // expected below.
    scenes->SetAsyncBudget(3, 0.0);
    auto op = scenes->LoadSceneAsync(1, true);
    int completions = 0;
    auto sub = op->Completed().Subscribe([&](const AsyncOperation& o) {
        ++completions;
        EXPECT_TRUE(o.Succeeded());
    });
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(op->Progress(), 0.0f);
    std::vector<float> progress;
    int frames = 0;
    // The cap of 20 makes a load that never finishes fail the test instead of hanging it.
    while (!op->IsDone() && frames < 20) {
        EXPECT_EQ(Count(":Awake"), 0) << "nothing wakes before the load completes";
        Frame();
        ++frames;
        progress.push_back(op->Progress());
    }
    EXPECT_EQ(frames, 4) << "10 objects at 3 a frame";
    ASSERT_TRUE(op->Succeeded()) << op->Error();
    // Progress has to grow in each frame, and the next loop leaves out the last sample because
    // only that one may reach 1. Writing `i + 1 < size` avoids an unsigned wrap if the list were
    // empty.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    for (size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i], 1.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(scenes->IsLoaded(1));
    // Nine rather than ten, since the cellar's root carries no Recorder.
    EXPECT_EQ(Count(":Awake"), 9);
    EXPECT_EQ(Count(":Start"), 9) << "woken at the start of the frame, started before its Update";
    // One more frame shows that Completed does not fire a second time.
    Frame();
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneManagerTest, UnloadDestroysEveryObjectOfThatSceneOnly) {
    ASSERT_TRUE(scenes->LoadScene(1, true));
    ASSERT_TRUE(scenes->LoadScene(2, true));
    const int cellar = scenes->GetSceneByIndex(1);
    const size_t atticObjects = 2;
    // Lets the pending Start calls happen before the journal is cleared; otherwise they would mix
    // with the unload entries counted below.
    Frame();  // everything started
    Journal().clear();
    std::vector<int> unloaded;
    auto sub = scenes->SceneUnloaded().Subscribe([&](int index) { unloaded.push_back(index); });
    auto op = scenes->UnloadSceneAsync(1);
    // The scene stops counting as loaded at the call itself, while its objects live on until the
    // frame ends.
    EXPECT_FALSE(scenes->IsLoaded(1));
    EXPECT_FALSE(op->IsDone()) << "done at the end of the frame";
    EXPECT_TRUE(Journal().empty()) << "destruction is deferred";
    Frame();
    EXPECT_TRUE(op->Succeeded());
    EXPECT_TRUE(runtime.Roots(cellar).empty());
    EXPECT_EQ(runtime.ObjectCount(), atticObjects);
    EXPECT_EQ(unloaded, std::vector<int>{1});
    // Every component is disabled, then every one destroyed.
    ASSERT_EQ(Journal().size(), 18u);
    // Nine Recorders give 18 entries: OnDisable in 0 to 8, OnDestroy in 9 to 17. An interleaved
    // teardown, disabling and destroying one component at a time, would fail here.
    for (size_t i = 0; i < 9; ++i) EXPECT_NE(Journal()[i].find(":OnDisable"), std::string::npos) << Journal()[i];
    for (size_t i = 9; i < 18; ++i) EXPECT_NE(Journal()[i].find(":OnDestroy"), std::string::npos) << Journal()[i];
    EXPECT_EQ(Journal()[0], "c0:OnDisable");
    EXPECT_EQ(Journal()[9], "c0:OnDestroy");
    EXPECT_TRUE(scenes->IsLoaded(2));

    LogCapture log;
    // Unloading a scene that is already gone still returns an operation, which finishes as failed
    // and logs the reason.
    auto again = scenes->UnloadSceneAsync(1);
    Frame();
    EXPECT_TRUE(again->IsDone());
    EXPECT_FALSE(again->Succeeded());
    EXPECT_TRUE(log.ContainsError("scene 1 is not loaded"));
}

TEST_F(SceneManagerTest, LoadingNonAdditivelyUnloadsTheOthersButNotKeptObjects) {
    ASSERT_TRUE(scenes->LoadScene(0));
    SceneObject* kept = runtime.CreateObject("Music");
    // Without this call the object would belong to scene 0, the active scene when it was created,
    // and go away with it.
    scenes->DontDestroyOnLoad(*kept);
    auto op = scenes->LoadSceneAsync(2, false);
    Frame();
    ASSERT_TRUE(op->Succeeded()) << op->Error();
    EXPECT_FALSE(scenes->IsLoaded(0));
    EXPECT_TRUE(scenes->IsLoaded(2));
    EXPECT_EQ(scenes->FindById("door"), nullptr);
    EXPECT_EQ(runtime.FindObject("Music"), kept);
    EXPECT_EQ(runtime.FindObject("House"), nullptr);
    EXPECT_EQ(runtime.ActiveScene(), scenes->GetSceneByIndex(2));
    // The three are the kitchen scene's journaling components; the attic's own Recorder has just
    // been loaded and stays.
    EXPECT_EQ(Count(":OnDestroy"), 3);
}

TEST_F(SceneManagerTest, AnAdditiveLoadLeavesTheActiveSceneAlone) {
    ASSERT_TRUE(scenes->LoadScene(0));
    const int main = scenes->GetSceneByIndex(0);
    auto op = scenes->LoadSceneAsync(1, true);
    Frame();
    ASSERT_TRUE(op->Succeeded());
    EXPECT_EQ(runtime.ActiveScene(), main);
    EXPECT_EQ(runtime.CreateObject("loose")->Scene(), main);
    // Takes a build index, while ActiveScene returns a handle, so the comparison goes through
    // GetSceneByIndex.
    scenes->SetActiveScene(1);
    EXPECT_EQ(runtime.ActiveScene(), scenes->GetSceneByIndex(1));
    scenes->UnloadSceneAsync(1);
    // Checked before the frame: the active scene changes within the unload call, not when the
    // objects are destroyed.
    EXPECT_EQ(runtime.ActiveScene(), main) << "the active scene's unload hands over to the lowest index";
    Frame();
    // "loose" was created while scene 0 was active, so destroying scene 1 in that frame does not
    // touch it.
    EXPECT_NE(runtime.FindObject("loose"), nullptr);
}

TEST_F(SceneManagerTest, FailedLoadsLeaveNothingAndSayWhy) {
    struct Case {
        int index;
        const char* fragment;
    };
    // Index 3 is in the table but its content fails to load; index 9 lies beyond the four entries.
    // Both must give the same text in the log and in the operation's error.
    for (const Case& c : {Case{3, "scenes/broken.json: object 'Bad', component 'Door', field '_itemID'"},
                          Case{9, "no scene with build index 9"}}) {
        LogCapture log;
        EXPECT_FALSE(scenes->LoadScene(c.index));
        EXPECT_TRUE(log.ContainsError(c.fragment)) << c.fragment;
        auto op = scenes->LoadSceneAsync(c.index);
        EXPECT_FALSE(op->IsDone()) << "reported in the next frame, after callers subscribed";
        Frame();
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        EXPECT_NE(op->Error().find(c.fragment), std::string::npos) << op->Error();
        EXPECT_FALSE(scenes->IsLoaded(c.index));
        // Objects built before the faulty field was reached must be gone too, not only the scene's
        // loaded flag.
        EXPECT_EQ(runtime.ObjectCount(), 0u);
    }
    // A failed non-additive load leaves the loaded scenes alone.
    Write(dir / "scenes/dangling.json", R"({"objects": [{"components": [{"type": "Door", "fields": {"_frame": {"ref": "x"}}}]}]})");
    // Index 3 now means dangling.json, whose reference "x" matches no id in that file.
    scenes->SetBuildTable({"scenes/kitchen.json", "scenes/cellar.json", "scenes/attic.json", "scenes/dangling.json"});
    ASSERT_TRUE(scenes->LoadScene(0));
    EXPECT_FALSE(scenes->LoadScene(3));
    auto failed = scenes->LoadSceneAsync(3);
    Frame();
    EXPECT_FALSE(failed->Succeeded());
    EXPECT_TRUE(scenes->IsLoaded(0));
    // The kitchen was never switched off, not even briefly: a load has to succeed before the old
    // scenes are taken down.
    EXPECT_EQ(Count(":OnDisable"), 0);
    scenes->UnloadSceneAsync(0);
    Frame();

    auto first = scenes->LoadSceneAsync(2, true);
    // Requested while the first load of the same scene is still pending; the first one wins and
    // the second fails.
    auto twice = scenes->LoadSceneAsync(2, true);
    Frame();
    EXPECT_TRUE(first->Succeeded());
    EXPECT_FALSE(twice->Succeeded());
}

TEST_F(SceneManagerTest, UnloadingALoadInProgressCancelsIt) {
    // With two objects a frame, a single frame leaves the ten-object cellar partly built, which is
    // the state to cancel.
    scenes->SetAsyncBudget(2, 0.0);
    auto op = scenes->LoadSceneAsync(1, true);
    Frame();
    EXPECT_GT(runtime.ObjectCount(), 0u);
    auto unload = scenes->UnloadSceneAsync(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded());
    // A partial load is removed within the unload call, unlike a loaded scene, whose objects wait
    // for the end of the frame. Nothing has woken yet, so no lifecycle calls are due.
    EXPECT_EQ(runtime.ObjectCount(), 0u);
    Frame();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(Count(":Awake"), 0);
}

// The original: a door whose references point inside its subtree (the lock
// child), and outside it (the world's logic and other door).
const char* const CopyScene = R"({"objects": [
  {"id": "world", "name": "World", "components": [{"type": "LevelLogic"}, {"type": "Door"}]},
  {"id": "door", "name": "Door", "transform": {"position": [1, 0, 0]}, "components": [
     {"type": "Door", "fields": {"_code": 42, "_itemID": "Crowbar", "_frame": {"ref": "lock"}, "_hinge": {"ref": "door"},
        "_twin": {"ref": "world"}, "_recorder": {"ref": "lock"}, "_lights": [{"ref": "lock"}, {"ref": "world"}],
        "_onOpened": [{"target": "lock", "component": "LevelLogic", "method": "ShowWin", "arg": 1},
                      {"target": "world", "component": "LevelLogic", "method": "ShowWin", "arg": 2}]}}],
   "children": [{"id": "lock", "name": "Lock", "components": [{"type": "LevelLogic"}, {"type": "Recorder", "fields": {"_tag": "lock"}}]},
                {"id": "off", "name": "Off", "active": false, "components": [{"type": "Recorder", "fields": {"_tag": "off"}}]}]}]})";

TEST_F(SceneManagerTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    SceneLoadResult r = scenes->LoadSceneFromJson(CopyScene, "copy.json");
    ASSERT_TRUE(r.ok) << r.error;
    SceneObject* original = r.ids.at("door");
    SceneObject* world = r.ids.at("world");
    // A component type the registry does not know: the copy goes ahead without it and an error is
    // logged.
    original->AddComponent<Unregistered>();
    int listened = 0;
    // Added from code, unlike the `_onOpened` entries in the JSON, which name a target and method
    // and are copied.
    original->GetComponent<Door>()->_onOpened.AddListener([&] { ++listened; });
    Journal().clear();

    LogCapture log;
    SceneObject* copy = Instantiate(*original, Vec3(0, 0, 5), math::FromEuler({0, 90, 0}), world);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.ContainsError("not copied"));
    EXPECT_EQ(copy->Parent(), world);
    EXPECT_TRUE(math::Approximately(copy->Transform().Position(), Vec3(0, 0, 5)));
    // Only "lock" reports: the "off" child was copied inactive and so has not woken.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"lock:Awake", "lock:OnEnable"})) << "live when the call returns";

    Door* d = copy->GetComponent<Door>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    SceneObject* lock = copy->Transform().Find("Lock") ? &copy->Transform().Find("Lock")->Owner() : nullptr;
    ASSERT_NE(lock, nullptr);
    EXPECT_NE(lock, r.ids.at("lock"));
    EXPECT_EQ(d->_code, 42);
    EXPECT_EQ(d->_itemID, ItemID::Crowbar);
    EXPECT_EQ(d->_frame, lock);
    EXPECT_EQ(d->_hinge, &copy->Transform()) << "a reference to the copied root points at the copy";
    EXPECT_EQ(d->_recorder.Get(), lock->GetComponent<Recorder>());
    EXPECT_EQ(d->_twin, world->GetComponent<Door>()) << "outside references are kept";
    // Remapping works per element: the first entry moves to the copy's lock, the second still
    // points at the shared world.
    EXPECT_EQ(d->_lights, (std::vector<SceneObject*>{lock, world}));
    EXPECT_FALSE(copy->Transform().Find("Off")->Owner().ActiveSelf());

    d->_onOpened.Invoke();
    // The call with argument 1 lands on the copy's lock and the one with 2 on the world; the
    // original's lock hears nothing.
    EXPECT_EQ(lock->GetComponent<LevelLogic>()->calls, std::vector<std::string>{"ShowWin(1)"});
    EXPECT_EQ(world->GetComponent<LevelLogic>()->calls, std::vector<std::string>{"ShowWin(2)"});
    EXPECT_TRUE(r.ids.at("lock")->GetComponent<LevelLogic>()->calls.empty());
    EXPECT_EQ(listened, 0) << "runtime listeners are not copied";

    // An inactive original gives an inactive copy that has not woken.
    Journal().clear();
    // Called without a parent, so the copy becomes a root although its original sits under the
    // copied door.
    SceneObject* off = Instantiate(copy->Transform().Find("Off")->Owner());
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->Parent(), nullptr);
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_TRUE(Journal().empty());
    off->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"off:Awake", "off:OnEnable"}));
}

TEST_F(SceneManagerTest, InstantiateTemplateReadsThePrefabFile) {
    // A prefab is one root object rather than an "objects" list, and "props/candle" resolves to
    // prefabs/props/candle.json under the content folder.
    Write(dir / "prefabs/props/candle.json", R"({"id": "candle", "name": "Candle", "children": [{"id": "flame", "name": "Flame",
        "components": [{"type": "Recorder", "fields": {"_tag": "flame"}}, {"type": "Door", "fields": {"_frame": {"ref": "candle"}}}]}]})");
    SceneObject* a = InstantiateTemplate(runtime, "props/candle", Vec3(2, 0, 0), math::Identity());
    SceneObject* b = scenes->InstantiateTemplate("props/candle");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Name(), "Candle");
    EXPECT_EQ(a->Transform().Position(), Vec3(2, 0, 0));
    EXPECT_EQ(a->Transform().GetChild(0)->Owner().GetComponent<Door>()->_frame, a);
    // Both instances use the id "candle", yet each flame's `_frame` finds its own root, so ids are
    // resolved per instance.
    EXPECT_EQ(b->Transform().GetChild(0)->Owner().GetComponent<Door>()->_frame, b);
    // One Recorder in each of the two instances; the Door beside it writes no Awake entry.
    EXPECT_EQ(Count(":Awake"), 2);

    LogCapture log;
    EXPECT_EQ(scenes->InstantiateTemplate("props/none"), nullptr);
    // A name that climbs out of the prefab folder is refused as invalid, with a message distinct
    // from that for a missing file.
    EXPECT_EQ(scenes->InstantiateTemplate("../escape"), nullptr);
    EXPECT_TRUE(log.ContainsError("unknown template 'props/none'"));
    EXPECT_TRUE(log.ContainsError("invalid template name '../escape'"));
}

}  // namespace
}  // namespace scenetest
