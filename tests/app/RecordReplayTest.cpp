// `--record`: the recorder's file format (runs of frames, each frame's time,
// the end on finish and on a signal), and a recorded play replayed headless
// reaching the same states frame for frame.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <SDL.h>

#include "app/Game.h"
#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "app/InputRecorder.h"
#include "app/Scenario.h"
#include "engine/core/Random.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/settings/Settings.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Type = engine::InputEvent::Type;

fs::path TempDir(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("shutin-record-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Json> ReadTrace(const fs::path& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// A recorder on a bare Input, with the frames' times given by the test.
struct Recording {
    fs::path dir = TempDir("unit");
    fs::path file = dir / "rec.json";
    engine::Input input;
    app::InputRecorder recorder;
    float dt = 1.0f / 60.0f;

    Recording() {
        app::RecordingHead head;
        head.seed = 42;
        head.preferences = {{"tutorial_completed", {{"int", 1}}}};
        head.traceObjects = {"player"};
        std::string error;
        EXPECT_TRUE(recorder.Open(file.string(), head, error)) << error;
        recorder.Attach(input, [this] { return dt; });
    }
    ~Recording() {
        recorder.Finish("stopped");
        fs::remove_all(dir);
    }
    void Frame(float seconds) {
        dt = seconds;
        input.BeginFrame();
    }
    app::ScenarioParseResult Read() const { return app::ParseScenario(ReadText(file), file.string()); }
};

}  // namespace

TEST(Record, FramesWithoutEventsJoinTheRunBeforeThemAndEveryFrameKeepsItsTime) {
    Recording r;
    r.Frame(0.02f);  // nothing yet
    r.Frame(0.02f);
    r.Frame(0.016f);
    r.input.KeyDown(engine::Key::W);
    r.Frame(0.017f);  // W held: no event
    r.Frame(0.033f);
    r.Frame(0.016f);
    r.input.FingerDown(7, {100.5f, 200.25f});
    r.input.FingerMove(7, {101.0f, 190.0f});
    r.input.MouseDown(engine::MouseButton::Right, {5, 6});
    r.Frame(0.016f);
    r.input.ReleaseAll();  // one event, not its key ups, cancels and mouse ups
    r.recorder.Finish("quit");

    const app::ScenarioParseResult parsed = r.Read();
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const app::Scenario& s = parsed.scenario;
    EXPECT_EQ(s.end, "quit");
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.preferences, Json({{"tutorial_completed", {{"int", 1}}}}));
    ASSERT_EQ(s.steps.size(), 4u);
    struct Expected {
        std::vector<Type> events;
        std::vector<float> times;
    };
    const Expected expected[] = {
        {{}, {0.02f, 0.02f}},
        {{Type::KeyDown}, {0.016f, 0.017f, 0.033f}},
        {{Type::FingerDown, Type::FingerMove, Type::MouseDown}, {0.016f}},
        {{Type::ReleaseAll}, {0.016f}},
    };
    for (size_t i = 0; i < s.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const app::ScenarioStep& step = s.steps[i];
        EXPECT_EQ(step.kind, app::StepKind::Input);
        EXPECT_EQ(step.frames, int64_t(expected[i].times.size()));
        EXPECT_EQ(step.frameTimes, expected[i].times);  // bit-exact: the replay runs the same deltas
        ASSERT_EQ(step.events.size(), expected[i].events.size());
        for (size_t e = 0; e < step.events.size(); ++e) EXPECT_EQ(step.events[e].type, expected[i].events[e]);
    }
    EXPECT_EQ(s.steps[1].events[0].key, engine::Key::W);
    EXPECT_EQ(s.steps[2].events[0].finger, 7);
    EXPECT_EQ(s.steps[2].events[0].position, engine::Vec2(100.5f, 200.25f));
    EXPECT_EQ(s.steps[2].events[2].button, engine::MouseButton::Right);
}

// The pad, the captured mouse and the pad's coming and going are recorded as
// the platform gave them; a stick or a mouse that reports many times in a
// frame costs one event there, and the frame sums the same.
TEST(Record, PadCapturedMouseAndHotPlugAreRecordedOneEventAFrameEach) {
    Recording r;
    r.Frame(0.016f);
    r.input.PadAdded();
    r.input.SetMouseCaptured(true);
    r.input.SetMouseCaptured(true);  // no change
    r.input.SetPadAxis(engine::PadAxis::LeftX, 0.25f);
    r.input.PadButtonDown(engine::PadButton::A);
    r.input.SetPadAxis(engine::PadAxis::LeftX, 0.5f);  // replaces the 0.25
    r.input.SetPadAxis(engine::PadAxis::LeftTrigger, 0.75f);
    r.Frame(0.016f);
    r.input.MouseMotion({0.1f, 3.0f});
    r.input.MouseMotion({0.2f, -1.0f});
    r.input.MouseMotion({0.3f, 0.0f});
    const engine::Vec2 summed = r.input.MouseDelta();
    r.Frame(0.016f);
    r.input.KeyDown(engine::Key::W);
    r.input.MouseMotion({1.0f, 0.0f});  // after another event: kept apart
    r.input.MouseMotion({2.0f, 0.0f});
    r.Frame(0.016f);
    r.input.SetPadAxis(engine::PadAxis::RightX, 0.3f);
    r.input.ReleaseAll();  // centres the sticks: the setting after it is its own
    r.input.SetPadAxis(engine::PadAxis::RightX, 0.3f);
    r.Frame(0.016f);
    r.input.PadRemoved();
    r.input.SetPadAxis(engine::PadAxis::RightX, 0.0f);  // centred already
    r.input.SetMouseCaptured(false);
    r.Frame(0.016f);
    r.input.FocusChanged(true);  // one event: its release of everything is inside it
    r.input.MinimisedChanged(true);
    r.Frame(0.0f);
    r.input.MinimisedChanged(false);
    r.input.FocusChanged(false);
    r.recorder.Finish("quit");

    const app::ScenarioParseResult parsed = r.Read();
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const Json expected[] = {
        Json::parse(R"([["padAdded"], ["mouseCapture", true], ["padAxis", "LeftX", 0.5], ["padDown", "A"],
                        ["padAxis", "LeftTrigger", 0.75]])"),
        Json::array({Json::array({"mouseMotion", app::FloatJson(summed.x), app::FloatJson(summed.y)})}),
        Json::parse(R"([["keyDown", "W"], ["mouseMotion", 1, 0], ["mouseMotion", 2, 0]])"),
        Json::parse(R"([["padAxis", "RightX", 0.3], ["releaseAll"], ["padAxis", "RightX", 0.3]])"),
        Json::parse(R"([["padRemoved"], ["mouseCapture", false]])"),
        Json::parse(R"([["focusLost"], ["minimised"]])"),
        Json::parse(R"([["restored"], ["focusRegained"]])"),
    };
    ASSERT_EQ(parsed.scenario.steps.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        Json events = Json::array();
        for (const engine::InputEvent& e : parsed.scenario.steps[i].events) events.push_back(app::InputEventJson(e));
        EXPECT_EQ(events, expected[i]) << "step " << i;
    }
    // The summed motion reads back as the very delta the frame had.
    EXPECT_EQ(parsed.scenario.steps[1].events[0].position, summed);
    EXPECT_EQ(parsed.scenario.steps[0].events[2].value, 0.5f);
}

// A stop signal the run handles itself (the host quits after the frame) goes
// to that handler, and the recording goes on to the quit; under nohup a
// hang-up means nothing to it.
TEST(Record, AStopSignalWithAHandlerOfItsOwnLetsTheRecordingEndWithTheQuit) {
    const fs::path dir = TempDir("stop");
    const fs::path file = dir / "rec.json";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static volatile sig_atomic_t stopAsked = 0;
        std::signal(SIGTERM, [](int) { stopAsked = 1; });
        std::signal(SIGHUP, SIG_IGN);
        engine::Input input;
        app::InputRecorder recorder;
        std::string error;
        if (!recorder.Open(file.string(), {}, error)) ::_exit(100);
        recorder.Attach(input, [] { return 0.02f; });
        input.BeginFrame();
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        input.BeginFrame();
        input.KeyDown(engine::Key::Escape);
        input.BeginFrame();
        recorder.Finish(stopAsked ? "quit" : "stopped");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const app::ScenarioParseResult parsed = app::ParseScenario(ReadText(file), file.string());
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    EXPECT_EQ(parsed.scenario.end, "quit");
    ASSERT_EQ(parsed.scenario.steps.size(), 2u);
    EXPECT_EQ(parsed.scenario.steps[1].events[0].key, engine::Key::Escape);
    fs::remove_all(dir);
}

// The preferences a recording starts from are the ones the game loaded,
// through the store's checks: an entry the store drops is not in the
// recording (whose replay would refuse it), and a file past the store's size
// limit gives none.
TEST(Record, TheStartingPreferencesAreTheOnesTheGameLoaded) {
    struct Case {
        const char* name;
        std::string prefs;
        Json recorded;
    };
    const std::string padded(engine::PreferenceStore::kMaxFileBytes, ' ');
    const Case cases[] = {
        {"a bad entry", R"({"format": 1, "entries": {"MusicVolume": {"float": "loud"}, "tutorial_completed": {"int": 1}}})",
         {{"tutorial_completed", {{"int", 1}}}}},
        {"too large", R"({"format": 1, "entries": {"tutorial_completed": {"int": 1}}})" + padded, Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = TempDir("prefs");
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.json", std::ios::binary) << c.prefs;
        app::Options play;
        play.headless = true;
        play.frames = 2;
        play.seed = 1;
        play.record = (dir / "rec.json").string();
        play.dataDir = (dir / "data").string();
        ASSERT_EQ(app::RunGame(play), 0);
        const app::ScenarioParseResult recording = app::LoadScenarioFile(dir / "rec.json");
        ASSERT_TRUE(recording.Ok()) << recording.error;
        Json recorded = recording.scenario.preferences;
        for (const char* written : {"WindowWidth", "WindowHeight", "Fullscreen"}) recorded.erase(written);
        EXPECT_EQ(recorded, c.recorded);
        fs::remove_all(dir);
    }
}

// A window's first start offers the brightness screen, a headless one does
// not: the replay meets the screen the recorded play met, or its first taps
// would land on the menu under it.
TEST(Record, AReplayMeetsTheFirstStartScreenThePlayMet) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        const fs::path dir = TempDir("brightness");
        Json recording = {{"name", "recording"}, {"seed", 3}, {"preferences", Json::object()},
                          {"brightnessScreen", offered}, {"end", "quit"}};
        recording["steps"] = {{{"input", Json::array()}, {"frames", 30}},
                              {{"assert", {{"object", "menu_brightness_panel"}, {"active", offered}}}}};
        std::ofstream(dir / "rec.json") << recording.dump();
        app::Options replay;
        replay.headless = true;
        replay.scenario = (dir / "rec.json").string();
        replay.dataDir = (dir / "data").string();
        EXPECT_EQ(app::RunGame(replay), 0);
        fs::remove_all(dir);
    }
}

// A signal in the middle of a run of frames: the file is a whole scenario
// with that run in it and the signal as its end, and the process still dies of it.
// An exit() from deep inside (the window system's library on a lost
// display) ends it too, as "exit".
TEST(Record, ACrashSignalLeavesAReadableRecordingThatNamesIt) {
    struct Case {
        int signal;  // 0: exit(3) instead
        const char* end;
    };
    for (const Case& c : {Case{SIGSEGV, "signal SIGSEGV"}, Case{SIGABRT, "signal SIGABRT"}, Case{SIGTERM, "signal SIGTERM"},
                          Case{0, "exit"}}) {
        SCOPED_TRACE(c.end);
        const fs::path dir = TempDir("signal");
        const fs::path file = dir / "rec.json";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.signal) std::signal(c.signal, SIG_DFL);  // no handler of the run's own (a game host earlier set one)
            engine::Input input;
            app::InputRecorder recorder;
            std::string error;
            if (!recorder.Open(file.string(), {}, error)) ::_exit(100);
            recorder.Attach(input, [] { return 0.025f; });
            input.BeginFrame();
            input.KeyDown(engine::Key::Space);
            input.BeginFrame();
            input.KeyUp(engine::Key::Space);
            input.BeginFrame();
            input.BeginFrame();
            if (c.signal) std::raise(c.signal);
            std::exit(c.signal ? 101 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.signal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "exit status " << status;
        }
        const app::ScenarioParseResult parsed = app::ParseScenario(ReadText(file), file.string());
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        EXPECT_EQ(parsed.scenario.end, c.end);
        ASSERT_EQ(parsed.scenario.steps.size(), 2u);
        EXPECT_EQ(parsed.scenario.steps[1].events[0].type, Type::KeyUp);
        EXPECT_EQ(parsed.scenario.steps[1].frames, 3);  // the run the signal cut short is in the file
        EXPECT_EQ(parsed.scenario.steps[1].frameTimes, std::vector<float>(3, 0.025f));
        fs::remove_all(dir);
    }
}

// The catch scenario (the tutorial, then three catches and the menu) played
// with --record, then the recording replayed on a fresh data directory: every
// traced object's state and every analytics event match, frame for frame.
TEST(Record, AReplayedPlayReachesTheSameStatesAsThePlayItRecorded) {
    const fs::path dir = TempDir("replay");
    Json scenario = Json::parse(ReadText(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "game_catch.json"));
    scenario["trace"] = {{"objects", {"player", "enemy", "level_logic", "house_lock_tutorial_padlock",
                                      "house_tutorial_fx_trap", "hud_life_count_text", "hud_game_over_panel"}},
                         {"every", 15}};
    std::ofstream(dir / "catch.json") << scenario.dump();

    app::Options play;
    play.headless = true;  // no --seed: the recording draws one and keeps it
    play.scenario = (dir / "catch.json").string();
    play.trace = (dir / "play.jsonl").string();
    play.record = (dir / "rec.json").string();
    play.dataDir = (dir / "data-play").string();
    ASSERT_EQ(app::RunGame(play), 0);

    const app::ScenarioParseResult recording = app::LoadScenarioFile(dir / "rec.json");
    ASSERT_TRUE(recording.Ok()) << recording.error;
    EXPECT_EQ(recording.scenario.end, "scenario");
    ASSERT_TRUE(recording.scenario.seed.has_value());
    EXPECT_EQ(recording.scenario.traceObjects, scenario["trace"]["objects"].get<std::vector<std::string>>());
    // Runs of unchanged input are merged: far fewer steps than frames.
    int64_t frames = 0;
    for (const app::ScenarioStep& s : recording.scenario.steps) frames += s.frames;
    EXPECT_GT(frames, 3000);
    EXPECT_LT(int64_t(recording.scenario.steps.size()) * 5, frames);

    app::Options replay;
    replay.headless = true;
    replay.scenario = (dir / "rec.json").string();
    replay.trace = (dir / "replay.jsonl").string();
    replay.dataDir = (dir / "data-replay").string();
    ASSERT_EQ(app::RunGame(replay), 0);

    auto outcome = [](const std::vector<Json>& trace) {
        std::vector<Json> out;
        for (const Json& l : trace)
            if (l.value("type", "") == "state" || l.value("type", "") == "event") out.push_back(l);
        return out;
    };
    const std::vector<Json> played = outcome(ReadTrace(dir / "play.jsonl"));
    const std::vector<Json> replayed = outcome(ReadTrace(dir / "replay.jsonl"));
    ASSERT_GT(played.size(), 1000u);
    ASSERT_EQ(played.size(), replayed.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], replayed[i]) << "line " << i;
    // The play did catch the player three times and end the game.
    bool gameOver = false;
    for (const Json& l : played)
        if (l.value("type", "") == "state" && l.value("object", "") == "hud_game_over_panel" &&
            l.value("active", false))
            gameOver = true;
    EXPECT_TRUE(gameOver);

    // The next play on the first data directory starts with the tutorial done and the consent answered: a
    // recording of it carries both, and its replay on a fresh directory starts from them.
    app::Options again;
    again.headless = true;
    again.frames = 30;
    again.seed = 5;
    again.record = (dir / "rec2.json").string();
    again.dataDir = play.dataDir;
    ASSERT_EQ(app::RunGame(again), 0);
    const app::ScenarioParseResult second = app::LoadScenarioFile(dir / "rec2.json");
    ASSERT_TRUE(second.Ok()) << second.error;
    EXPECT_EQ(second.scenario.seed, 5u);
    EXPECT_EQ(second.scenario.end, "frames");
    EXPECT_EQ(second.scenario.preferences.value("tutorial_completed", Json()), Json({{"int", 1}}));
    EXPECT_EQ(second.scenario.preferences.value("sdk_ads_consent", Json()), Json({{"int", 0}}));
    app::Options replay2 = replay;
    replay2.trace.clear();
    replay2.scenario = again.record;
    replay2.dataDir = (dir / "data-replay2").string();
    ASSERT_EQ(app::RunGame(replay2), 0);
    EXPECT_EQ(engine::PreferenceStore(replay2.dataDir).GetInt("tutorial_completed"), 1);

    // Replacing the preferences of the player's own data directory is refused.
    replay2.dataDir.clear();
    EXPECT_EQ(app::RunGame(replay2), 2);
    fs::remove_all(dir);
}

namespace {

// The player's hands at a window: SDL events pushed in one frame (the
// platform reads them at the next one's start) and a virtual controller,
// following a script counted in frames from the first frame the level holds
// the pointer for mouse look. With the tutorial's first step ahead: turn to
// the table with the mouse, walk up to it with the pad's left stick, look
// down at the brick with the mouse, pick it up with the pad's A; then the
// triggers, the right stick's look there and back, a key, a click, the pad
// pulled out, the window's focus lost and regained (the game pauses), the
// window resized and the pause's resume button clicked where it shows then.
class Hands final : public engine::InputSource {
public:
    explicit Hands(app::GameHost& host) : _host(host) {}
    ~Hands() override { Unplug(); }
    int Frame() const { return _frame; }
    bool PadUsed() const { return _padUsed; }
    bool Resumed() const { return _resumed; }

    void Poll(const engine::Input& input, engine::PointerSink*, float) override {
        if (_frame < 0 && !(input.MouseCaptured() && Ready())) return;
        const int f = ++_frame;
        if (f == 1) Plug();
        // Look-field pixels are canvas units: the 640x360 window's pixel counts twice a 1280x720 one's.
        if (f >= 10 && f < 21) Motion(1, 0);  // 11 px: 33 look-field units to the right
        if (f == 30) Axis(SDL_CONTROLLER_AXIS_LEFTY, -16384);  // half forwards
        if (f == 108) Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        if (f >= 140 && f < 150) Motion(f < 142 ? 1 : 0, 11);  // down at the brick, a little to the right
        if (f == 175) Button(SDL_CONTROLLER_BUTTON_A, 1);
        if (f == 180) Button(SDL_CONTROLLER_BUTTON_A, 0);
        if (f == 190) Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        if (f == 195) Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);  // a virtual trigger's rest
        if (f == 200) Axis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
        if (f == 230) Axis(SDL_CONTROLLER_AXIS_RIGHTX, -16384);
        if (f == 260) Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        if (f == 270) Key(SDL_KEYDOWN, SDLK_w);
        if (f == 280) Key(SDL_KEYUP, SDLK_w);
        if (f == 290) Click(SDL_MOUSEBUTTONDOWN);
        if (f == 292) Click(SDL_MOUSEBUTTONUP);
        if (f == 300) Button(SDL_CONTROLLER_BUTTON_BACK, 1);
        if (f == 302) Button(SDL_CONTROLLER_BUTTON_BACK, 0);
        if (f == 310) Unplug();
        if (f == 320) Window(SDL_WINDOWEVENT_FOCUS_LOST);  // away to another window: the game pauses on return
        if (f == 330) Window(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (f == 340) Resize(800, 450);
        if (f >= 350 && !_resumed && _host.Platform().GetScreen().Width() == 800) ClickResume();
    }
    static constexpr int kScriptFrames = 350;

private:
    // The fade from black is over: the view is free to turn.
    bool Ready() const {
        const engine::SceneObject* fade = _host.Scenes().FindById("hud_fade_screen");
        const engine::CanvasGroup* group = fade ? fade->GetComponent<engine::CanvasGroup>() : nullptr;
        return group && group->alpha == 0.0f && !group->blocksRaycasts;
    }
    static void Resize(int width, int height) {
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_SetWindowSize(w, width, height);
    }
    // A click on the pause panel's resume button where the resized window shows it.
    void ClickResume() {
        engine::SceneObject* button = _host.Scenes().FindById("hud_pause_resume_button");
        const engine::RectTransform* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !button->ActiveInHierarchy()) return;
        const engine::Vec2 at = rect->WorldRect().Center();  // screen pixels, bottom-left origin
        const int x = int(at.x), y = _host.Platform().GetScreen().Height() - int(at.y);
        Click(SDL_MOUSEBUTTONDOWN, x, y);
        Click(SDL_MOUSEBUTTONUP, x, y);
        _resumed = true;
    }

    void Plug() {
        // The test window may never have the focus, and without it the library drops controller events.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        _index = SDL_JoystickAttachVirtualEx(&desc);
        _pad = _index >= 0 ? SDL_JoystickOpen(_index) : nullptr;
    }
    void Unplug() {
        if (_pad) SDL_JoystickClose(_pad);
        if (_index >= 0) SDL_JoystickDetachVirtual(_index);
        _pad = nullptr;
        _index = -1;
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        _padUsed = _pad && SDL_JoystickSetVirtualAxis(_pad, axis, value) == 0;
    }
    void Button(SDL_GameControllerButton button, Uint8 down) {
        _padUsed = _pad && SDL_JoystickSetVirtualButton(_pad, button, down) == 0;
    }
    static void Motion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    static void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    static void Click(Uint32 type, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    app::GameHost& _host;
    int _frame = -1;
    bool _resumed = false;
    int _index = -1;
    SDL_Joystick* _pad = nullptr;
    bool _padUsed = false;
};

}  // namespace

// A play in a window through SDL's own events and a virtual controller
// (mouse look with the pointer captured, the pad's sticks, buttons and
// triggers, a key, a click, the pad plugged in and pulled out), recorded,
// then replayed headless: the traces of the two runs are the same, the
// brick picked up in both.
TEST(Record, APlayInAWindowWithMouseLookAndThePadReplaysHeadless) {
    const fs::path dir = TempDir("window");
    const Json catchPlay = Json::parse(ReadText(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "game_catch.json"));
    Json scenario = {{"name", "window play"}, {"controls", catchPlay["controls"]}, {"timeout", 20}};
    scenario["steps"] = Json::array();
    for (size_t i = 0; i < 5; ++i) scenario["steps"].push_back(catchPlay["steps"][i]);  // consent, Normal, play, in
    scenario["steps"].push_back({{"name", "the brick picked up: the tutorial's second step"},
                                 {"waitUntil", {{"object", "house_tutorial_fx_trap"}, {"active", true}}},
                                 {"timeout", 15}});
    scenario["steps"].push_back({{"wait", 4.0}});
    scenario["trace"] = {{"objects", {"player", "enemy", "level_logic", "house_tutorial_fx_brick",
                                      "house_tutorial_fx_trap", "hud_interact_button", "hud_pause_panel"}},
                         {"every", 10}};
    std::ofstream(dir / "play.json") << scenario.dump();

    std::string error;
    std::unique_ptr<app::HeadlessRunner> runner =
        app::HeadlessRunner::FromFiles((dir / "play.json").string(), (dir / "play.jsonl").string(), error);
    ASSERT_TRUE(runner) << error;
    runner->SetRealTime(false);
    constexpr uint32_t kSeed = 11;
    engine::Random::Seed(kSeed);
    app::InputRecorder recorder;
    int scriptFrames = 0;
    bool padUsed = false;
    {
        app::GameHost host;
        app::HostSettings settings;
        settings.headless = false;
        settings.width = 640;
        settings.height = 360;
        settings.dataDirectory = dir / "data-play";
        settings.contentDirectory = SHUTIN_TEST_CONTENT_DIR;
        settings.buildTable = {"scenes/main.json", "scenes/level.json"};
        Json preferences;
        settings.preferencesLoaded = [&](engine::PreferenceStore& store) {
            preferences = app::InputRecorder::Preferences(store);
        };
        if (!host.Start(settings) || host.IsHeadless()) GTEST_SKIP() << "no display or no OpenGL 3.3 window";
        app::RecordingHead head;
        head.brightnessScreen = Settings::OfferBrightnessScreen = false;
        head.seed = kSeed;
        head.screen = {host.Platform().GetScreen().Width(), host.Platform().GetScreen().Height()};
        head.preferences = preferences;
        head.traceObjects = runner->GetScenario().traceObjects;
        head.traceEvery = runner->GetScenario().traceEvery;
        ASSERT_TRUE(recorder.Open((dir / "rec.json").string(), head, error)) << error;
        recorder.Attach(host.Platform().GetInput(), [&host] { return host.Runtime().Time().UnscaledDeltaTime(); });
        Hands hands(host);
        host.Platform().AddInputSource(&hands);
        EXPECT_EQ(runner->Run(host), 0);
        recorder.Finish("scenario");
        host.Platform().RemoveInputSource(&hands);
        runner.reset();  // its trace ends here, as the game's does, before the teardown logs the quit
        scriptFrames = hands.Frame();
        padUsed = hands.PadUsed() && hands.Resumed();
    }
    ASSERT_GT(scriptFrames, Hands::kScriptFrames) << "the level never took the pointer, or the play ended before the script";
    EXPECT_TRUE(padUsed) << "the pad was not driven, or the resume button never clicked";

    const app::ScenarioParseResult recording = app::LoadScenarioFile(dir / "rec.json");
    ASSERT_TRUE(recording.Ok()) << recording.error;
    std::set<std::string> kinds;
    for (const app::ScenarioStep& s : recording.scenario.steps)
        for (const engine::InputEvent& e : s.events) kinds.insert(app::InputEventJson(e)[0].get<std::string>());
    for (const char* kind : {"mouseCapture", "mouseMotion", "padAdded", "padAxis", "padDown", "padUp", "padRemoved",
                             "keyDown", "mouseDown", "focusLost", "focusRegained", "screenSize"})
        EXPECT_TRUE(kinds.count(kind)) << kind << " is not in the recording";

    app::Options replay;
    replay.headless = true;
    replay.scenario = (dir / "rec.json").string();
    replay.trace = (dir / "replay.jsonl").string();
    replay.dataDir = (dir / "data-replay").string();
    ASSERT_EQ(app::RunGame(replay), 0);

    auto outcome = [](const std::vector<Json>& trace) {
        std::vector<Json> out;
        for (const Json& l : trace)
            if (l.value("type", "") == "state" || l.value("type", "") == "event") out.push_back(l);
        return out;
    };
    const std::vector<Json> played = outcome(ReadTrace(dir / "play.jsonl"));
    const std::vector<Json> replayed = outcome(ReadTrace(dir / "replay.jsonl"));
    ASSERT_GT(played.size(), 100u);
    ASSERT_EQ(played.size(), replayed.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], replayed[i]) << "line " << i;
    bool pausedOnReturn = false, shown = false;
    for (const Json& l : played) {
        if (l.value("object", "") != "hud_pause_panel") continue;
        shown = l.value("active", false);
        pausedOnReturn = pausedOnReturn || shown;
    }
    EXPECT_TRUE(pausedOnReturn) << "the focus came back without the pause";
    EXPECT_FALSE(shown) << "the resume button of the resized window was missed";
    if (!HasFailure()) fs::remove_all(dir);  // kept to look at otherwise
}
