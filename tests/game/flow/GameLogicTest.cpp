// The boot and the scene flow: a main scene built in code beside a tiny level
// scene file loaded and unloaded by build index. The ad back end is a
// recorder, so the order of banner and interstitial requests can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsMain.h"
#include "game/ads/IAdsMediator.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/SdkInitializer.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/ui/ProgressBarDrawer.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/core/App.h"
#include "sdk/core/SdkModule.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using flowtest::Ref;

// An ad back end that writes down what it is asked.
class RecordingAds : public IAdsMediator {
public:
    // The ads component takes ownership of the back end, so the list is shared: the test keeps its
    // own handle and can read the calls afterwards.
    explicit RecordingAds(std::shared_ptr<std::vector<std::string>> calls) : _calls(std::move(calls)) {}
    void ApplicationPaused(bool) override {}
    // Reports success at once, so no test has to wait for the ad back end.
    void Init() override { InitializedEvent.Raise(); }
    void ShowBanner(const std::string&) override { _calls->push_back("ShowBanner"); }
    void ShowInterstitial(const std::string& placement) override { _calls->push_back("ShowInterstitial " + placement); }
    void ShowRewarded(const std::string&) override {}
    void HideBanner() override { _calls->push_back("HideBanner"); }
    void DestroyBanner() override {}
    // Always ready, so a missing interstitial in the list means the game did not ask for one.
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedReady() override { return true; }

private:
    std::shared_ptr<std::vector<std::string>> _calls;
};

// The level scene: its own listener and a few objects, so that the load
// spreads over frames with a budget of one object per frame.
constexpr const char* kLevelScene = R"({"objects": [
    {"id": "levelCamera", "name": "LevelCamera", "components": [{"type": "AudioListener"}]},
    {"id": "a", "name": "A"}, {"id": "b", "name": "B"}, {"id": "c", "name": "C"}
]})";

// SetUp builds the main scene and links its fields but does not wake it. Each test can therefore
// still add objects or change the dependency outcome before it calls Wake or StartWithRecordedAds.
class MainScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The outcome is static and outlives a test, so it is set here and put back in TearDown.
        sdk::App::SetDependencyOutcome(sdk::DependencyStatus::Available);
        world.runtime.AddModule<sdk::SdkModule>();
        content = gametest::TestDataDirectory() / "flow-content";
        std::filesystem::create_directories(content / "scenes");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any load reads it.
        std::ofstream(content / "scenes" / "level.json") << kLevelScene;
        // The level file names this component type, so the registry must know it before the scene
        // is loaded.
        world.fields.Registry().Register<engine::AudioListener>("AudioListener");
        scenes = world.runtime.AddModule<engine::SceneManager>(world.runtime, world.fields.Registry(), content);
        // The position in this table is the build index: the level is 1, the number the tests pass
        // to IsLoaded.
        scenes->SetBuildTable({"scenes/main.json", "scenes/level.json"});
        scenes->SetAsyncBudget(1, 0.0);
        world.services->Application().SetVersion("1.4.2 (build 77)");

        menu = world.New("MainMenu");
        menu->AddComponent<engine::Canvas>();
        listener = world.New("MenuListener")->AddComponent<engine::AudioListener>();
        loading = world.New("LoadingScreen");
        loading->AddComponent<engine::Canvas>();
        loading->SetActive(false);
        version = world.New("Version")->AddComponent<engine::Text>();
        debug = world.New("Debug")->AddComponent<engine::Text>();
        engine::SceneObject* services = world.New("Services");
        logic = services->AddComponent<GameLogic>();
        ads = services->AddComponent<AdsMain>();
        analytics = services->AddComponent<AnalyticsManager>();
        difficulty = services->AddComponent<DifficultyLevelManager>();
        world.Set(*logic, "_mainMenuCanvas", Ref("MainMenu"));
        world.Set(*logic, "_audioListener", Ref("MenuListener"));
        world.Set(*logic, "_loadingScreen", Ref("LoadingScreen"));
        world.Set(*logic, "_debugText", Ref("Debug"));
        world.Set(*logic, "_versionText", Ref("Version"));
    }

    void TearDown() override { sdk::App::SetDependencyOutcome(sdk::DependencyStatus::Available); }

    // Starts the scene with the recording ad back end in place of the SDK's.
    void StartWithRecordedAds() {
        // The recorder goes in after the components have woken and before the first frame, so it
        // is in place before the boot routine gets to the ads.
        world.Wake();
        ads->Init(std::make_unique<RecordingAds>(calls));
        world.Frame();
    }

    // Frames until the level scene is loaded (at most 2 s).
    bool RunUntilLoaded() {
        // The cap of 120 frames ends the loop if the load never finishes. The extra frame after it
        // lets the game react to the finished load, for instance by taking down the loading
        // screen.
        for (int i = 0; i < 120 && !scenes->IsLoaded(1); ++i) world.Frame();
        world.Frame();
        return scenes->IsLoaded(1);
    }

    flowtest::FlowWorld world;
    std::filesystem::path content;
    engine::SceneManager* scenes = nullptr;
    engine::SceneObject* menu = nullptr;
    engine::AudioListener* listener = nullptr;
    engine::SceneObject* loading = nullptr;
    engine::Text* version = nullptr;
    engine::Text* debug = nullptr;
    GameLogic* logic = nullptr;
    AdsMain* ads = nullptr;
    AnalyticsManager* analytics = nullptr;
    DifficultyLevelManager* difficulty = nullptr;
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

// The frame rate is checked before any frame has run, so it must be set on waking; the version
// text is checked only after the first frame.
TEST_F(MainScene, CreationFixesTheFrameRateAndStartShowsTheVersionUnchanged) {
    world.Wake();
    EXPECT_EQ(world.runtime.Time().VSyncCount(), 0);
    EXPECT_EQ(world.runtime.Time().TargetFrameRate(), 60);
    world.Frame();
    EXPECT_EQ(version->text, "1.4.2 (build 77)");
    logic->DebugPrint("probe");
    EXPECT_EQ(debug->text, "probe");
}

// One frame's wait, the SDK initializer, its activation, then the analytics
// manager and the ad policy.
TEST_F(MainScene, TheBootRoutineInitialisesAnalyticsAndAdsAfterTheRemoteConfiguration) {
    world.Wake();
    world.Frame();
    EXPECT_EQ(logic->GetSdkInitializer(), nullptr) << "created one frame after the start";
    world.Frame();
    ASSERT_NE(logic->GetSdkInitializer(), nullptr);
    // Booting takes an unfixed number of frames, so this waits for up to 60 and leaves the verdict
    // to the expectations below.
    for (int i = 0; i < 60 && !logic->IsBooted(); ++i) world.Frame();
    EXPECT_TRUE(logic->GetSdkInitializer()->IsRemoteConfigActivated());
    EXPECT_TRUE(logic->IsBooted());
    int seconds = 0;
    auto tick = AnalyticsManager::SecondTickedEvent.Subscribe([&seconds] { ++seconds; });
    // 1.1 s is 66 frames: past the first tick and well short of a second one.
    world.Run(1.1f);
    EXPECT_EQ(seconds, 1) << "the analytics manager ticks once initialised";
}

// No time-out: the services stay down, the menu and the game go on.
TEST_F(MainScene, AFailedDependencyCheckLeavesTheServicesDownButTheGameStillLoads) {
    // Set before the wake, so that the boot routine meets the failure from its first check.
    sdk::App::SetDependencyOutcome(sdk::DependencyStatus::UnavailableOther);
    StartWithRecordedAds();
    int seconds = 0;
    auto tick = AnalyticsManager::SecondTickedEvent.Subscribe([&seconds] { ++seconds; });
    // A running analytics manager would tick about three times in this span, so a count of zero
    // shows that it was never initialised.
    world.Run(3.0f);
    EXPECT_FALSE(logic->IsBooted());
    EXPECT_EQ(seconds, 0);
    logic->StartNewGame();
    EXPECT_TRUE(RunUntilLoaded());
}

TEST_F(MainScene, PlayingBeforeTheBootEndsStillLoadsAndLogsTheStart) {
    StartWithRecordedAds();
    // Guards the premise: if the boot were already over after one frame, the test would not cover
    // early play.
    ASSERT_FALSE(logic->IsBooted());
    logic->StartNewGame();
    EXPECT_TRUE(RunUntilLoaded());
    bool logged = false;
    for (const auto& e : sdk::analytics::AnalyticsService::Recorder()->RecentEvents())
        logged = logged || e.name == "start_new_game";
    EXPECT_TRUE(logged);
}

// The loading screen is up while the level loads and follows nothing else.
TEST_F(MainScene, ANewGameHidesTheMenuAndLoadsTheLevelBehindTheLoadingScreen) {
    StartWithRecordedAds();
    logic->StartNewGame();
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_TRUE(loading->ActiveSelf());
    world.Frame();
    EXPECT_TRUE(loading->ActiveSelf());
    // The level has four objects and the budget is one per frame, so a single frame cannot finish
    // the load.
    EXPECT_FALSE(scenes->IsLoaded(1));
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_FALSE(loading->ActiveSelf());
}

// The bar under the loading screen follows the load's progress and is full
// when the screen goes.
TEST_F(MainScene, TheLoadingBarFollowsTheLoadsProgress) {
    engine::SceneObject* bar = world.New("LoadingBar", loading);
    auto* mask = world.New("BarMask", bar)->AddComponent<engine::RectTransform>();
    // 600 is the full width that the samples are measured against: 0 at the start, something
    // between halfway through, and 600 at the end.
    mask->sizeDelta = {600.0f, 20.0f};
    auto* drawer = bar->AddComponent<ProgressBarDrawer>();
    world.fields.Registry().Register<ProgressBarDrawer>("ProgressBarDrawer");
    world.Set(*drawer, "_barMaskRectTransform", Ref("BarMask"));
    world.Set(*logic, "_loadingProgressBar", Ref("LoadingBar"));
    StartWithRecordedAds();
    logic->StartNewGame();
    std::vector<float> widths;
    // Each width is read before its frame runs, so the first sample is the bar as StartNewGame
    // left it. The limit of 120 samples stops the loop if the screen never goes away.
    while (loading->ActiveSelf() && widths.size() < 120) {
        widths.push_back(mask->sizeDelta.x);
        world.Frame();
    }
    ASSERT_GE(widths.size(), 4u) << "the load spreads over frames";
    EXPECT_EQ(widths.front(), 0.0f);
    // Equal neighbours count as sorted, so the bar may stand still for a frame but may not shrink.
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    // A bar that jumped straight from 0 to 600 would still be sorted; the middle sample, strictly
    // between the two, rules that out.
    EXPECT_GT(widths[widths.size() / 2], 0.0f);
    EXPECT_LT(widths[widths.size() / 2], 600.0f);
    // Read from the mask itself, because the frame that closed the loading screen came after the
    // last sample.
    EXPECT_FLOAT_EQ(mask->sizeDelta.x, 600.0f);
}

struct GhostCase {
    // Passed to OnChangeDifficultyLevel; in the table 0 stands for ghost mode and 2 for a normal
    // game.
    float level;
    std::vector<std::string> afterLoad;
};

class EnteringTheHouse : public MainScene, public ::testing::WithParamInterface<GhostCase> {};

// The banner goes first; only outside ghost mode does an interstitial follow.
TEST_P(EnteringTheHouse, HidesTheBannerAndShowsAnInterstitialUnlessGhostMode) {
    StartWithRecordedAds();
    difficulty->OnChangeDifficultyLevel(GetParam().level);
    // Drops whatever the start asked for, such as a banner, so that only requests from
    // StartNewGame onwards are compared.
    calls->clear();
    logic->StartNewGame();
    ASSERT_TRUE(RunUntilLoaded());
    // The whole list is compared, so a wrong order or one extra request fails as well.
    EXPECT_EQ(*calls, GetParam().afterLoad);
}

INSTANTIATE_TEST_SUITE_P(Table, EnteringTheHouse,
                         ::testing::Values(GhostCase{0.0f, {"HideBanner"}},
                                           GhostCase{2.0f, {"HideBanner", "ShowInterstitial Interstitial"}}));

TEST_F(MainScene, TheMenuListenerIsOffExactlyWhileTheLevelIsLoaded) {
    StartWithRecordedAds();
    EXPECT_TRUE(listener->Enabled());
    logic->StartNewGame();
    // Off at once, before the level's own listener has been loaded, so the two are never on
    // together.
    EXPECT_FALSE(listener->Enabled());
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_FALSE(listener->Enabled());

    logic->ExitToMainMenu();
    EXPECT_TRUE(menu->ActiveSelf());
    // Unloading takes a frame and the listener follows one frame later: after this frame the level
    // is gone but the listener is still off, and after the next it is on.
    world.Frame();
    EXPECT_FALSE(listener->Enabled()) << "still off until the unload is done";
    EXPECT_FALSE(scenes->IsLoaded(1));
    world.Frame();
    EXPECT_TRUE(listener->Enabled());
    EXPECT_EQ(calls->back(), "ShowBanner");
}

// Leaving stops every tween at once; half-finished ones keep their value and
// their callbacks never run.
TEST_F(MainScene, LeavingKillsEveryTweenWithoutItsCallback) {
    StartWithRecordedAds();
    logic->StartNewGame();
    ASSERT_TRUE(RunUntilLoaded());
    float value = 0.0f;
    int completed = 0;
    world.tweens->To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f)
        .OnComplete([&completed] { ++completed; });
    // This one runs on unscaled time, so the test covers tweens on both clocks.
    world.tweens->Sequence().AppendInterval(0.5f).SetUpdate(true).OnComplete([&completed] { ++completed; });
    // 15 frames are a quarter of the 1 s tween and half of the 0.5 s interval, so neither has
    // completed when the player leaves.
    world.Run(0.25f);
    const float halfway = value;
    ASSERT_GT(halfway, 0.0f);

    logic->ExitToMainMenu();
    // Checked before another frame runs, so the tweens must be stopped inside the call itself.
    EXPECT_EQ(world.tweens->ActiveCount(), 0);
    // Longer than the 0.75 s and 0.25 s that were left, so a surviving tween would have moved the
    // value or run its callback by now.
    world.Run(1.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(value, halfway);
}

TEST_F(MainScene, ExitShowsThePlayButtonOfTheGhostSetting) {
    StartWithRecordedAds();
    engine::SceneObject* ghostButton = world.New("GhostPlay");
    engine::SceneObject* normalButton = world.New("NormalPlay");
    world.Set(*difficulty, "_ghostPlayButton", Ref("GhostPlay"));
    world.Set(*difficulty, "_normalPlayButton", Ref("NormalPlay"));
    // The first batch was woken by StartWithRecordedAds, so this completes only the two buttons.
    world.Wake();
    logic->StartNewGame();
    ASSERT_TRUE(RunUntilLoaded());
    // Switched while the level is loaded, so the menu has to show the button for the setting at
    // the time of leaving and not the one the game was started with.
    difficulty->SetGhostMode(true);
    logic->ExitToMainMenu();
    EXPECT_TRUE(ghostButton->ActiveSelf());
    EXPECT_FALSE(normalButton->ActiveSelf());
}

}  // namespace
