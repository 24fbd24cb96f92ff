/*
 * Runs the animation code through whole frames and checks what reaches the scene. The Animator
 * tests load a JSON graph into an AnimationSystem, set parameters on an Animator, step the
 * runtime, and read back the state name, the events received and the head's direction. The
 * ClipPlayer tests play single clips without a graph and check poses, end of play and registered
 * fields. Controllers are looked up by name, so the graph has to be added before frames run. Time
 * advances solely through the fixed steps given to Frame, which lets the expected values be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"

using namespace engine;

namespace {

// Receives animation events by name, like the enemy's footstep and blow.
class EventSink : public Component {
public:
    // Calls in the order they arrive, so a test can check both how many events fired and which
    // argument came with them.
    std::vector<std::string> calls;
    void FootStep() { calls.push_back("step"); }
    void Blow(int id) { calls.push_back("blow" + std::to_string(id)); }
    // The names registered here are the ones the clips in kGraph give as "method"; the two have to
    // stay the same for an event to find its function.
    static void Reflect(TypeBuilder<EventSink>& t) {
        t.Method("FootStep", &EventSink::FootStep);
        t.Method("Blow", &EventSink::Blow);
    }
};

// Looks at a point in the IK pass, as the enemy's head look does.
class Looker : public Component {
public:
    bool active = false;
    Vec3 target{0.0f};
    // Counted before the active check, so a test can tell that the pass ran even when no look was
    // asked for.
    int passes = 0;

protected:
    void OnAnimatorIK(int) override {
        ++passes;
        // Leaving without setting weights or a position keeps the head in its animated pose, which
        // the look-at test measures first.
        if (!active) return;
        auto* a = GetComponent<Animator>();
        a->SetLookAtWeight(1, 1, 1, 1, 1);
        a->SetLookAtPosition(target);
    }
};

// Idle is the hub: Magnitude leads to Walk and back around 0.1, and Patrol leads to Look and back.
// The attacks start from any state and need both the trigger and a matching HitID, so one trigger
// serves both and the integer picks between them. They return to Idle by exit time alone, at the
// end of a one-second clip that does not loop. The times and thresholds here are the source of the
// frame counts in the tests below.
const char* kGraph = R"({
  "name": "enemy",
  "parameters": [ {"name": "Magnitude", "type": "float"}, {"name": "Patrol", "type": "bool"},
                  {"name": "HitID", "type": "int"}, {"name": "HitPlayer", "type": "trigger"} ],
  "defaultState": "Idle",
  "ikPass": true,
  "clips": [
    {"name": "idle", "length": 2, "loop": true},
    {"name": "walk", "length": 1, "loop": true,
     "tracks": [{"path": "", "property": "localScale", "keys": [[0, [1,1,1]], [1, [2,2,2]]]}],
     "events": [{"time": 0.25, "method": "FootStep"}, {"time": 0.75, "method": "FootStep"}]},
    {"name": "look", "length": 3, "loop": true},
    {"name": "attack0", "length": 1, "events": [{"time": 0.5, "method": "Blow", "arg": 0}]},
    {"name": "attack2", "length": 1, "events": [{"time": 0.5, "method": "Blow", "arg": 2}]}
  ],
  "states": [ {"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"},
              {"name": "Look", "clip": "look"},
              {"name": "Attack0", "clip": "attack0"}, {"name": "Attack2", "clip": "attack2"} ],
  "transitions": [
    {"from": "Any", "to": "Attack0", "conditions": [{"parameter": "HitPlayer", "mode": "If"}, {"parameter": "HitID", "mode": "Equals", "threshold": 0}]},
    {"from": "Any", "to": "Attack2", "conditions": [{"parameter": "HitPlayer", "mode": "If"}, {"parameter": "HitID", "mode": "Equals", "threshold": 2}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Magnitude", "mode": "Greater", "threshold": 0.1}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Magnitude", "mode": "Less", "threshold": 0.1}]},
    {"from": "Idle", "to": "Look", "conditions": [{"parameter": "Patrol", "mode": "If"}]},
    {"from": "Look", "to": "Idle", "conditions": [{"parameter": "Patrol", "mode": "IfNot"}]},
    {"from": "Attack0", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
    {"from": "Attack2", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}
  ]
})";

struct Fixture {
    // Declared before the runtime because members are destroyed in reverse order: the system
    // inside the runtime is given a pointer to this registry, which therefore outlives it.
    TypeRegistry types;
    Runtime rt;
    AnimationSystem* system;
    SceneObject* body;
    SceneObject* head;
    Animator* animator;
    EventSink* sink;
    Looker* looker;

    Fixture() {
        types.Register<EventSink>("EventSink");
        system = rt.AddModule<AnimationSystem>(&types, "/nonexistent");
        // EXPECT is used since ASSERT returns from the function, which does not compile in a
        // constructor.
        EXPECT_TRUE(system->AddControllerJson(kGraph, "test"));
        body = rt.CreateObject("Enemy");
        head = rt.CreateObject("Head", body);
        head->Transform().SetLocalPosition({0, 1.7f, 0});
        animator = body->AddComponent<Animator>();
        // This is the "name" inside the JSON; the "test" passed along with the graph above is not
        // what the animator refers to.
        animator->controller = "enemy";
        animator->headBone = &head->Transform();
        sink = body->AddComponent<EventSink>();
        looker = body->AddComponent<Looker>();
    }
    // At the default step 50 frames make one second, so a count times 0.02 gives the time in a
    // test.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }
};

}  // namespace

TEST(Animator, TransitionsFollowParameters) {
    Fixture f;
    f.Frames(1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
    struct Step {
        std::function<void(Animator&)> set;
        const char* state;
    };
    // The steps build on one another, as parameters keep their values between them. Magnitude is
    // back at 0 before Patrol is set, so Walk does not compete with Look, and Patrol is off again
    // before the attack. HitID is 2, which rules out Attack0 although it waits for the same
    // trigger.
    const Step steps[] = {
        {[](Animator& a) { a.SetFloat("Magnitude", 2.0f); }, "Walk"},
        {[](Animator& a) { a.SetFloat("Magnitude", 0.0f); }, "Idle"},
        {[](Animator& a) { a.SetBool("Patrol", true); }, "Look"},
        {[](Animator& a) { a.SetBool("Patrol", false); }, "Idle"},
        {[](Animator& a) {
             a.SetInteger("HitID", 2);
             a.SetTrigger("HitPlayer");
         },
         "Attack2"},
    };
    for (const auto& s : steps) {
        s.set(*f.animator);
        // A single frame has to be enough for a changed parameter to show as a new state.
        f.Frames(1);
        EXPECT_EQ(f.animator->CurrentStateName(), s.state);
    }
    // The trigger was consumed: after the attack's exit time it goes back to Idle and stays.
    f.Frames(60);
    // 60 frames are 1.2 s, past the one-second attack. HitID is still 2, so a trigger left set
    // would satisfy the Any transition again and the state would be Attack2 here.
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
}

TEST(Animator, EventsFireOncePerLoopAtTheirTime) {
    Fixture f;
    f.animator->SetFloat("Magnitude", 1.0f);
    f.Frames(1);  // enters Walk
    ASSERT_EQ(f.animator->CurrentStateName(), "Walk");
    f.Frames(10);  // 0.2 s: before the first footfall at 0.25
    EXPECT_TRUE(f.sink->calls.empty());
    f.Frames(5);  // 0.3 s
    EXPECT_EQ(f.sink->calls.size(), 1u);
    f.Frames(135);  // 3.0 s in Walk: two footfalls a loop
    // 10 + 5 + 135 frames of 0.02 s are 3.0 s, or three passes of the one-second clip with events
    // at 0.25 and 0.75: 3 x 2 = 6. A lost or doubled event at the wrap would change the count.
    EXPECT_EQ(f.sink->calls.size(), 6u);
    // The walk clip's scale track is applied.
    EXPECT_GT(f.body->Transform().LocalScale().x, 1.0f);
}

TEST(Animator, AttackEventCarriesItsArgument) {
    Fixture f;
    f.Frames(1);
    f.animator->SetInteger("HitID", 0);
    f.animator->SetTrigger("HitPlayer");
    // 0.8 s: past the event at 0.5 and short of the clip's end at 1.0, so the attack is still
    // running when the calls are read.
    f.Frames(40);
    // Comparing the whole list also shows that the event fired once and that no other method was
    // called.
    EXPECT_EQ(f.sink->calls, (std::vector<std::string>{"blow0"}));
}

TEST(Animator, LookAtTurnsTheHeadOnlyWhileActive) {
    Fixture f;
    // The target is at the head's own height of 1.7, so the turn is purely sideways.
    f.looker->target = {5, 1.7f, 0};  // to the enemy's right
    f.Frames(2);
    EXPECT_GT(f.looker->passes, 0) << "the IK pass calls OnAnimatorIK";
    // The pass has run by now but set no weights, so the head still faces forward.
    EXPECT_NEAR(math::Angle(f.head->Transform().Forward(), math::Forward), 0.0f, 1e-3f);
    f.looker->active = true;
    f.Frames(1);
    // Clamp 1 limits the turn to 60 degrees from the animated pose.
    EXPECT_NEAR(math::Angle(f.head->Transform().Forward(), math::Forward), 60.0f, 0.5f);
    f.looker->target = {0.5f, 1.7f, 5};
    f.Frames(1);
    // From the head at (0, 1.7, 0) to the target is (0.5, 0, 5), about 5.7 degrees off forward.
    // That is inside the limit, so the head reaches it fully within the one frame.
    EXPECT_LT(math::Angle(f.head->Transform().Forward(), Vec3(0.5f, 0, 5)), 0.5f);
}

// Each broken graph has to be refused and to log an error containing the given fragment, which
// names the offending item where there is one. The second half covers wrong parameter names on a
// valid graph.
TEST(Animator, BadGraphsAndParametersAreReported) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {"[]", "must be a JSON object"},
        {R"({"states": []})", "non-empty"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "unknown state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]})", "unknown state 'Z'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs \"hasExitTime\""},
        {R"({"parameters": [{"name": "p", "type": "vector"}], "states": [{"name": "A"}]})", "unknown type 'vector'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "q"}]}]})",
         "unknown parameter 'q'"},
        {"{ not json", "malformed JSON"},
    };
    for (const auto& c : cases) {
        // A new runtime for each case, so that nothing from one refused graph can affect the next.
        Runtime rt;
        auto* sys = rt.AddModule<AnimationSystem>(nullptr, "/nonexistent");
        LogCapture log;
        EXPECT_FALSE(sys->AddControllerJson(c.json, "bad.json")) << c.json;
        EXPECT_TRUE(log.ContainsError(c.fragment)) << c.json;
    }
    Fixture f;
    f.Frames(1);
    // Started after the fixture is built and has run a frame, so the count below covers just the
    // three setter calls.
    LogCapture log;
    f.animator->SetFloat("Speed", 1);
    f.animator->SetFloat("Speed", 2);
    f.animator->SetInteger("Magnitude", 1);  // wrong type
    // Three calls give two lines: the first "Speed" is reported, its repeat is silent, and setting
    // the float Magnitude as an integer is reported once.
    EXPECT_EQ(log.Lines().size(), 2u) << "one error per unknown name";
}

TEST(ClipPlayer, PlaysToTheEndAndStopsOnItsLastPose) {
    Runtime rt;
    auto* sys = rt.AddModule<AnimationSystem>(nullptr, "/nonexistent");
    (void)sys;
    SceneObject* chest = rt.CreateObject("Chest");
    // The name has to match the track's "path", which is looked up below the object that holds the
    // player.
    SceneObject* lid = rt.CreateObject("Lid", chest);
    auto* player = chest->AddComponent<ClipPlayer>();
    std::string error;
    // The rotation keys are three angles in degrees, although the transform holds a quaternion. On
    // failure the clip is null and the reason is in the error string, which the assertion prints.
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "open", "length": 0.5,
        "tracks": [{"path": "Lid", "property": "localRotation", "keys": [[0, [0,0,0]], [0.5, [-80,0,0]]]}]})"),
                                        "test", error);
    ASSERT_TRUE(clip) << error;
    player->AddClip(clip);
    player->Play("open");
    EXPECT_TRUE(player->IsPlaying("open"));
    for (int i = 0; i < 15; ++i) rt.Frame(0.02f);  // 0.3 s
    EXPECT_TRUE(player->IsPlaying());
    // 0.3 s of a 0.5 s clip is 0.6 of the way, and 0.6 x 80 = 48 degrees. The angle to the
    // identity rotation has no sign, so the key's -80 is measured as positive.
    EXPECT_NEAR(math::Angle(lid->Transform().LocalRotation(), Quat(1, 0, 0, 0)), 48.0f, 1.0f);
    for (int i = 0; i < 15; ++i) rt.Frame(0.02f);
    EXPECT_FALSE(player->IsPlaying());
    // 30 frames are 0.6 s, beyond the clip's 0.5. The lid rests at the last key instead of running
    // past it or springing back.
    EXPECT_NEAR(math::Angle(lid->Transform().LocalRotation(), Quat(1, 0, 0, 0)), 80.0f, 0.1f);
    LogCapture log;
    player->Play("missing");
    EXPECT_TRUE(log.ContainsError("no clip named 'missing'"));
}

TEST(ClipPlayer, UnscaledClipsRunWhileTimeIsStopped) {
    Runtime rt;
    rt.AddModule<AnimationSystem>(nullptr, "/nonexistent");
    SceneObject* o = rt.CreateObject("Fader");
    auto* scaled = o->AddComponent<ClipPlayer>();
    auto* unscaled = o->AddComponent<ClipPlayer>();
    unscaled->useUnscaledTime = true;
    // The clip has no tracks; playing time is all that matters here, and both players can share it
    // because each keeps its own position.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "fade";
    clip->length = 0.3f;
    scaled->AddClip(clip);
    unscaled->AddClip(clip);
    scaled->Play("fade");
    unscaled->Play("fade");
    rt.Time().SetTimeScale(0.0f);
    // 0.6 s of frames is twice the clip's length, so the unscaled player finishes with room to
    // spare while the scaled one advances by zero each frame.
    for (int i = 0; i < 30; ++i) rt.Frame(0.02f);
    EXPECT_TRUE(scaled->IsPlaying());
    EXPECT_FALSE(unscaled->IsPlaying());
}

namespace {

// Stands in for a UI group: a registered float field and colour field that a clip drives.
class Fade : public Component {
public:
    // Starts at 0, unlike the clip's first key of 1, so the test can see the moment the clip first
    // writes to it.
    float alpha = 0.0f;
    Color tint{1, 1, 1, 1};
    // A track finds its target through these registered names, so they have to equal the "field"
    // values in the test's clip.
    static void Reflect(TypeBuilder<Fade>& t) {
        t.Field("alpha", &Fade::alpha);
        t.Field("tint", &Fade::tint);
    }
};

}  // namespace

TEST(ClipPlayer, ComponentFieldTracksDriveRegisteredFields) {
    // Declared before the runtime so that it is destroyed after the system that was given its
    // address.
    TypeRegistry types;
    types.Register<Fade>("Fade");
    Runtime rt;
    // The registry is needed here, where the plain transform clips above do without one: it turns
    // "Fade" and "alpha" into a component and a field.
    rt.AddModule<AnimationSystem>(&types, "/nonexistent");
    SceneObject* screen = rt.CreateObject("Blood");
    auto* fade = screen->AddComponent<Fade>();
    auto* player = screen->AddComponent<ClipPlayer>();
    std::string error;
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "blood", "length": 1.0, "tracks": [
        {"component": "Fade", "field": "alpha", "keys": [[0, 1], [1, 0]]},
        {"component": "Fade", "field": "tint", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 0, 1]]]}]})"),
                                        "test", error);
    ASSERT_TRUE(clip) << error;
    player->AddClip(clip);
    player->Play("blood");
    // No frame has run yet, so Play itself must have written the first key.
    EXPECT_FLOAT_EQ(fade->alpha, 1.0f) << "the first pose shows at once";
    for (int i = 0; i < 25; ++i) rt.Frame(0.02f);
    // 25 frames are 0.5 s, halfway through the one-second clip: alpha goes from 1 to 0 and red
    // does the same, so both read 0.5.
    EXPECT_NEAR(fade->alpha, 0.5f, 0.01f);
    EXPECT_NEAR(fade->tint.r, 0.5f, 0.01f);
    for (int i = 0; i < 30; ++i) rt.Frame(0.02f);
    // 55 frames make 1.1 s. The time past the end is held at the last key, so the value is 0 and
    // not slightly negative.
    EXPECT_FLOAT_EQ(fade->alpha, 0.0f);
    EXPECT_FALSE(player->IsPlaying());
}
