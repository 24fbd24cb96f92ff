/*
 * Checks which component callbacks run, and in what order, as objects are created, switched on and
 * off, reparented and destroyed. Recorders append "tag.Event" entries to a journal while a test
 * acts on the runtime, and the journal is then compared with the expected list, often filtered by
 * Only and cleared between phases. Frame carries out the deferred work: Start, the updates, and
 * the deletion of what Destroy marked. Recorders hold the journal by reference, so it is declared
 * before the runtime and destroyed after it. Further cases follow a Ref from a live target through
 * marking to deletion.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using engine::Runtime;
using engine::SceneObject;
using test::Journal;
using test::Only;
using test::Recorder;

namespace {
// Start is kept in the filter although the table using it runs no frame: a Start called directly
// by a switch would show up as an extra entry.
const std::vector<std::string> kLifecycle = {"Awake", "OnEnable", "OnDisable", "Start", "OnDestroy"};
}

TEST(Lifecycle, DeferredTreeWakesObjectByObjectParentsFirst) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* root = rt.CreateObjectDeferred("root");
    SceneObject* child = rt.CreateObjectDeferred("child", root);
    SceneObject* off = rt.CreateObjectDeferred("off", root);
    // Switched off before creation completes, so its recorder gets neither Awake nor OnEnable and
    // is missing from both expected lists.
    off->SetActive(false);
    root->AddComponent<Recorder>(j, "r1");
    root->AddComponent<Recorder>(j, "r2");
    child->AddComponent<Recorder>(j, "c");
    off->AddComponent<Recorder>(j, "off");
    EXPECT_TRUE(j.empty()) << "nothing runs before creation completes";
    rt.CompleteCreation(*root);
    // Awake and OnEnable run as a pair per component: r1 is enabled before r2 wakes, so an Awake
    // cannot count on its later siblings being awake.
    EXPECT_EQ(j, (Journal{"r1.Awake", "r1.OnEnable", "r2.Awake", "r2.OnEnable", "c.Awake", "c.OnEnable"}));
    j.clear();
    rt.Frame(0.01f);  // below one fixed step
    // The pending Starts of the whole tree run before the first Update, so r1.Update may rely on c
    // having started.
    EXPECT_EQ(Only(j, {"Start", "Update"}),
              (Journal{"r1.Start", "r2.Start", "c.Start", "r1.Update", "r2.Update", "c.Update"}));
}

TEST(Lifecycle, ActivationTable) {
    // The steps share one parent and child, and each starts from the state the previous one left,
    // so moving or removing a step changes what later ones should expect.
    struct Step {
        const char* what;
        std::function<void(SceneObject& parent, SceneObject& child, Recorder& p, Recorder& c)> act;
        Journal expected;
    };
    // A callback is due when a component's effective state flips: own object active, parents
    // active and component enabled. With the parent already off, switching the child off flips
    // nothing, hence the empty list; switching the parent back on then reaches p alone.
    const std::vector<Step> steps = {
        {"deactivate parent", [](auto& parent, auto&, auto&, auto&) { parent.SetActive(false); },
         {"p.OnDisable", "c.OnDisable"}},
        {"deactivate again", [](auto& parent, auto&, auto&, auto&) { parent.SetActive(false); }, {}},
        {"child off while parent off", [](auto&, auto& child, auto&, auto&) { child.SetActive(false); }, {}},
        {"parent on, child stays off", [](auto& parent, auto&, auto&, auto&) { parent.SetActive(true); },
         {"p.OnEnable"}},
        {"child on", [](auto&, auto& child, auto&, auto&) { child.SetActive(true); }, {"c.OnEnable"}},
        {"disable component", [](auto&, auto&, auto&, auto& c) { c.SetEnabled(false); }, {"c.OnDisable"}},
        {"deactivate with disabled component", [](auto&, auto& child, auto&, auto&) { child.SetActive(false); }, {}},
        {"enable component on inactive object", [](auto&, auto&, auto&, auto& c) { c.SetEnabled(true); }, {}},
        {"reactivate", [](auto&, auto& child, auto&, auto&) { child.SetActive(true); }, {"c.OnEnable"}},
    };
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* parent = rt.CreateObject("parent");
    SceneObject* child = rt.CreateObject("child", parent);
    auto* p = parent->AddComponent<Recorder>(j, "p");
    auto* c = child->AddComponent<Recorder>(j, "c");
    // Adding to active objects has already logged Awake and OnEnable, which are not part of the
    // first step.
    j.clear();
    for (const auto& s : steps) {
        s.act(*parent, *child, *p, *c);
        EXPECT_EQ(Only(j, kLifecycle), s.expected) << s.what;
        j.clear();
    }
}

TEST(Lifecycle, AwakeOnFirstActivationEvenWhenDisabled) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* o = rt.CreateObject("o");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>(j, "r");
    // Awake depends on the object being active, OnEnable also on the component being enabled.
    // Activation therefore gives Awake alone, and OnEnable follows when the component is enabled.
    r->SetEnabled(false);
    EXPECT_TRUE(j.empty());
    o->SetActive(true);
    EXPECT_EQ(j, (Journal{"r.Awake"}));
    r->SetEnabled(true);
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable"}));
    rt.Frame(0.01f);
    // A second off and on after Start has run: OnDisable and OnEnable may repeat, but the filtered
    // journal must not grow.
    o->SetActive(false);
    o->SetActive(true);
    rt.Frame(0.01f);
    EXPECT_EQ(Only(j, {"Awake", "Start"}), (Journal{"r.Awake", "r.Start"})) << "Awake and Start run once";
}

TEST(Lifecycle, StartRunsBeforeFirstUpdateAndOnlyWhenLive) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* o = rt.CreateObject("o");
    auto* r = o->AddComponent<Recorder>(j, "r");
    r->SetEnabled(false);  // disabled before its Start ran
    rt.Frame(0.01f);
    // The skipped Start is not lost. It stays pending and runs in the first frame that finds the
    // component enabled, ahead of its Update.
    EXPECT_EQ(Only(j, {"Start", "Update"}), Journal{});
    r->SetEnabled(true);
    rt.Frame(0.01f);
    EXPECT_EQ(Only(j, {"Start", "Update"}), (Journal{"r.Start", "r.Update"}));
}

TEST(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* o = rt.CreateObject("o");
    auto* maker = o->AddComponent<Recorder>(j, "m");
    // Limits the hook to one new component; otherwise the second frame would add another and its
    // Awake would join the journal.
    bool made = false;
    maker->onUpdate = [&] {
        if (!made) {
            made = true;
            o->AddComponent<Recorder>(j, "n");
        }
    };
    rt.Frame(0.01f);
    // n wakes inside AddComponent, in the middle of the update pass, but gets no Start, Update or
    // LateUpdate in this frame.
    EXPECT_EQ(Only(j, {"Awake", "Start", "Update", "LateUpdate"}),
              (Journal{"m.Awake", "m.Start", "m.Update", "n.Awake", "m.LateUpdate"}));
    j.clear();
    rt.Frame(0.01f);
    EXPECT_EQ(Only(j, {"Start", "Update"}), (Journal{"n.Start", "m.Update", "n.Update"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* parent = rt.CreateObject("parent");
    SceneObject* child = rt.CreateObject("child", parent);
    auto* a = parent->AddComponent<Recorder>(j, "a");
    parent->AddComponent<Recorder>(j, "b");
    child->AddComponent<Recorder>(j, "c");
    rt.Frame(0.01f);
    j.clear();
    engine::Ref<SceneObject> ref(parent);
    // Marks the whole tree while the update pass stands on its first component, so the pass has to
    // go on over objects that are already marked.
    a->onUpdate = [&] { rt.Destroy(parent); };
    rt.Frame(0.01f);
    // b is not updated after the object was marked; teardown comes last.
    EXPECT_EQ(Only(j, {"Update", "OnDisable", "OnDestroy"}), (Journal{"a.Update", "a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "b.OnDestroy",
                          "c.OnDestroy"}));
    // The child was never destroyed by name; it goes with its parent, which is why both counts
    // reach zero.
    EXPECT_FALSE(ref);
    EXPECT_EQ(rt.ObjectCount(), 0u);
    EXPECT_EQ(rt.ComponentCount(), 0u);
    j.clear();
    rt.Frame(0.01f);
    EXPECT_TRUE(j.empty());
}

namespace {
struct Pressable {
    virtual ~Pressable() = default;
    virtual void Press() = 0;
};
// The component and its Pressable part lie at different addresses, so a Ref built from the
// interface pointer has to find the Object behind it.
struct PressableRecorder : Recorder, Pressable {
    using Recorder::Recorder;
    void Press() override {}
};
// Has the same interface but no Object base, so there is nothing whose deletion a Ref could
// follow.
struct NotAnObject : Pressable {
    void Press() override {}
};
}  // namespace

// A Ref through an interface watches the component behind it; a pointer to an
// interface no Object implements cannot be watched, so it is not held.
TEST(Lifecycle, ARefThroughAnInterfaceGoesWithItsComponent) {
    Journal j;
    Runtime rt;
    SceneObject* o = rt.CreateObject("o");
    engine::Ref<Pressable> ref(o->AddComponent<PressableRecorder>(j, "p"));
    rt.Frame(0.01f);
    ASSERT_TRUE(ref.IsAlive());
    rt.Destroy(o);
    // Between Destroy and the end of the frame the two checks differ: the Ref still converts to
    // true, while IsAlive is already false. After the frame Get returns null.
    EXPECT_TRUE(ref) << "marked, not yet deleted";
    EXPECT_FALSE(ref.IsAlive());
    rt.Frame(0.01f);
    EXPECT_EQ(ref.Get(), nullptr);

    NotAnObject plain;
    EXPECT_EQ(engine::Ref<Pressable>(&plain).Get(), nullptr);
}

// A transform is no Object of its own: its Ref follows its scene object, so a
// designer-set pivot or anchor in another object reads null once that goes.
TEST(Lifecycle, RefToATransformFollowsItsObject) {
    Runtime rt;
    SceneObject* parent = rt.CreateObject("parent");
    SceneObject* anchor = rt.CreateObject("anchor");
    // Parented so that the anchor is destroyed through its parent, not directly.
    anchor->SetParent(parent);
    engine::Ref<engine::SceneTransform> ref(&anchor->Transform());
    // The control: a Ref to an unrelated object's transform must stay alive through the same
    // deletion.
    engine::Ref<engine::SceneTransform> other(&rt.CreateObject("other")->Transform());
    rt.Frame(0.01f);
    ASSERT_EQ(ref.Get(), &anchor->Transform());
    rt.Destroy(parent);
    EXPECT_FALSE(ref.IsAlive()) << "marked with its parent";
    rt.Frame(0.01f);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(other.IsAlive());
    EXPECT_EQ(engine::Ref<engine::SceneTransform>(nullptr).Get(), nullptr);
}

TEST(Lifecycle, DestroyOneComponent) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* o = rt.CreateObject("o");
    auto* a = o->AddComponent<Recorder>(j, "a");
    o->AddComponent<Recorder>(j, "b");
    rt.Frame(0.01f);
    j.clear();
    rt.Destroy(a);
    // a was added first, so a lookup that did not skip marked components would return it instead
    // of b.
    EXPECT_EQ(o->GetComponent<Recorder>()->IsDestroyed(), false) << "lookups skip a component marked for destruction";
    rt.Frame(0.01f);
    EXPECT_EQ(Only(j, {"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              (Journal{"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(o->Components().size(), 1u);
}

TEST(Lifecycle, DestroyInsideOnDisableAndDeactivateInsideAwakeAreSafe) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* a = rt.CreateObject("a");
    SceneObject* b = rt.CreateObject("b");
    auto* ra = a->AddComponent<Recorder>(j, "a");
    b->AddComponent<Recorder>(j, "b");
    // The hook runs while a is being torn down at the end of the frame, so b is marked in the
    // middle of the deletion work; a single Frame must still remove both.
    ra->onDisable = [&] { rt.Destroy(b); };
    rt.Destroy(a);
    rt.Frame(0.01f);
    EXPECT_EQ(rt.ObjectCount(), 0u);

    // An Awake that deactivates its own object: the next component is not woken.
    j.clear();
    SceneObject* o = rt.CreateObjectDeferred("o");
    auto* first = o->AddComponent<Recorder>(j, "first");
    o->AddComponent<Recorder>(j, "second");
    first->onAwake = [&] { o->SetActive(false); };
    rt.CompleteCreation(*o);
    EXPECT_EQ(j, (Journal{"first.Awake"}));
    // The hook does not switch the object off again, because first has had its one Awake. It now
    // gets the OnEnable it missed, and second wakes for the first time.
    o->SetActive(true);
    EXPECT_EQ(j, (Journal{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST(Lifecycle, ApplicationPauseReachesLiveComponentsOnly) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    rt.CreateObject("on")->AddComponent<Recorder>(j, "on");
    SceneObject* off = rt.CreateObject("off");
    off->AddComponent<Recorder>(j, "off");
    off->SetActive(false);
    // Drops the entries from creation and deactivation, so the journal holds just what the two
    // background calls cause.
    j.clear();
    rt.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, true);
    rt.SetBackgroundReason(engine::Runtime::BackgroundReason::FocusLost, false);
    EXPECT_EQ(j, (Journal{"on.Pause1", "on.Pause0"}));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    SceneObject* off = rt.CreateObject("off");
    off->SetActive(false);
    SceneObject* o = rt.CreateObject("o");
    o->AddComponent<Recorder>(j, "o");
    j.clear();
    // Reparenting changes the effective state at once, without a frame: o's own flag stays on, but
    // its new parent is off, so OnDisable runs.
    o->SetParent(off);
    EXPECT_EQ(j, (Journal{"o.OnDisable"}));
    EXPECT_FALSE(o->ActiveInHierarchy());
    EXPECT_TRUE(o->ActiveSelf());
    // o has left the list of roots for its new parent, so off is the one root remaining.
    EXPECT_TRUE(rt.Roots(0).size() == 1 && rt.Roots(0)[0] == off);
}
