// The playable game end to end: the shipped main scene and level, started the
// way the executable starts them headless, played through the scenario
// runner's input path (taps, the joystick, look drags). A watcher polled
// every frame beside the runner samples what a scenario cannot read: the
// runtime's object and component counts, the subscribers of the game's
// static events, the time scale. Runs that share a data directory show what
// one run leaves for the next: settings, the analytics record, the tutorial.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "app/Scenario.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/InputSource.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Localization.h"
#include "engine/services/SaveGame.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/analytics/AnalyticsData.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/enemy/Enemy.h"
#include "game/flow/LevelLogic.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"
#include "game/world/Door.h"
#include "game/world/EnemyCaller.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class TempDir {
public:
    explicit TempDir(const std::string& what)
        : _path(fs::temp_directory_path() / ("shutin-e2e-" + what + "-" + std::to_string(::getpid()))) {
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Called at the start of every frame, before the runner feeds that frame's
// input: it sees the state the previous frames left.
class Watcher final : public engine::InputSource {
public:
    explicit Watcher(std::function<void()> each) : _each(std::move(each)) {}
    void Poll(const engine::Input&, engine::PointerSink*, float) override { _each(); }

private:
    std::function<void()> _each;
};

// One start of the game on a data directory, as `shut-in --headless` starts
// it (main scene and level in the build table, seed 7 unless told).
class Game {
public:
    explicit Game(const fs::path& dataDir, uint32_t seed = 7) {
        engine::Random::Seed(seed);
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = dataDir;
        s.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        s.buildTable = {"scenes/main.json", "scenes/level.json"};
        started = host.Start(s);
    }

    // Plays `steps` (the JSON text of a steps list); `each` runs every frame.
    int Play(const std::string& steps, std::function<void()> each = {}) {
        app::ScenarioParseResult parsed =
            app::ParseScenario(R"({"timeout": 20, "controls": {"joystick": "hud_joystick", "look": "hud_look_field"},
                                   "steps": [)" + steps + "]}",
                               "end-to-end.json");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        if (!parsed.Ok()) return 2;
        app::HeadlessRunner runner(std::move(parsed.scenario));
        Watcher watcher(each ? std::move(each) : [] {});
        host.Platform().AddInputSource(&watcher);
        const int code = runner.Run(host);
        host.Platform().RemoveInputSource(&watcher);
        for (const auto& f : runner.Failures()) failures += f.message + "\n";
        return code;
    }

    bool started = false;
    app::GameHost host;
    std::string failures;
};

// Steps shared by the scenarios below.
const std::string kDeclineConsent = R"(
    {"waitUntil": {"object": "AdConsent", "active": true}},
    {"tap": "AdConsentDecline"})";

// Play in the chosen difficulty; an interstitial that may follow the loading
// is closed (the house stands still under it); the level is in once the fade
// from black no longer swallows touches.
const std::string kPlay = R"(
    {"tap": "menu_play"},
    {"waitUntil": [{"object": "menu_loading", "active": false}, {"object": "level_logic", "exists": true}]},
    {"wait": 3.5},
    {"tap": "AdClose"},
    {"assert": {"object": "AdHouseAd", "active": false}},
    {"waitUntil": [{"object": "hud_fade_screen", "value": "CanvasGroup.alpha", "==": 0},
                   {"object": "hud_fade_screen", "value": "CanvasGroup.blocksRaycasts", "==": false}]})";

const std::string kExitThroughPause = R"(
    {"tap": "hud_pause_button"},
    {"assert": {"object": "hud_pause_panel", "active": true}},
    {"tap": "hud_pause_exit_button"},
    {"waitUntil": [{"object": "level_logic", "exists": false}, {"object": "menu_canvas", "active": true}]})";

// What is alive: the runtime's objects and components, the tweens, and the
// subscribers of every static event the game's components join and leave.
std::map<std::string, size_t> Census(app::GameHost& host) {
    engine::Runtime& rt = host.Runtime();
    std::map<std::string, size_t> c;
    c["objects"] = rt.ObjectCount();
    c["components"] = rt.ComponentCount();
    if (auto* tweens = rt.GetModule<engine::TweenManager>()) c["tweens"] = size_t(tweens->ActiveCount());
    c["AnalyticsManager.SecondTickedEvent"] = AnalyticsManager::SecondTickedEvent.SubscriberCount();
    c["AnalyticsManager.MinuteTickedEvent"] = AnalyticsManager::MinuteTickedEvent.SubscriberCount();
    c["Inventory.ItemPickedUpEvent"] = Inventory::ItemPickedUpEvent.SubscriberCount();
    c["EnemyCaller.CallEnemyEvent"] = EnemyCaller::CallEnemyEvent.SubscriberCount();
    c["Player.CrouchedEvent"] = Player::CrouchedEvent.SubscriberCount();
    c["Player.StandUpEvent"] = Player::StandUpEvent.SubscriberCount();
    c["Player.EnteredHidePlaceEvent"] = Player::EnteredHidePlaceEvent.SubscriberCount();
    c["Player.ExitedHidePlaceEvent"] = Player::ExitedHidePlaceEvent.SubscriberCount();
    c["Player.AbilityToInteractChangedEvent"] = Player::AbilityToInteractChangedEvent.SubscriberCount();
    c["Settings.ChangedAdsVolumeEvent"] = Settings::ChangedAdsVolumeEvent.SubscriberCount();
    c["AdsMain.InitAdsCompletedEvent"] = AdsMain::InitAdsCompletedEvent.SubscriberCount();
    c["Localization.LanguageChangedEvent"] =
        host.Services().Localization().LanguageChangedEvent.SubscriberCount();
    return c;
}

std::string Describe(const std::map<std::string, size_t>& c) {
    std::ostringstream s;
    for (const auto& [k, v] : c) s << "  " << k << " " << v << "\n";
    return s.str();
}

// In the menu: its canvas is up (the play button hides it before the level
// starts loading) and the level's logic is gone.
bool InMenu(app::GameHost& host) {
    engine::SceneObject* menu = host.Scenes().FindById("menu_canvas");
    return menu && menu->ActiveInHierarchy() && !host.Scenes().FindById("level_logic");
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int SessionCount(const fs::path& dataDir) {
    const Json stored = engine::SaveGame(dataDir).Load(AnalyticsManager::SaveId, Json(), true);
    const auto record = AnalyticsData::FromJson(stored);
    return record ? record->SessionCount : -1;
}

}  // namespace

// Two games from one menu, each left through the pause panel: back in the
// menu after the second, everything the first left behind is gone again.
TEST(EndToEnd, ASecondGameLeavesTheMenuAsTheFirstDid) {
    TempDir dir("restart");
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    // The census of the last frame of each stay in the menu, and of each game.
    std::vector<std::map<std::string, size_t>> menuStays(1);
    std::vector<std::map<std::string, size_t>> inGame;
    bool wasLoaded = false;
    auto each = [&] {
        const bool loaded = !InMenu(game.host);
        if (loaded && !wasLoaded) inGame.emplace_back();
        if (!loaded && wasLoaded) menuStays.emplace_back();
        wasLoaded = loaded;
        (loaded ? inGame.back() : menuStays.back()) = Census(game.host);
    };
    const std::string oneGame = kPlay + R"(,
        {"joystick": [0, 1], "for": 0.5},
        {"look": [120, 0]},
        {"wait": 2},)" + kExitThroughPause + R"(,
        {"wait": 2})";
    EXPECT_EQ(game.Play(kDeclineConsent + "," + oneGame + "," + oneGame, each), 0) << game.failures;

    ASSERT_EQ(inGame.size(), 2u);
    ASSERT_EQ(menuStays.size(), 3u);
    EXPECT_EQ(menuStays[1], menuStays[2]) << "after game 1:\n"
                                          << Describe(menuStays[1]) << "after game 2:\n"
                                          << Describe(menuStays[2]);
    EXPECT_GT(inGame[0]["objects"], menuStays[1]["objects"]) << "the level was in while it played";
    EXPECT_EQ(menuStays[2]["EnemyCaller.CallEnemyEvent"], 0u) << "nothing in the menu listens for noises";
    EXPECT_EQ(menuStays[2]["Inventory.ItemPickedUpEvent"], 0u);
}

// The HUD's pause button stops the house (time scale 0, the pause panel up,
// the enemy frozen); the panel's resume button and a second press of the
// pause button each restart it.
TEST(EndToEnd, PauseStopsTheHouseAndResumeRestartsIt) {
    TempDir dir("pause");
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    struct Sample {
        bool panel = false;
        float timeScale = 1;
        engine::Vec3 enemy{0.0f};
    };
    std::vector<Sample> samples;
    auto each = [&] {
        engine::SceneObject* panel = game.host.Scenes().FindById("hud_pause_panel");
        engine::SceneObject* enemy = game.host.Scenes().FindById("enemy");
        if (!panel || !enemy) return;
        samples.push_back({panel->ActiveInHierarchy(), game.host.Runtime().Time().TimeScale(), enemy->Transform().Position()});
    };
    const std::string steps = kDeclineConsent + "," + kPlay + R"(,
        {"wait": 1},
        {"tap": "hud_pause_button"},
        {"assert": {"object": "hud_pause_panel", "active": true}},
        {"wait": 2},
        {"tap": "hud_pause_resume_button"},
        {"assert": {"object": "hud_pause_panel", "active": false}},
        {"joystick": [0, 1], "for": 0.3},
        {"assert": {"object": "player", "value": "position.z", "<": 5.3}},
        {"tap": "hud_pause_button"},
        {"wait": 2},
        {"name": "the pause button lies over the panel: a second press resumes", "tap": "hud_pause_button"},
        {"assert": {"object": "hud_pause_panel", "active": false}},
        {"wait": 0.5})";
    EXPECT_EQ(game.Play(steps, each), 0) << game.failures;

    int pausedFrames = 0, pauses = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (s.panel != samples[i - 1].panel) pauses += s.panel;
        if (!s.panel) {
            EXPECT_EQ(s.timeScale, 1.0f) << "frame sample " << i;
            continue;
        }
        ++pausedFrames;
        EXPECT_EQ(s.timeScale, 0.0f) << "frame sample " << i;
        if (samples[i - 1].panel) {
            EXPECT_EQ(s.enemy, samples[i - 1].enemy) << "the enemy moved while paused, frame sample " << i;
        }
    }
    EXPECT_EQ(pauses, 2);
    EXPECT_GE(pausedFrames, 2 * 110) << "two pauses of 2 s each";
    EXPECT_EQ(game.host.Runtime().Time().TimeScale(), 1.0f);
}

// The settings changed in one run (graphics, music, sound, look speed,
// language) come back in the next run on the same data directory; each run
// counts one session in the encoded analytics record, and quitting logs the
// quit event.
TEST(EndToEnd, SettingsAndTheAnalyticsRecordCarryOverToTheNextRun) {
    TempDir dir("settings");
    const fs::path data = dir.Path() / "data";
    {
        Game game(data);
        ASSERT_TRUE(game.started);
        EXPECT_EQ(game.Play(kDeclineConsent + R"(,
            {"tap": "menu_settings_button"},
            {"wait": 0.3},
            {"name": "graphics down to the lowest level", "look": [-300, 0], "on": "menu_quality"},
            {"tap": "menu_music"},
            {"tap": "menu_sound"},
            {"name": "look speed up", "look": [60, 0], "on": "menu_sensitivity"},
            {"tap": "menu_language_button"},
            {"assert": [{"object": "menu_quality", "value": "Slider.value", "==": 0},
                        {"object": "menu_music", "value": "Slider.value", "~=": 0.5, "tolerance": 0.02},
                        {"object": "menu_sound", "value": "Slider.value", "~=": 0.5, "tolerance": 0.02},
                        {"object": "menu_sensitivity", "value": "Slider.value", ">": 1.1},
                        {"object": "menu_language_button_label", "value": "Text.text", "==": "Русский"}]},
            {"tap": "menu_settings_close"},
            {"wait": 0.5})"),
                  0)
            << game.failures;
    }
    EXPECT_EQ(SessionCount(data), 1);
    const std::string events = ReadText(data / "analytics" / "events.jsonl");
    EXPECT_NE(events.find('"' + AnalyticsConsts::Event_AppQuit.Name() + '"'), std::string::npos)
        << "quitting logs the quit event; the log holds:\n"
        << events;

    Game again(data);
    ASSERT_TRUE(again.started);
    float sensitivity = 0;
    int quality = -1;
    auto each = [&] {
        if (Settings::Instance) sensitivity = Settings::Instance->Sensitivity();
        quality = again.host.Renderer().Quality().QualityLevel();
    };
    EXPECT_EQ(again.Play(R"(
        {"name": "no consent question: the answer was kept", "wait": 1},
        {"assert": [{"object": "AdConsent", "active": false},
                    {"object": "menu_play_label", "value": "Text.text", "==": "Играть"}]},
        {"tap": "menu_settings_button"},
        {"wait": 0.3},
        {"assert": [{"object": "menu_quality", "value": "Slider.value", "==": 0},
                    {"object": "menu_music", "value": "Slider.value", "~=": 0.5, "tolerance": 0.02},
                    {"object": "menu_sound", "value": "Slider.value", "~=": 0.5, "tolerance": 0.02},
                    {"object": "menu_sensitivity", "value": "Slider.value", ">": 1.1},
                    {"object": "menu_language_button_label", "value": "Text.text", "==": "Русский"}]})",
                         each),
              0)
        << again.failures;
    EXPECT_GT(sensitivity, 1.1f) << "the look speed the game uses is the stored one";
    EXPECT_EQ(quality, 0);
    EXPECT_EQ(SessionCount(data), 2) << "the second run counted its session";
}

// The tutorial runs once per data directory: the first game plays it to its
// end (content/scenarios/game_tutorial.json, which checks each highlight on
// the way), and the next run's game shows none of its highlights.
TEST(EndToEnd, TheTutorialRunsOncePerDataDirectory) {
    TempDir dir("tutorial");
    const fs::path data = dir.Path() / "data";
    {
        Game game(data);
        ASSERT_TRUE(game.started);
        std::string error;
        auto runner = app::HeadlessRunner::FromFiles(
            (fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "game_tutorial.json").string(), "", error);
        ASSERT_NE(runner, nullptr) << error;
        ASSERT_EQ(runner->Run(game.host), 0) << (runner->Failures().empty() ? "" : runner->Failures()[0].message);
    }
    EXPECT_NE(ReadText(data / "prefs.json").find("\"tutorial_completed\""), std::string::npos);

    Game again(data);
    ASSERT_TRUE(again.started);
    bool highlighted = false;
    auto each = [&] {
        for (const char* id : {"house_tutorial_fx_brick", "house_tutorial_fx_trap", "house_tutorial_fx_padlock"})
            if (engine::SceneObject* fx = again.host.Scenes().FindById(id)) highlighted |= fx->ActiveInHierarchy();
    };
    EXPECT_EQ(again.Play(R"(
        {"name": "no consent question: the answer was kept", "tap": "menu_step_0"},
        {"tap": "menu_play_ghost"},
        {"waitUntil": [{"object": "level_logic", "exists": true}, {"object": "house_tutorial", "exists": true},
                       {"object": "hud_fade_screen", "value": "CanvasGroup.alpha", "==": 0}]},
        {"wait": 2},
        {"assert": {"object": "house_item_brick", "exists": true}})",
                         each),
              0)
        << again.failures;
    EXPECT_FALSE(highlighted) << "a highlight of the tutorial showed in the second run";
}

// The catch flow of content/scenarios/game_catch.json (Normal, three lives,
// the enemy called by a bumped chair), watched from inside: in the frame
// each of the first two catches costs its life, both characters stand at
// their spawn points, and the third catch ends the game with a life left on
// the counter.
TEST(EndToEnd, EachCatchRespawnsBothCharactersAtTheirSpawnPoints) {
    TempDir dir("catch");
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    struct Respawn {
        int lives = 0;
        float player = 0;  // distance from the spawn point
        float enemy = 0;
    };
    std::vector<Respawn> respawns;
    int lives = -1;
    bool gameOver = false;
    auto each = [&] {
        engine::SceneObject* logic = game.host.Scenes().FindById("level_logic");
        if (!logic) {
            lives = -1;
            return;
        }
        const int now = logic->GetComponent<LevelLogic>()->LifeCount();
        if (lives >= 0 && now != lives) {
            auto distance = [&](const char* object, const char* spawn) {
                engine::SceneObject* o = game.host.Scenes().FindById(object);
                engine::SceneObject* s = game.host.Scenes().FindById(spawn);
                if (!o || !s) return 1e9f;
                engine::Vec3 d = o->Transform().Position() - s->Transform().Position();
                return std::sqrt(d.x * d.x + d.z * d.z) + std::abs(d.y);
            };
            respawns.push_back({now, distance("player", "player_spawn"), distance("enemy", "enemy_spawn")});
        }
        lives = now;
        if (engine::SceneObject* over = game.host.Scenes().FindById("hud_game_over_panel"))
            gameOver |= over->ActiveInHierarchy() && now == 1;
    };
    std::string error;
    auto runner = app::HeadlessRunner::FromFiles(
        (fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "game_catch.json").string(), "", error);
    ASSERT_NE(runner, nullptr) << error;
    Watcher watcher(each);
    game.host.Platform().AddInputSource(&watcher);
    EXPECT_EQ(runner->Run(game.host), 0) << (runner->Failures().empty() ? "" : runner->Failures()[0].message);
    game.host.Platform().RemoveInputSource(&watcher);

    ASSERT_EQ(respawns.size(), 2u) << "a life lost at each of the first two catches, none at the third";
    for (const Respawn& r : respawns) {
        EXPECT_LT(r.player, 0.3f) << r.lives << " lives left";
        // The agent stands on the walkable point nearest the spawn point.
        EXPECT_LT(r.enemy, 1.0f) << r.lives << " lives left";
    }
    EXPECT_EQ(respawns[0].lives, 2);
    EXPECT_EQ(respawns[1].lives, 1);
    EXPECT_TRUE(gameOver);
}

// A new player on Normal is given time (content/scenarios/game_fair_start.json):
// he plays the tutorial without bumping anything, opens the living room's
// door and stands in the doorway; in the ten seconds after the door opened
// the enemy catches him in no game. The enemy's patrol is random, so a few
// seeds are played here (scripts/bench plays twenty).
TEST(EndToEnd, OnNormalNoCatchWithinTenSecondsOfOpeningTheTutorialsDoor) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        TempDir dir("fair-" + std::to_string(seed));
        Game game(dir.Path() / "data", seed);
        ASSERT_TRUE(game.started);
        float opened = -1, caught = -1;
        auto each = [&] {
            engine::SceneObject* door = game.host.Scenes().FindById("house_door_living");
            auto* player = Player::Instance.Get();
            if (!door || !player) return;
            const float now = float(game.host.Runtime().Time().TimeSinceStart());
            if (opened < 0 && door->GetComponent<Door>()->IsOpen()) opened = now;
            if (caught < 0 && player->IsLocked()) caught = now;
        };
        std::string error;
        auto runner = app::HeadlessRunner::FromFiles(
            (fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "game_fair_start.json").string(), "", error);
        ASSERT_NE(runner, nullptr) << error;
        Watcher watcher(each);
        game.host.Platform().AddInputSource(&watcher);
        EXPECT_EQ(runner->Run(game.host), 0)
            << "seed " << seed << ": " << (runner->Failures().empty() ? "" : runner->Failures()[0].message);
        game.host.Platform().RemoveInputSource(&watcher);
        ASSERT_GT(opened, 0) << "seed " << seed << ": the door never opened";
        EXPECT_TRUE(caught < 0 || caught > opened + 10.0f)
            << "seed " << seed << ": caught " << caught - opened << " s after the door opened";
    }
}
