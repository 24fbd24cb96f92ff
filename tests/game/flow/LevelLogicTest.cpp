// The level's rules on the player's level: lives and the game-over threshold,
// the respawn order of both characters, the lock message timer, the danger
// ambience in scaled time and its unscaled fade-outs, the win screen, the exit
// buttons and "level_loaded".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/enemy/Enemy.h"
#include "game/flow/GameControll.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "tests/game/fixtures/PlayerFixture.h"

namespace {

using engine::Json;
using engine::Vec3;

Json Ref(const std::string& name) { return Json{{"ref", name}}; }

// Writes down when its object goes off and on, and where it is when it wakes.
class ActivationProbe : public engine::Component {
public:
    std::string who;
    std::vector<std::string>* log = nullptr;
    Vec3 wokeAt{0.0f};

protected:
    void OnEnable() override {
        wokeAt = Transform().Position();
        if (log) log->push_back(who + " on");
    }
    void OnDisable() override {
        if (log) log->push_back(who + " off");
    }
};

class Level : public ::testing::Test {
protected:
    Level() : f(false) {
        enemyObject = f.runtime.CreateObjectDeferred("Enemy");
        f.fields.Name(*enemyObject);
        enemyObject->Transform().SetPosition({5.0f, 0.0f, 5.0f});
        enemy = enemyObject->AddComponent<Enemy>();
        engine::SceneObject* spawns = f.runtime.CreateObjectDeferred("Spawns");
        engine::SceneObject* enemySpawn = f.runtime.CreateObjectDeferred("EnemySpawn", spawns);
        enemySpawn->Transform().SetPosition({-3.0f, 0.0f, 8.0f});
        f.fields.Name(*enemySpawn);
        engine::SceneObject* playerSpawn = f.runtime.FindObject("PlayerSpawn", true);
        playerSpawn->Transform().SetPosition({2.0f, 0.0f, -2.0f});
        ambient = spawns->AddComponent<engine::AudioSource>();
        ambient->SetVolume(0.0f);
        f.fields.Name(*spawns);
        winPanel = f.runtime.CreateObjectDeferred("WinPanel", spawns);
        winPanel->SetActive(false);
        f.fields.Name(*winPanel);
        f.Set(*f.levelLogic, "_enemy", Ref("Enemy"));
        f.Set(*f.levelLogic, "_enemySpawnPoint", Ref("EnemySpawn"));
        f.Set(*f.levelLogic, "dangerAmbient", Ref("Spawns"));
        f.Set(*f.levelLogic, "_gameWinPanel", Ref("WinPanel"));
        roots = {enemyObject, spawns};
    }

    void Build() {
        for (engine::SceneObject* r : roots) f.runtime.CompleteCreation(*r);
        f.Build();
    }

    // The enemy's blow has landed: the kill wait of 3 s runs out.
    void Catch() {
        f.player->CatchPlayer(1);
        f.player->CatchPlayer(2);
        f.Frame(181);
    }

    void Run(float seconds) { f.Frame(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A full-screen animation player holding two clips built here.
    engine::ClipPlayer* Screen(const std::string& name, const char* first, const char* second) {
        engine::SceneObject* o = f.runtime.CreateObjectDeferred(name);
        f.fields.Name(*o);
        auto* player = o->AddComponent<engine::ClipPlayer>();
        for (const char* clipName : {first, second}) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->name = clipName;
            player->AddClip(clip);
        }
        roots.push_back(o);
        return player;
    }

    // The fade and blood screens with their clip names set on the level logic.
    void AddScreens() {
        fade = Screen("FadeScreen", "fade_out", "fade_in");
        blood = Screen("BloodScreen", "blood_pulse", "blood_fade");
        f.Set(*f.levelLogic, "fadeScreen", Ref("FadeScreen"));
        f.Set(*f.levelLogic, "bloodScreen", Ref("BloodScreen"));
        f.Set(*f.levelLogic, "fadeOutAnimName", "fade_out");
        f.Set(*f.levelLogic, "fadeInAnimName", "fade_in");
        f.Set(*f.levelLogic, "bloodPulsingAnimName", "blood_pulse");
        f.Set(*f.levelLogic, "bloodFadeAnimName", "blood_fade");
    }

    // Outlives the level: the probes write to it until the runtime is gone.
    std::vector<std::string> log;
    gametest::PlayerFixture f;
    engine::SceneObject* enemyObject = nullptr;
    Enemy* enemy = nullptr;
    engine::AudioSource* ambient = nullptr;
    engine::SceneObject* winPanel = nullptr;
    engine::ClipPlayer* fade = nullptr;
    engine::ClipPlayer* blood = nullptr;
    std::vector<engine::SceneObject*> roots;
};

TEST_F(Level, LogsLevelLoadedBeforeTheFirstFrame) {
    Build();
    const std::vector<std::string> names = f.AnalyticsNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "level_loaded"), names.end());
}

struct LivesCase {
    int lives;
    // The gotcha label after each catch that costs a life.
    std::vector<std::string> labels;
};

class Lives : public Level, public ::testing::WithParamInterface<LivesCase> {};

// With N lives the player survives N - 1 catches; the N-th ends the game.
TEST_P(Lives, EachCatchCostsALifeUntilTheLastEndsTheGame) {
    const LivesCase& c = GetParam();
    engine::SceneObject* label = f.runtime.CreateObject("LivesLabel");
    f.fields.Name(*label);
    auto* text = label->AddComponent<engine::Text>();
    f.Set(*f.levelLogic, "_lifeCountText", Ref("LivesLabel"));
    f.Set(*f.levelLogic, "_lifeCount", c.lives);
    Build();

    for (const std::string& expected : c.labels) {
        Catch();
        EXPECT_TRUE(f.gotchaPanel->ActiveSelf());
        EXPECT_FALSE(f.gameOverPanel->ActiveSelf());
        EXPECT_EQ(text->text, expected);
        f.gotchaPanel->SetActive(false);
    }
    const int before = f.levelLogic->LifeCount();
    Catch();
    EXPECT_TRUE(f.gameOverPanel->ActiveSelf());
    EXPECT_FALSE(f.gotchaPanel->ActiveSelf()) << "no respawn on the last catch";
    EXPECT_EQ(f.levelLogic->LifeCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, Lives,
                         ::testing::Values(LivesCase{0, {}}, LivesCase{1, {}}, LivesCase{3, {"2", "1"}}));

TEST_F(Level, TheKillWaitRunsInScaledTime) {
    Build();
    f.player->CatchPlayer(1);
    f.player->CatchPlayer(2);
    f.Frame(170);
    f.runtime.Time().SetTimeScale(0.0f);
    f.Frame(120);
    EXPECT_FALSE(f.gotchaPanel->ActiveSelf());
    f.runtime.Time().SetTimeScale(1.0f);
    f.Frame(11);
    EXPECT_TRUE(f.gotchaPanel->ActiveSelf());
}

// Both go off before either is moved: the enemy first, then the player; the
// enemy wakes at its spawn point before the player wakes at his.
TEST_F(Level, RespawnResetsBothCharactersInOrderAtTheirSpawnPoints) {
    auto* enemyProbe = enemyObject->AddComponent<ActivationProbe>();
    enemyProbe->who = "enemy";
    auto* playerProbe = f.playerObject->AddComponent<ActivationProbe>();
    playerProbe->who = "player";
    Build();
    enemyProbe->log = playerProbe->log = &log;

    Catch();
    EXPECT_EQ(log, (std::vector<std::string>{"enemy off", "player off", "enemy on", "player on"}));
    EXPECT_EQ(enemyProbe->wokeAt, Vec3(-3.0f, 0.0f, 8.0f));
    EXPECT_EQ(playerProbe->wokeAt, Vec3(2.0f, 0.0f, -2.0f));
    EXPECT_TRUE(f.playerObject->ActiveSelf());
}

// The message stays 3 s after the last call, then fades out in 0.3 s.
TEST_F(Level, TheSameLockMessageTwiceWithin3sStaysVisible3sAfterTheSecond) {
    Build();
    f.levelLogic->ShowLockInfo("Locked");
    Run(0.35f);
    ASSERT_FLOAT_EQ(f.lockInfoPanel->alpha, 1.0f);
    Run(1.65f);
    f.levelLogic->ShowLockInfo("Locked");
    EXPECT_FALSE(f.tweens->IsTweening(f.lockInfoPanel)) << "no second fade-in";
    Run(2.9f);
    EXPECT_FLOAT_EQ(f.lockInfoPanel->alpha, 1.0f);
    Run(0.45f);
    EXPECT_FLOAT_EQ(f.lockInfoPanel->alpha, 0.0f);
    EXPECT_EQ(f.lockInfoText->text, "Locked");
}

TEST_F(Level, AnEmptyLockMessageChangesNothingAndDoesNotRestartTheTimer) {
    Build();
    f.levelLogic->ShowLockInfo("Locked");
    Run(2.0f);
    f.levelLogic->ShowLockInfo("");
    EXPECT_EQ(f.lockInfoText->text, "Locked");
    Run(1.4f);
    EXPECT_FLOAT_EQ(f.lockInfoPanel->alpha, 0.0f);
}

TEST_F(Level, ANewMessageReplacesTheTextAndRestartsTheWait) {
    Build();
    f.levelLogic->ShowLockInfo("Locked");
    Run(2.5f);
    f.levelLogic->ShowLockInfo("Needs a key");
    Run(2.5f);
    EXPECT_EQ(f.lockInfoText->text, "Needs a key");
    EXPECT_FLOAT_EQ(f.lockInfoPanel->alpha, 1.0f);
}

TEST_F(Level, TheAmbienceRisesIn2sWhileSeenAndFallsIn6sOtherwise) {
    Build();
    enemy->seePlayer = true;
    Run(1.0f);
    EXPECT_NEAR(ambient->Volume(), 0.5f, 0.02f);
    Run(1.2f);
    EXPECT_FLOAT_EQ(ambient->Volume(), 1.0f);
    enemy->seePlayer = false;
    Run(3.0f);
    EXPECT_NEAR(ambient->Volume(), 0.5f, 0.02f);
    f.runtime.Time().SetTimeScale(0.0f);
    Run(2.0f);
    EXPECT_NEAR(ambient->Volume(), 0.5f, 0.02f) << "nothing changes while paused";
}

// Sent to the background by a full-screen ad (real time still runs): silence
// in 1 s of real time; back, the per-frame rule raises it again while the
// enemy sees the player. (Unfocused or minimised no time passes at all, and
// the audio system holds every voice.)
TEST_F(Level, ApplicationPauseFadesTheAmbienceInUnscaledTime) {
    Build();
    ambient->SetVolume(1.0f);
    enemy->seePlayer = true;
    f.runtime.Time().SetTimeScale(0.0f);
    f.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FullScreenAd, true);
    Run(0.5f);
    EXPECT_GT(ambient->Volume(), 0.1f) << "halfway through the fade";
    EXPECT_LT(ambient->Volume(), 0.9f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(ambient->Volume(), 0.0f);

    f.runtime.SetBackgroundReason(engine::Runtime::BackgroundReason::FullScreenAd, false);
    f.runtime.Time().SetTimeScale(1.0f);
    Run(1.0f);
    EXPECT_NEAR(ambient->Volume(), 0.5f, 0.02f);
}

TEST_F(Level, TheWinShowsItsPanelAndSilencesTheAmbienceOver2s) {
    Build();
    ambient->SetVolume(1.0f);
    f.levelLogic->GameWin();
    EXPECT_TRUE(winPanel->ActiveSelf());
    Run(1.0f);
    EXPECT_GT(ambient->Volume(), 0.1f) << "halfway through the fade";
    EXPECT_LT(ambient->Volume(), 0.9f);
    Run(1.1f);
    EXPECT_FLOAT_EQ(ambient->Volume(), 0.0f);
}

// The exit buttons are wired while the level logic is enabled.
TEST_F(Level, ExitButtonsLeaveForTheMainMenuWhileEnabled) {
    engine::SceneObject* menu = f.runtime.CreateObjectDeferred("MainMenu");
    f.fields.Name(*menu);
    menu->AddComponent<engine::Canvas>();
    menu->SetActive(false);
    engine::SceneObject* boot = f.runtime.CreateObjectDeferred("Boot");
    auto* logic = boot->AddComponent<GameLogic>();
    f.Set(*logic, "_mainMenuCanvas", Ref("MainMenu"));
    engine::SceneObject* exitObject = f.runtime.CreateObjectDeferred("ExitButton");
    f.fields.Name(*exitObject);
    auto* exit = exitObject->AddComponent<engine::Button>();
    f.Set(*f.levelLogic, "_mainMenuExitButtons", Json::array({Ref("ExitButton")}));
    roots.insert(roots.end(), {menu, boot, exitObject});
    Build();

    f.levelLogic->SetEnabled(false);
    exit->Press();
    EXPECT_FALSE(menu->ActiveSelf());
    f.levelLogic->SetEnabled(true);
    exit->Press();
    EXPECT_TRUE(menu->ActiveSelf());
}

struct ScreenCase {
    const char* name;
    bool blood;  // ScreenBlood, else ScreenFade
    int state;
    const char* clip;  // empty: nothing plays
};

class ScreenClips : public Level, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenClips, EachStatePlaysItsClipOnItsScreen) {
    const ScreenCase& c = GetParam();
    AddScreens();
    Build();
    if (c.blood) f.levelLogic->ScreenBlood(c.state);
    else f.levelLogic->ScreenFade(c.state);
    engine::ClipPlayer* target = c.blood ? blood : fade;
    engine::ClipPlayer* other = c.blood ? fade : blood;
    if (*c.clip) EXPECT_TRUE(target->IsPlaying(c.clip));
    else EXPECT_FALSE(target->IsPlaying());
    EXPECT_FALSE(other->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenClips,
                         ::testing::Values(ScreenCase{"FadeOut", false, 0, "fade_out"},
                                           ScreenCase{"FadeIn", false, 1, "fade_in"},
                                           ScreenCase{"FadeOther", false, 7, ""},
                                           ScreenCase{"BloodPulsing", true, 1, "blood_pulse"},
                                           ScreenCase{"BloodFade", true, 0, "blood_fade"},
                                           ScreenCase{"BloodOther", true, 2, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a catch that costs a life, the screen fades out over the respawned house.
TEST_F(Level, ARespawnPlaysTheFadeOutClip) {
    AddScreens();
    f.Set(*f.levelLogic, "_lifeCount", 3);
    Build();
    Catch();
    ASSERT_TRUE(f.gotchaPanel->ActiveSelf());
    EXPECT_TRUE(fade->IsPlaying("fade_out"));
}

struct KillWaitCase {
    int fadeState;
    float seconds;
};

class KillWaitByFade : public Level, public ::testing::WithParamInterface<KillWaitCase> {};

// ScreenFade 2 and 3 start the kill waits of 3 and 4 s on the level logic.
TEST_P(KillWaitByFade, EndsInTheGotchaPanelAfterItsTime) {
    f.Set(*f.levelLogic, "_lifeCount", 3);
    Build();
    f.levelLogic->ScreenFade(GetParam().fadeState);
    Run(GetParam().seconds - 0.1f);
    EXPECT_FALSE(f.gotchaPanel->ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(f.gotchaPanel->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, KillWaitByFade, ::testing::Values(KillWaitCase{2, 3.0f}, KillWaitCase{3, 4.0f}));

}  // namespace

// Back from another window the house waits on the pause panel; not after an
// ad, not over a paused game or an end panel.
TEST_F(Level, ComingBackFromTheBackgroundPausesUnlessPausedOrEnded) {
    using Reason = engine::Runtime::BackgroundReason;
    struct Case {
        const char* name;
        Reason reason;
        bool pausedBefore, winShown, pausedAfter;
    };
    const Case cases[] = {
        {"focus back", Reason::FocusLost, false, false, true},
        {"restored", Reason::Minimised, false, false, true},
        {"page shown", Reason::PageHidden, false, false, true},
        {"ad closed", Reason::FullScreenAd, false, false, false},
        {"already paused", Reason::FocusLost, true, false, true},
        {"won", Reason::FocusLost, false, true, false},
    };
    Build();
    auto* control = f.levelLogic->Owner().AddComponent<GameControll>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (control->IsPaused()) control->PauseGame();
        winPanel->SetActive(c.winShown);
        if (c.pausedBefore) control->PauseGame();
        f.runtime.SetBackgroundReason(c.reason, true);
        Run(0.5f);
        EXPECT_EQ(control->IsPaused(), c.pausedBefore) << "nothing changes while away";
        f.runtime.SetBackgroundReason(c.reason, false);
        Run(0.1f);
        EXPECT_EQ(control->IsPaused(), c.pausedAfter);
        Run(0.5f);
        EXPECT_EQ(control->IsPaused(), c.pausedAfter) << "once only";
    }
    f.runtime.Time().SetTimeScale(1.0f);
}
