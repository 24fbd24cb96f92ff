/*
 * Checks what one Runtime frame does and in which order, by having components, a routine and a
 * module all write into one shared journal that is then compared with an expected list. Other
 * tests count callbacks through Recorder, or read the clock after frames of known length. Each
 * journal is declared before its Runtime, because locals are destroyed in reverse order and
 * teardown still calls back into the recorders.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/FrameDriver.h"

using engine::Runtime;
using engine::SceneObject;
using test::Journal;
using test::Only;
using test::Recorder;

namespace {

// A module that writes its hooks into the journal.
class JournalModule : public engine::EngineModule {
public:
    explicit JournalModule(Journal& j) : _j(j) {}
    void OnInput(Runtime&) override { _j.push_back("m.Input"); }
    void OnFixedStep(Runtime&, float) override { _j.push_back("m.FixedStep"); }
    void OnAfterRoutines(Runtime&) override { _j.push_back("m.Tweens"); }
    void OnLateFrame(Runtime&) override { _j.push_back("m.Late"); }
    void OnEndOfFrame(Runtime&) override { _j.push_back("m.End"); }

private:
    Journal& _j;
};

// The routine writes one entry each time it is resumed and never ends by itself, so one "routine"
// entry in the journal stands for one resume.
class RoutineOwner : public engine::Component {
public:
    explicit RoutineOwner(Journal& j) : _j(j) {}
    engine::Routine Note() {
        for (;;) {
            _j.push_back("routine");
            co_await engine::WaitFrame{};
        }
    }

private:
    Journal& _j;
};

}  // namespace

TEST(Frame, StepsRunInTheDocumentedOrder) {
    Journal j;
    Runtime rt;
    rt.AddModule<JournalModule>(j);
    SceneObject* o = rt.CreateObject("o");
    auto* r = o->AddComponent<Recorder>(j, "c");
    auto* owner = o->AddComponent<RoutineOwner>(j);
    // A zero-length frame runs Start and the first Update without adding time, so the 0.02 s frame
    // below holds exactly one fixed step.
    rt.Frame(0.0f);  // Start everything
    owner->StartRoutine(owner->Note());
    r->onDestroy = nullptr;
    // StartRoutine has already run the routine up to its first wait and logged "routine" once;
    // clearing here leaves just the entries of the measured frame.
    j.clear();
    rt.Destroy(rt.CreateObject("doomed"));
    rt.Frame(0.02f);
    EXPECT_EQ(j, (Journal{"m.Input", "c.FixedUpdate", "m.FixedStep", "c.Update", "routine", "m.Tweens",
                          "c.LateUpdate", "m.Late", "m.End"}));
}

TEST(Frame, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        float frame;
        int frames;
        int expectedSteps;
    };
    // Expected steps are the scaled time divided by 0.02 s, rounded down: 1 s at scale 0.5 gives
    // 25, and 1/3 s gives 16.67, so 16.
    const Case cases[] = {
        {1.0f, 1.0f / 60.0f, 60, 50},  // one second at 60 fps: 50 steps of 0.02 s
        {0.5f, 1.0f / 60.0f, 60, 25},
        {0.0f, 1.0f / 60.0f, 60, 0},   // paused: no steps
        {1.0f, 1.0f, 1, 16},           // a long frame is clamped to 1/3 s
    };
    for (const auto& c : cases) {
        Journal j;
        Runtime rt;
        auto* r = rt.CreateObject("o")->AddComponent<Recorder>(j, "r");
        rt.Time().SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) rt.Frame(c.frame);
        EXPECT_EQ(r->fixedUpdates, c.expectedSteps) << "scale " << c.timeScale << " frame " << c.frame;
    }
}

TEST(Frame, TimeValues) {
    Runtime rt;
    float seenFixedDelta = -1;
    struct Probe : engine::Component {
        float* seen = nullptr;
        void FixedUpdate() override { *seen = Time().DeltaTime(); }
    };
    rt.CreateObject("p")->AddComponent<Probe>()->seen = &seenFixedDelta;
    rt.Time().SetTimeScale(0.5f);
    // Scaled to 0.05 s, which is enough for two fixed steps, so the probe is certain to have run.
    rt.Frame(0.1f);
    rt.Frame(1.0f);
    EXPECT_FLOAT_EQ(rt.Time().UnscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(rt.Time().DeltaTime(), 0.5f / 3.0f);  // clamped to 1/3, then scaled
    EXPECT_NEAR(rt.Time().TimeSinceStart(), 0.05 + 0.5 / 3.0, 1e-6);
    // The unscaled clock adds up the raw frame lengths, 0.1 + 1.0, without the 1/3 s clamp that
    // the scaled clock gets.
    EXPECT_NEAR(rt.Time().UnscaledTimeSinceStart(), 1.1, 1e-6);
    EXPECT_EQ(rt.Time().FrameCount(), 2);
    EXPECT_FLOAT_EQ(seenFixedDelta, 0.02f) << "inside FixedUpdate the delta is the fixed step";
}

TEST(Frame, FixedStepDriverIsReproducible) {
    auto run = [] {
        Journal j;
        Runtime rt;
        auto* r = rt.CreateObject("o")->AddComponent<Recorder>(j, "r");
        engine::FixedStepDriver driver(rt);
        driver.RunFor(2.0);
        return std::pair(r->updates, r->fixedUpdates);
    };
    EXPECT_EQ(run(), run());
    // Two seconds give 120 updates and 100 fixed steps, which is 60 frames and 50 steps a second.
    EXPECT_EQ(run().first, 120);
    EXPECT_EQ(run().second, 100);
}

TEST(Frame, ModulesRunInOrder) {
    Journal j;
    struct Named : engine::EngineModule {
        Named(Journal& j, std::string n, int o) : j(j), n(std::move(n)), o(o) {}
        int Order() const override { return o; }
        void OnLateFrame(Runtime&) override { j.push_back(n); }
        Journal& j;
        std::string n;
        int o;
    };
    // Three separate types, so that GetModule can ask for one of them by its type.
    struct A : Named { using Named::Named; };
    struct B : Named { using Named::Named; };
    struct C : Named { using Named::Named; };
    Runtime rt;
    // Added in a different order from the expected one, so the result can come only from Order().
    rt.AddModule<C>(j, "render", engine::EngineModule::OrderRender);
    rt.AddModule<A>(j, "animation", engine::EngineModule::OrderAnimation);
    rt.AddModule<B>(j, "audio", engine::EngineModule::OrderAudio);
    rt.Frame(0.01f);
    EXPECT_EQ(j, (Journal{"animation", "audio", "render"}));
    EXPECT_NE(rt.GetModule<B>(), nullptr);
}
