// The adaptive render scale on the renderer's real pipeline: steps every half
// second by the mean rate, the floor and ceiling tested against the recorded
// scale, Reset back to the scale found at activation, frozen time changing
// nothing; and the older self-contained adapter.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/settings/DynamicDPI.h"
#include "game/settings/DynamicResolutionOld.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

// Hosts the adapter's routine, as the settings screen does.
class Host : public engine::Component {};

class Adaptation : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = world.runtime.AddModule<engine::Renderer>(world.runtime);
        renderer->Quality().SetQualityLevel(1);
        host = world.runtime.CreateObject("Settings")->AddComponent<Host>();
        dpi = std::make_unique<DynamicDPI>(*host);
    }

    // Frames of `dt` seconds for `seconds` of real time.
    void RunAt(float fps, float seconds) {
        const int frames = static_cast<int>(seconds * fps + 0.5f);
        for (int i = 0; i < frames; ++i) world.runtime.Frame(1.0f / fps);
    }

    float Scale() { return renderer->CurrentPipeline().RenderScale(); }

    flowtest::FlowWorld world;
    engine::Renderer* renderer = nullptr;
    Host* host = nullptr;
    std::unique_ptr<DynamicDPI> dpi;
};

// 1 - 27 x 0.02 = 0.46; one more step would pass 0.45.
TEST_F(Adaptation, ASteady30FpsLowersTheScaleEveryHalfSecondDownTo046) {
    dpi->Activate();
    RunAt(30.0f, 1.2f);
    EXPECT_NEAR(Scale(), 0.96f, 1e-4f);
    EXPECT_NEAR(dpi->CurrentFPS(), 30.0f, 0.5f);
    RunAt(30.0f, 20.0f);
    EXPECT_NEAR(Scale(), 0.46f, 1e-4f);
}

TEST_F(Adaptation, ARateBetweenTheThresholdsLeavesTheScale) {
    dpi->Activate();
    RunAt(50.0f, 3.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(Adaptation, HeadroomRaisesTheScaleUpToTheCeilingFromTheSecondInterval) {
    renderer->CurrentPipeline().SetRenderScale(0.9f);
    dpi->Activate();
    RunAt(60.0f, 0.52f);
    EXPECT_FLOAT_EQ(Scale(), 0.9f) << "the first step is tested against the recorded 1.0";
    RunAt(60.0f, 0.5f);
    EXPECT_NEAR(Scale(), 0.92f, 1e-4f);
    RunAt(60.0f, 10.0f);
    EXPECT_LE(Scale(), 1.0f + 1e-4f);
    EXPECT_GE(Scale(), 0.98f - 1e-4f);
}

TEST_F(Adaptation, ResetAfterReachingTheFloorRestoresTheScaleFoundAtActivation) {
    renderer->CurrentPipeline().SetRenderScale(0.83f);
    dpi->Activate();
    RunAt(20.0f, 30.0f);
    ASSERT_LT(Scale(), 0.5f);
    dpi->Reset();
    EXPECT_FLOAT_EQ(Scale(), 0.83f);
    EXPECT_FALSE(dpi->IsAdapting());
    RunAt(20.0f, 2.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.83f) << "no more steps after the reset";
}

// Frozen frames do not advance the interval; the interval holding them has no
// defined mean and changes nothing; the next one counts again.
TEST_F(Adaptation, FramesAtTimeScaleZeroChangeNothing) {
    dpi->Activate();
    world.runtime.Time().SetTimeScale(0.0f);
    RunAt(30.0f, 2.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    world.runtime.Time().SetTimeScale(1.0f);
    RunAt(30.0f, 0.55f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    RunAt(30.0f, 0.55f);
    EXPECT_NEAR(Scale(), 0.98f, 1e-4f);
}

TEST_F(Adaptation, TheRoutineStopsWithItsHost) {
    dpi->Activate();
    host->Owner().SetActive(false);
    RunAt(30.0f, 2.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

class OldAdapter : public Adaptation {
protected:
    DynamicResolutionOld* Place(float startScale) {
        engine::SceneObject* o = world.New("Resolution");
        auto* old = o->AddComponent<DynamicResolutionOld>();
        world.Set(*old, "renderScale", startScale);
        world.Wake();
        return old;
    }
};

// The smoothed frame time starts at 0: the first evaluation sees a huge rate.
TEST_F(OldAdapter, SetsItsStartScaleAndRaisesItInTheFirstFrame) {
    DynamicResolutionOld* old = Place(0.8f);
    world.runtime.Frame(1.0f / 30.0f);
    EXPECT_NEAR(Scale(), 0.82f, 1e-4f);
    EXPECT_NEAR(old->renderScale, 0.82f, 1e-4f);
}

// One smoothing sample per second: a slow phone needs many seconds before
// the smoothed rate falls below minFps, then loses 0.02 per evaluation.
TEST_F(OldAdapter, EvaluatesOncePerRefreshInterval) {
    Place(0.8f);
    world.runtime.Frame(1.0f / 30.0f);
    ASSERT_NEAR(Scale(), 0.82f, 1e-4f);
    RunAt(30.0f, 0.9f);
    EXPECT_NEAR(Scale(), 0.82f, 1e-4f) << "no evaluation within the second";
    RunAt(30.0f, 60.0f);
    EXPECT_LT(Scale(), 0.82f);
    EXPECT_GE(Scale(), 0.53f);
}

}  // namespace
