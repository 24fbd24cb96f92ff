// The developer panel's toggles, the safe-area fit (height rule only) and
// the platform objects.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/settings/DevSettings.h"
#include "game/settings/PlatformGameObjectsActivator.h"
#include "game/settings/SafeArea.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using engine::Json;
using flowtest::Ref;

// SetUp builds and wires the scene but does not wake it, so each test can first change which
// objects are active and then see how the panel starts from that state.
class DevPanel : public ::testing::Test {
protected:
    void SetUp() override {
        difficulty = world.New("Menu")->AddComponent<DifficultyLevelManager>();
        engine::SceneObject* panel = world.New("DevPanel");
        button = world.New("DevButton", panel);
        // Starts switched off so that the test can tell that the panel switched it on.
        button->SetActive(false);
        ghost = world.New("GhostToggle", panel)->AddComponent<engine::Toggle>();
        items = world.New("ItemsToggle", panel)->AddComponent<engine::Toggle>();
        hq = world.New("HighQualityToggle", panel)->AddComponent<engine::Toggle>();
        devItems = world.New("DevItems");
        highQuality = world.New("HighQuality");
        dev = panel->AddComponent<DevSettings>();
        // References are stored by object name, so each name must match an object created above.
        world.Set(*dev, "_devButton", Ref("DevButton"));
        world.Set(*dev, "_ghostModeToggle", Ref("GhostToggle"));
        world.Set(*dev, "_devItemsToggle", Ref("ItemsToggle"));
        world.Set(*dev, "_highQualityToggle", Ref("HighQualityToggle"));
        world.Set(*dev, "_devItems", Ref("DevItems"));
        world.Set(*dev, "_highQuality", Ref("HighQuality"));
    }

    flowtest::FlowWorld world;
    DifficultyLevelManager* difficulty = nullptr;
    DevSettings* dev = nullptr;
    engine::SceneObject* button = nullptr;
    engine::Toggle* ghost = nullptr;
    engine::Toggle* items = nullptr;
    engine::Toggle* hq = nullptr;
    engine::SceneObject* devItems = nullptr;
    engine::SceneObject* highQuality = nullptr;
};

// The panel opens after Ghost was chosen in the menu.
TEST_F(DevPanel, TheGhostToggleShowsGhostModeAndSwitchesItDirectly) {
    // Keeps the panel from starting during Wake. It first runs after the difficulty has been
    // chosen, and so has to read the current mode rather than a default.
    dev->Owner().SetActive(false);
    world.Wake();
    world.Frame();
    difficulty->OnChangeDifficultyLevel(0.0f);
    dev->Owner().SetActive(true);
    world.Frame();
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_TRUE(ghost->IsOn());
    ghost->SetIsOn(false);
    // No frame runs after the toggle changes, so the change must reach the manager at once.
    EXPECT_FALSE(difficulty->GhostMode());
}

// One group is inactive and the other is left active, so the toggles must start at opposite
// values. A fixed starting value would fail for one of them.
TEST_F(DevPanel, TheGroupTogglesStartFromTheGroupsAndSwitchThem) {
    devItems->SetActive(false);
    world.Wake();
    world.Frame();
    EXPECT_FALSE(items->IsOn());
    EXPECT_FALSE(dev->DevItems());
    EXPECT_TRUE(hq->IsOn());
    items->SetIsOn(true);
    EXPECT_TRUE(dev->DevItems());
    EXPECT_TRUE(devItems->ActiveSelf());
    hq->SetIsOn(false);
    EXPECT_FALSE(highQuality->ActiveSelf());
}

struct SafeCase {
    const char* name;
    // Pixels taken off the screen height, which is 2000 in the test.
    int notch;
    engine::Vec2 anchorMin, anchorMax;
};

class SafeAreaFit : public ::testing::TestWithParam<SafeCase> {};

// Only the height is compared; a full-height safe area keeps the design.
TEST_P(SafeAreaFit, FitsTheRectangleWhenTheSafeHeightDiffers) {
    flowtest::FlowWorld world;
    engine::SceneObject* o = world.runtime.CreateObject("Panel");
    auto* rect = o->AddComponent<engine::RectTransform>();
    // The design anchors differ from 0 and 1, so an untouched rectangle can be told from a fitted
    // one.
    rect->anchorMin = {0.1f, 0.1f};
    rect->anchorMax = {0.9f, 0.9f};
    auto* area = o->AddComponent<SafeArea>();
    engine::Screen screen;
    screen.SetSize(1000, 2000);
    screen.SetSimulatedNotch(GetParam().notch);
    // Called directly with a local screen, so the result depends on no frame and no real display.
    area->Fit(screen);
    EXPECT_EQ(rect->anchorMin, GetParam().anchorMin);
    EXPECT_EQ(rect->anchorMax, GetParam().anchorMax);
}

// With a notch of 100 the safe height is 1900, and 1900 / 2000 = 0.95 becomes the top anchor; the
// other sides go to the screen edge and the design margins are lost. With no notch the heights are
// equal and the anchors keep 0.1 and 0.9.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeAreaFit,
    ::testing::Values(SafeCase{"FullScreen", 0, {0.1f, 0.1f}, {0.9f, 0.9f}},
                      SafeCase{"Notch", 100, {0.0f, 0.0f}, {1.0f, 0.95f}}),
    [](const ::testing::TestParamInfo<SafeCase>& info) { return std::string(info.param.name); });

class PlatformObjects : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = world.New("KeyHints");
        mobile = world.New("TouchControls");
        // The scene is stored the opposite way to what a desktop needs: hints off, touch controls
        // on. Both must change for the desktop test to pass.
        desktop->SetActive(false);
        activator = world.New("Activator")->AddComponent<PlatformGameObjectsActivator>();
        world.Set(*activator, "_desktopObjects", Json::array({Ref("KeyHints")}));
        world.Set(*activator, "_mobileObjects", Json::array({Ref("TouchControls")}));
        world.Wake();
        world.Frame();
    }

    flowtest::FlowWorld world;
    engine::SceneObject* desktop = nullptr;
    engine::SceneObject* mobile = nullptr;
    PlatformGameObjectsActivator* activator = nullptr;
};

// Nothing is called here: the state comes from the activator's own start during the Wake and Frame
// in SetUp.
TEST_F(PlatformObjects, TheDesktopBuildShowsTheDesktopObjects) {
    EXPECT_TRUE(desktop->ActiveSelf());
    EXPECT_FALSE(mobile->ActiveSelf());
}

TEST_F(PlatformObjects, OnAPhoneTheDesktopObjectsAreInactiveWhateverTheSceneStores) {
    // By now the start has applied the desktop choice, so passing true has to reverse both groups,
    // not just hide one.
    activator->Apply(true);
    EXPECT_FALSE(desktop->ActiveSelf());
    EXPECT_TRUE(mobile->ActiveSelf());
}

}  // namespace
