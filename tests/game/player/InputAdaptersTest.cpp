// The small input components scenes may place: the raw-touch look source,
// the smoothed follower and the input adapter for an IControllable.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/CameraFollower.h"
#include "game/player/CharacterInputController.h"
#include "game/player/IControllable.h"
#include "game/player/TouchLook.h"
#include "tests/game/fixtures/PlayerFixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Feeds scripted finger events into the platform's input after the platform
// starts the input frame and before the UI delivers pointer events, as the
// window's events would arrive.
class ScriptedFingers : public engine::EngineModule {
public:
    explicit ScriptedFingers(engine::Input& input) : _input(input) {}
    int Order() const override { return OrderInput + 1; }
    // Each queued step runs once, in the order it was added, and the queue is then emptied, so a
    // step affects a single frame. A step must not call Next itself: growing the vector would
    // invalidate the loop over it.
    void OnInput(engine::Runtime&) override {
        for (auto& step : _next) step(_input);
        _next.clear();
    }
    void Next(std::function<void(engine::Input&)> step) { _next.push_back(std::move(step)); }

private:
    engine::Input& _input;
    std::vector<std::function<void(engine::Input&)>> _next;
};

// A headless runtime with one UI button, for components that need input but no player. Touches go
// in through fingers->Next and take effect in the following Frame.
struct InputRig {
    InputRig() {
        engine::Log::SetEchoToStderr(false);
        platform.Start(engine::Platform::Mode::Headless);
        runtime.AddModule<engine::Services>(gametest::TestDataDirectory(), std::filesystem::path());
        ui = runtime.AddModule<engine::UiSystem>(runtime);
        runtime.AddModule<engine::PlatformModule>(runtime, platform);
        fingers = runtime.AddModule<ScriptedFingers>(platform.GetInput());
        // A button in the bottom-left 200 x 200 pixels.
        engine::SceneObject* canvasObject = runtime.CreateObject("Canvas");
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        // Keeps the rect below in pixels, so finger positions compare directly with it: (100, 100)
        // lies on the button, (500, 400) outside.
        canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
        engine::SceneObject* button = runtime.CreateObject("Button", canvasObject);
        auto* rect = button->AddComponent<engine::RectTransform>();
        // With both anchors in the same corner the rect does not stretch with the canvas, and
        // sizeDelta is its whole size.
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.0f);
        rect->sizeDelta = {200.0f, 200.0f};
        button->AddComponent<engine::Image>();
    }
    // Steps by a fixed frame time, so results do not depend on the machine. Queued finger steps
    // are used up by the first of the n frames.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) runtime.Frame(gametest::kFrame);
    }
    // Declared before the runtime so that it is destroyed after it: ScriptedFingers holds a
    // reference to this platform's input.
    engine::Platform platform;
    engine::Runtime runtime;
    engine::UiSystem* ui = nullptr;
    ScriptedFingers* fingers = nullptr;
};

// Derives from Component as well, so it can sit on the same object as the adapter. One entry is
// kept per Move call, which lets a test count the calls.
class RecordingControllable : public engine::Component, public IControllable {
public:
    std::vector<Vec3> moves;
    void Move(Vec3 direction) override { moves.push_back(direction); }
    void Jump() override {}
};

}  // namespace

TEST(TouchLook, TracksATouchThatBeganOutsideTheUi) {
    InputRig rig;
    auto* look = rig.runtime.CreateObject("Look")->AddComponent<TouchLook>();
    std::vector<Vec2> outputs;
    engine::Subscription s = look->TouchChanged.Subscribe([&](Vec2 v) { outputs.push_back(v); });
    rig.fingers->Next([](engine::Input& in) { in.FingerDown(100, {500.0f, 400.0f}); });
    rig.Frame();
    // The tracked ID is not the finger number 100 passed in with the event.
    EXPECT_EQ(look->LookTouchID(), 0);
    rig.fingers->Next([](engine::Input& in) { in.FingerMove(100, {503.0f, 396.0f}); });
    rig.Frame();
    // The finger moved by (3, -4) pixels; the output is that movement times ten.
    EXPECT_EQ(look->Direction(), Vec2(30.0f, -40.0f));
    rig.Frame();  // held still: no movement
    EXPECT_EQ(look->Direction(), Vec2(0.0f));
    rig.fingers->Next([](engine::Input& in) { in.FingerUp(100, {503.0f, 396.0f}); });
    rig.Frame();
    EXPECT_EQ(look->LookTouchID(), -1);
    EXPECT_EQ(look->Direction(), Vec2(0.0f));
    // No touch at all: the output keeps its value and nothing is raised.
    const size_t raised = outputs.size();
    rig.Frame(3);
    EXPECT_EQ(outputs.size(), raised);
}

// Where the touch began decides: (100, 100) is on the button, so the later 10 pixel drag must not
// turn into a look of (100, 0).
TEST(TouchLook, IgnoresATouchThatBeganOnTheUi) {
    InputRig rig;
    auto* look = rig.runtime.CreateObject("Look")->AddComponent<TouchLook>();
    rig.fingers->Next([](engine::Input& in) { in.FingerDown(7, {100.0f, 100.0f}); });
    rig.Frame();
    rig.fingers->Next([](engine::Input& in) { in.FingerMove(7, {110.0f, 100.0f}); });
    rig.Frame();
    EXPECT_EQ(look->LookTouchID(), -1);
    EXPECT_EQ(look->Direction(), Vec2(0.0f));
}

TEST(TouchLook, ClampsToUnitLengthBeforeTheGain) {
    InputRig rig;
    // Deferred creation leaves time to set the fields before CompleteCreation.
    auto* look = rig.runtime.CreateObjectDeferred("Look")->AddComponent<TouchLook>();
    gametest::SceneFields fields;
    fields.Set(*look, "_clampToMagnitude", true);
    fields.Set(*look, "_invertYOutputValue", true);
    rig.runtime.CompleteCreation(look->Owner());
    rig.fingers->Next([](engine::Input& in) { in.FingerDown(1, {500.0f, 400.0f}); });
    rig.Frame();
    rig.fingers->Next([](engine::Input& in) { in.FingerMove(1, {530.0f, 440.0f}); });
    rig.Frame();
    // The drag (30, 40) is 50 long and is cut to (0.6, 0.8); the gain of ten makes (6, 8) and the
    // inversion flips y. Unclamped it would be (300, -400).
    EXPECT_NEAR(look->Direction().x, 6.0f, 1e-4f);
    EXPECT_NEAR(look->Direction().y, -8.0f, 1e-4f);
}

TEST(CameraFollower, ClosesTheGapByFrameTimeTimesRate) {
    InputRig rig;
    engine::SceneObject* target = rig.runtime.CreateObject("Target");
    target->Transform().SetPositionAndRotation({6.0f, 0.0f, 0.0f}, engine::math::FromEuler({0.0f, 90.0f, 0.0f}));
    engine::SceneObject* follower = rig.runtime.CreateObjectDeferred("Follower");
    auto* camera = follower->AddComponent<CameraFollower>();
    gametest::SceneFields fields;
    // The target is registered by name so that the "ref" in the next line can find it.
    fields.Name(*target);
    fields.Set(*camera, "_target", engine::Json{{"ref", "Target"}});
    rig.runtime.CompleteCreation(*follower);
    rig.Frame();  // t = 1/60 x 10
    // A sixth of the gap of 6 is closed in one frame.
    EXPECT_NEAR(follower->Transform().Position().x, 1.0f, 1e-4f);
    // The clamped quaternion lerp turns a sixth of the way by its mix: 14.13
    // degrees of the 90 (a slerp would turn 15).
    EXPECT_NEAR(engine::math::Angle(follower->Transform().Rotation(), engine::math::Identity()), 14.13f, 0.01f);
    // Each frame leaves 5/6 of the gap, so after 120 more the remaining 5 units have shrunk far
    // below the tolerance.
    rig.Frame(120);
    EXPECT_NEAR(follower->Transform().Position().x, 6.0f, 1e-3f);
}

TEST(CharacterInputController, FailsClearlyWithoutAnIControllable) {
    InputRig rig;
    // Must exist before the object is made, because the error is logged while the component is
    // being added.
    engine::LogCapture log;
    auto* adapter = rig.runtime.CreateObject("Crate")->AddComponent<CharacterInputController>();
    EXPECT_TRUE(log.ContainsError("There is no IControllable component on the object: Crate"));
    EXPECT_FALSE(adapter->Enabled());
    rig.Frame();  // and the game goes on
}

TEST(CharacterInputController, DrivesTheControllableWithTheHorizontalAxis) {
    InputRig rig;
    // Both components are in place before creation completes, when the adapter looks for its
    // IControllable.
    engine::SceneObject* o = rig.runtime.CreateObjectDeferred("Character");
    auto* character = o->AddComponent<RecordingControllable>();
    o->AddComponent<CharacterInputController>();
    rig.runtime.CompleteCreation(*o);
    // A frame without any key still calls Move, with a zero direction.
    rig.Frame();
    rig.platform.GetInput().KeyDown(engine::Key::A);
    rig.Frame();
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(character->moves.size(), 2u);
    EXPECT_EQ(character->moves[0], Vec3(0.0f));
    EXPECT_EQ(character->moves[1], Vec3(-1.0f, 0.0f, 0.0f));
}
