/*
 * Plays JSON scenarios through the app's runner and checks the exit code, the recorded failures
 * and the trace file. Some tests go through app::RunGame, as the command line would; the others
 * start a GameHost themselves and hand it to a HeadlessRunner, mostly by way of RunnerFixture. In
 * either case the scenario has to be parsed and the trace opened before the run, and the trace is
 * read back after it. The exit codes expected are 0 for a pass, 1 for a run with failures, and 2
 * for a scenario or trace that keeps the run from starting. Many expectations are exact frame
 * numbers, which rest on the headless clock advancing 1/60 s a frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/Game.h"
#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "sdk/analytics/AnalyticsService.h"
#include "tests/app/RoomWalker.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The process id keeps test processes running side by side apart. Within one process the same
// `what` gives the same path, and create_directories accepts a directory that already exists, so
// whoever asks for one has to remove it before its contents can disturb a later user.
fs::path TempDir(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("shutin-runner-" + what + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Expects one complete JSON value per line; Json::parse throws on anything else, a blank line
// included. A file that cannot be opened gives an empty vector rather than an error, which is why
// callers check for emptiness before they use back().
std::vector<Json> ReadTrace(const fs::path& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// The runner's own test room (tests/app/room: a lit room with a walking
// player, a joystick, a look field, a flashlight button and a fog slider),
// headless, started the way the game starts, with a scenario given as text.
struct RunnerFixture {
    // The same path for each fixture of the process, so only one fixture may be alive at a time:
    // the destructor of one would delete the files of the other.
    fs::path dir = TempDir("host");
    app::GameHost host;
    // Kept after Run returns so that tests can read its failures and counters. Declared after
    // `host`, so it is destroyed before the host it ran on.
    std::unique_ptr<app::HeadlessRunner> runner;
    std::vector<Json> trace;
    // Stays -1, which is none of the runner's expected exit codes, until Run has finished.
    int code = -1;

    // Starts the host on the room and adds the two test components to its type registry. They have
    // to be registered before Run, which refuses a scenario naming an unknown component type. A
    // constructor cannot use ASSERT_*, since that returns a value-less `return` from a function,
    // so a failed start is only recorded here.
    RunnerFixture() {
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = dir / "data";
        s.contentDirectory = SHUTIN_TEST_SOURCE_DIR "/tests/app/room";
        s.buildTable = {"scenes/room.json"};
        EXPECT_TRUE(host.Start(s));
        host.Types().Register<apptest::RoomWalker>("RoomWalker");
        host.Types().Register<apptest::RoomLookField>("RoomLookField");
    }
    // The body runs before the members are destroyed, so the host and the runner still exist when
    // their directory goes.
    ~RunnerFixture() { fs::remove_all(dir); }

    // Parses the text, opens the trace, plays the scenario and loads the trace into `trace`. The
    // checks are EXPECT_* because ASSERT_* needs a void function. The runner is still alive when
    // the trace is read, so its lines have to be in the file by the time runner->Run returns.
    int Run(const std::string& text) {
        app::ScenarioParseResult parsed = app::ParseScenario(text, "test.json");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        runner = std::make_unique<app::HeadlessRunner>(std::move(parsed.scenario));
        std::string error;
        EXPECT_TRUE(runner->OpenTrace((dir / "trace.jsonl").string(), error)) << error;
        code = runner->Run(host);
        trace = ReadTrace(dir / "trace.jsonl");
        return code;
    }
    // Gives an empty string when nothing failed, so it can be streamed into any expectation
    // message.
    std::string FirstFailure() const { return runner->Failures().empty() ? "" : runner->Failures()[0].message; }
    // Needs an object with the id "flashlight" in the loaded scenes. The lookup must find inactive
    // objects too, as tests call this after the light has been switched off.
    bool FlashlightOn() { return host.Scenes().FindById("flashlight")->ActiveSelf(); }
    // Keeps the order of the file. Each trace line must carry a "type": operator[] on a const Json
    // has no defined result for a missing key.
    std::vector<Json> Lines(const std::string& type) const {
        std::vector<Json> out;
        for (const Json& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    // The frame a step reached `status` in, from the trace; -1 if it never did.
    int64_t StepFrame(int index, const std::string& status) const {
        for (const Json& l : Lines("step"))
            if (l["index"] == index && l["status"] == status) return l["frame"].get<int64_t>();
        return -1;
    }
};

// Takes step objects separated by commas, without the brackets: {"wait": 1} becomes {"steps":
// [{"wait": 1}]}.
std::string Steps(const std::string& steps) { return R"({"steps": [)" + steps + "]}"; }

}  // namespace

// The scenarios shipped in content/scenarios/ run through the game's own start, as `shut-in --headless --scenario`,
// each with a data directory of its own (a stored consent answer would skip the question they answer).
TEST(Runner, TheShippedScenariosPass) {
    const fs::path dir = TempDir("shipped");
    int files = 0;
    // The order of a directory iterator is unspecified, so no scenario may depend on another
    // having run first.
    for (const auto& entry : fs::directory_iterator(fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        app::Options o;
        o.headless = true;
        o.seed = 7;
        o.scenario = entry.path().string();
        // One trace path serves the scenarios in turn, so each trace is read back before the next
        // run starts.
        o.trace = (dir / "trace.jsonl").string();
        o.dataDir = (dir / ("data-" + entry.path().stem().string())).string();
        EXPECT_EQ(app::RunGame(o), 0);
        const std::vector<Json> trace = ReadTrace(dir / "trace.jsonl");
        // Fatal, because back() on an empty vector is undefined. The exit code above is only an
        // EXPECT, so a scenario that fails but leaves a trace does not keep the rest from being
        // tried.
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back()["type"], "end");
        EXPECT_EQ(trace.back()["passed"], true);
    }
    // Without a lower bound, an empty or wrongly located folder would pass with no scenario
    // played.
    EXPECT_GE(files, 4);
    fs::remove_all(dir);
}

// In a window (the suite runs under a virtual X server) a scenario runs in
// real time; one that ends by tapping Quit and Yes ends normally, and the
// quit writes the preferences on the way out (the kept window among them).
TEST(Runner, AScenarioInAWindowEndsNormallyByQuitting) {
    const fs::path dir = TempDir("windowed");
    // `headless` is left at its default here; the test depends on that default being a window.
    app::Options o;
    o.seed = 7;
    o.scenario = (fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "menu_quit.json").string();
    o.trace = (dir / "trace.jsonl").string();
    o.dataDir = (dir / "data").string();
    EXPECT_EQ(app::RunGame(o), 0);
    const std::vector<Json> trace = ReadTrace(dir / "trace.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back()["passed"], true);
    std::ifstream prefsFile(dir / "data" / "prefs.json");
    // The extra parentheses around the first argument matter: without them this would declare a
    // function instead of a string. A missing prefs.json reads as an empty string, so the search
    // below also fails if the quit wrote no file.
    const std::string prefs((std::istreambuf_iterator<char>(prefsFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(prefs.find("Sensitivity"), std::string::npos) << "the settings the menu stored";
    fs::remove_all(dir);
}

TEST(Runner, TheGameStartTurnsABadScenarioOrTraceIntoExitCodeTwo) {
    const fs::path dir = TempDir("start");
    const fs::path bad = dir / "bad.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // RunGame opens it. A hold of 0 seconds is the fault in it.
    std::ofstream(bad) << R"({"steps": [{"hold": "flashbtn", "for": 0}]})";
    const fs::path good = fs::path(SHUTIN_TEST_CONTENT_DIR) / "scenarios" / "menu_boot.json";
    struct Case {
        fs::path scenario;
        std::string trace;
    };
    // Each case has a single cause: a scenario that does not parse, one that does not exist, and a
    // good one whose trace lies in a directory nobody created. The good one shows that a trace
    // that cannot be opened is enough for code 2.
    const Case cases[] = {
        {bad, ""},
        {dir / "missing.json", ""},
        {good, (dir / "no-such-dir" / "trace.jsonl").string()},
    };
    for (const Case& c : cases) {
        app::Options o;
        o.headless = true;
        o.scenario = c.scenario.string();
        o.trace = c.trace;
        o.dataDir = (dir / "data").string();
        EXPECT_EQ(app::RunGame(o), 2) << c.scenario << " " << c.trace;
    }
    fs::remove_all(dir);
}

// Each of these plays a piece of the room through one input path and must pass.
TEST(Runner, InputReachesTheGameAsAPlayersWould) {
    struct Case {
        const char* what;
        std::string steps;
    };
    // The expected numbers follow from the room: the player starts at z = -3 and walks 3 units/s,
    // so 1 s of W ends at z = 0 and 0.5 s of stick at z = -1.5. D held for 0.5 s gives x = 1.5;
    // the second wait would carry it to about 3 if keyUp did not release the key. A drag of -100
    // at a gain of 0.15 turns the body -15 degrees. The flashlight starts lit, so one toggle
    // leaves it off, while a hold clicking on both press and release would leave it on.
    const Case cases[] = {
        {"a one-frame key press reaches the desktop controls in its frame",
         R"({"key": "E"}, {"assert": {"object": "flashlight", "active": false}})"},
        {"a held W walks like the stick",
         R"({"key": "W", "for": 1}, {"assert": {"object": "player", "position": [0, 0.05, 0], "tolerance": 0.3}})"},
        {"keyDown holds until keyUp",
         R"({"keyDown": "D"}, {"wait": 0.5}, {"keyUp": "D"}, {"wait": 0.5},
            {"assert": {"object": "player", "value": "position.x", "~=": 1.5, "tolerance": 0.2}})"},
        {"the first live joystick when none is named",
         R"({"joystick": [0, 1], "for": 0.5}, {"assert": {"object": "player", "value": "position.z", "~=": -1.5, "tolerance": 0.2}})"},
        {"a hold clicks when the finger lifts",
         R"({"hold": "flashbtn", "for": 0.5}, {"assert": {"object": "flashlight", "active": false}})"},
        {"a look field found by its name",
         R"({"look": [-100, 0], "on": "LookField"}, {"assert": {"object": "player", "value": "rotation.y", "~=": -15, "tolerance": 0.5}})"},
        {"a field read through a component's state",
         R"({"assert": [{"object": "player", "value": "RoomWalker.speed", "==": 3},
                        {"object": "player", "value": "RoomWalker.enabled", "==": true},
                        {"object": "player", "value": "RoomWalker.head.ref", "==": "Player/Head"},
                        {"object": "lamp", "value": "Light.color", "~=": [1, 0.78, 0.5, 1], "tolerance": 0.001}]})"},
    };
    for (const Case& c : cases) {
        // A fresh room for each case, since the steps move the player and toggle the light.
        RunnerFixture f;
        EXPECT_EQ(f.Run(Steps(c.steps)), 0) << c.what << ": " << f.FirstFailure();
    }
}

// Two of the four assertions are wrong on purpose, at steps 0 and 2. The tap behind them proves
// that the run went on, and the exit code is still 1.
TEST(Runner, AFailedAssertionIsReportedWithItsValuesAndTheRunGoesOn) {
    RunnerFixture f;
    EXPECT_EQ(f.Run(Steps(R"(
        {"assert": {"object": "flashlight", "active": false}},
        {"assert": {"object": "flashlight", "active": true}},
        {"name": "far away", "assert": {"object": "player", "value": "position.z", ">": 5}},
        {"tap": "flashbtn"},
        {"assert": {"object": "flashlight", "active": false}})")),
              1);
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(f.runner->Failures().size(), 2u);
    EXPECT_EQ(f.runner->Failures()[0].step, 0);
    EXPECT_EQ(f.runner->Failures()[0].message, "step 0 (assert): flashlight active == false: active is true");
    EXPECT_EQ(f.runner->Failures()[1].message, "step 2 'far away' (assert): player position.z > 5: position.z is -3");
    // Only the assertions count as conditions, not the tap: steps 0, 1, 2 and 4 are checked, and 1
    // and 4 hold.
    EXPECT_EQ(f.runner->ConditionsChecked(), 4);
    EXPECT_EQ(f.runner->ConditionsHeld(), 2);
    EXPECT_FALSE(f.FlashlightOn()) << "the steps after a failed assertion still ran";
    EXPECT_EQ(f.Lines("failure").size(), 2u);
    EXPECT_EQ(f.trace.back()["passed"], false);
    EXPECT_EQ(f.trace.back()["exitCode"], 1);
}

// A wait that times out, or an input step that cannot find its target, ends the run, as later
// steps would build on something that never happened. An assertion that is false or cannot be
// evaluated is recorded and the run continues. Both kinds give exit code 1.
TEST(Runner, FailuresThatEndTheRunAndOnesThatDoNot) {
    struct Case {
        std::string step;
        std::string message;
        bool endsRun;
    };
    const Case cases[] = {
        {R"({"waitUntil": {"object": "flashlight", "active": false}, "timeout": 0.5})",
         "step 0 (waitUntil): waited 0.5 s: flashlight active == false: active is true", true},
        {R"({"tap": "flashbtn", "when": {"object": "player", "value": "position.y", ">": 1}, "timeout": 0.25})",
         "step 0 (tap 'flashbtn'): waited 0.25 s for player position.y > 1: position.y is 0.05", true},
        {R"({"tap": "nothing"})", "step 0 (tap 'nothing'): there is no object 'nothing' to tap", true},
        {R"({"hold": "player", "for": 1})", "step 0 (hold 'player'): 'player' is not a UI element (it has no RectTransform)",
         true},
        {R"({"look": [10, 0]})", "step 0 (look): no look field", true},
        {R"({"joystick": [1, 0], "for": 1, "on": "nostick"})", "step 0 (joystick 'nostick'): there is no joystick 'nostick'",
         true},
        {R"({"assert": {"object": "ghost", "active": true}})", "ghost active == true: there is no object 'ghost'", false},
        {R"({"assert": {"object": "player", "value": "Slider.value", "==": 0}})", "'player' has no component 'Slider'",
         false},
        {R"({"assert": {"object": "player", "value": "RoomWalker.head.x", "==": 0}})",
         "'RoomWalker.head.x' has no part 'x' (the value there is {\"ref\": \"Player/Head\"})", false},
        {R"({"assert": {"object": "player", "value": "RoomWalker.lookGain", "<": 0.1}})",
         "player RoomWalker.lookGain < 0.1: RoomWalker.lookGain is 0.15", false},
        {R"({"assert": {"object": "player", "value": "RoomWalker.joystick", "~=": 1}})", "(cannot be compared with 1)", false},
    };
    for (const Case& c : cases) {
        RunnerFixture f;
        // The extra tap is the probe for `endsRun`: the light starts on, so it is still on only if
        // the run stopped before this tap.
        EXPECT_EQ(f.Run(Steps(c.step + R"(, {"tap": "flashbtn"})")), 1) << c.step;
        ASSERT_EQ(f.runner->Failures().size(), 1u) << c.step;
        // Searched as a part of the message, because several cases leave out the "step 0 ..."
        // prefix.
        EXPECT_NE(f.FirstFailure().find(c.message), std::string::npos) << c.step << "\n  gave: " << f.FirstFailure();
        EXPECT_EQ(f.FlashlightOn(), c.endsRun) << c.step << ": the tap after it " << (c.endsRun ? "ran" : "did not run");
    }
}

// At 60 frames a second 0.5 s is 30 frames. The condition is first checked in frame 1, so the last
// check falls in frame 1 + 30 = 31.
TEST(Runner, ATimedOutWaitLastsItsTimeout) {
    RunnerFixture f;
    EXPECT_EQ(f.Run(Steps(R"({"waitUntil": {"object": "flashlight", "active": false}, "timeout": 0.5})")), 1);
    EXPECT_EQ(f.host.Runtime().Time().FrameCount(), 31) << "checked in frames 1..31, giving up 30 frames after the first";
}

// A misspelt component or field gives code 2 before any frame, unlike a registered component the
// object merely lacks, which is a failed assertion with code 1. The second case has its fault in
// step 1, behind a wait, so all steps must be checked before the first one is played.
TEST(Runner, NamesTheGameDoesNotRegisterAreFaultsOfTheFile) {
    struct Case {
        std::string steps;
        std::string message;
    };
    const Case cases[] = {
        {R"({"assert": {"object": "lamp", "value": "Ligth.intensity", "==": 1}})",
         "test.json: step 0, field 'assert': 'Ligth.intensity': no component type 'Ligth' is registered"},
        {R"({"wait": 1}, {"tap": "flashbtn", "when": {"object": "lamp", "value": "Light.intensty", ">": 1}})",
         "test.json: step 1, field 'when': 'Light.intensty': 'Light' has no field 'intensty' (fields: "},
        {R"({"waitUntil": [{"object": "lamp", "active": true}, {"object": "lamp", "value": "Light[1].rang", ">": 1}]})",
         "test.json: step 0, field 'waitUntil[1]': 'Light[1].rang': 'Light' has no field 'rang'"},
    };
    for (const Case& c : cases) {
        RunnerFixture f;
        EXPECT_EQ(f.Run(Steps(c.steps)), 2) << c.steps;
        // rfind from position 0 can only match at the start, so this is a prefix test; the second
        // message stops where the list of field names begins.
        EXPECT_EQ(f.FirstFailure().rfind(c.message, 0), 0u) << f.FirstFailure();
        EXPECT_EQ(f.host.Runtime().Time().FrameCount(), 0) << "no frame runs";
        // Even a refused scenario leaves a closing trace line with its exit code.
        EXPECT_EQ(f.trace.back()["exitCode"], 2);
    }
}

TEST(Runner, StepsWaitForTheirTimeAndConditionAndSeeTheInputOfTheStepBefore) {
    RunnerFixture f;
    EXPECT_EQ(f.Run(Steps(R"(
        {"tap": "flashbtn", "at": 0.5},
        {"tap": "flashbtn", "when": {"object": "flashlight", "active": false}},
        {"assert": {"object": "flashlight", "active": true}})")),
              0)
        << f.FirstFailure();
    // "begin" is the frame in which a step becomes the current one, not the one in which it acts:
    // this step begins in frame 1 but waits for its `at` until frame 31.
    EXPECT_EQ(f.StepFrame(0, "begin"), 1);
    EXPECT_EQ(f.StepFrame(0, "done"), 32) << "down in frame 31, half a second after the first frame; up in 32";
    EXPECT_EQ(f.StepFrame(1, "begin"), 33) << "a frame after the up, once its click ran";
    // The light is already off in frame 33, so the `when` costs no time: down in 33, up in 34. The
    // assertion then starts in 35, where the second click has taken effect.
    EXPECT_EQ(f.StepFrame(1, "done"), 34);
    EXPECT_EQ(f.StepFrame(2, "begin"), 35);
}

// The 0.5 s of timeout run from the `at` to 1.5 s, leaving 0.2 s to spare after the condition
// comes true. Counted from the start of the step they would be over before the `at` was reached.
TEST(Runner, AWhenTimesOutCountingFromItsAt) {
    RunnerFixture f;
    // Walking from z = -3 at 3 units/s passes z = 0.9 at 1.3 s: after the `at`, within the timeout that follows it.
    EXPECT_EQ(f.Run(Steps(R"(
        {"keyDown": "W"},
        {"keyUp": "W", "at": 1, "when": {"object": "player", "value": "position.z", ">": 0.9}, "timeout": 0.5})")),
              0)
        << f.FirstFailure();
}

// An `if` is judged once, when its step is due: a step whose condition does not hold is skipped at once (a tap
// that would have switched the flashlight off never lands), one whose condition holds acts as usual, its `when`
// still waited for.
TEST(Runner, AStepWhoseIfDoesNotHoldIsSkipped) {
    RunnerFixture f;
    EXPECT_EQ(f.Run(Steps(R"(
        {"tap": "flashbtn", "if": {"object": "flashlight", "active": false}},
        {"assert": {"object": "flashlight", "active": true}},
        {"tap": "flashbtn", "at": 0.5, "if": {"object": "flashlight", "active": true}, "when": {"object": "player", "value": "position.z", ">": -10}},
        {"assert": {"object": "flashlight", "active": false}})")),
              0)
        << f.FirstFailure();
    EXPECT_EQ(f.StepFrame(0, "skipped"), 1);
    // A skipped step never reports "done", so StepFrame gives -1.
    EXPECT_EQ(f.StepFrame(0, "done"), -1);
    EXPECT_EQ(f.StepFrame(1, "begin"), 1) << "the next step starts in the same frame";
    EXPECT_EQ(f.StepFrame(2, "skipped"), -1);
    // The `when` holds from the start, as z is -3, so only the `at` delays the step: down in frame
    // 31, up in 32.
    EXPECT_EQ(f.StepFrame(2, "done"), 32) << "judged at its `at`, then acted";
}

// Nothing in the runner knows the room: a different first scene, with no joystick, plays the same way.
TEST(Runner, RunsOnWhateverSceneComesFirst) {
    // This test builds its own content and host instead of using RunnerFixture, whose host is tied
    // to the room.
    const fs::path content = TempDir("content");
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "localization");
    std::ofstream(content / "scenes" / "menu.json") << R"({"objects": [
      {"id": "ui", "name": "Menu", "components": [{"type": "Canvas", "fields": {}},
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
       "children": [
         {"id": "sound", "name": "SoundToggle", "components": [
           {"type": "RectTransform", "fields": {"anchoredPosition": [-200, 0], "sizeDelta": [120, 60]}},
           {"type": "Image", "fields": {}},
           {"type": "Toggle", "fields": {"isOn": true}}]}]}]})";
    struct Case {
        std::string steps;
        int code;
        std::string failure;
    };
    // The toggle is reached by path, by name and by id. Two taps take it from on to off and back,
    // so each tap must count once. The last case shows that `exists: false` holds for an object
    // that is not there, where other conditions on it would fail.
    const Case cases[] = {
        {R"({"tap": "Menu/SoundToggle"}, {"assert": {"object": "sound", "value": "Toggle.isOn", "==": false}},
            {"tap": "SoundToggle"}, {"assert": {"object": "sound", "value": "Toggle.isOn", "==": true}})",
         0, ""},
        {R"({"joystick": [0, 1], "for": 1})", 1, "step 0 (joystick): there is no live Joystick in the scenes"},
        {R"({"assert": {"object": "player", "exists": false}})", 0, ""},
    };
    for (const Case& c : cases) {
        // Declared before the runner in the loop body, so it outlives it; both are gone before the
        // directory is removed after the loop.
        app::GameHost host;
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = content / "data";
        s.contentDirectory = content;
        s.buildTable = {"scenes/menu.json"};
        ASSERT_TRUE(host.Start(s));
        app::ScenarioParseResult parsed = app::ParseScenario(Steps(c.steps), "menu-test.json");
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        app::HeadlessRunner runner(std::move(parsed.scenario));
        EXPECT_EQ(runner.Run(host), c.code) << c.steps;
        EXPECT_EQ(runner.Failures().empty() ? "" : runner.Failures()[0].message, c.failure);
    }
    fs::remove_all(content);
}

// Conditions on the analytics events recorded so far: by name, by the
// parameters they must carry (numbers whatever their width), and how many.
TEST(Runner, EventConditionsCountTheRecordedEvents) {
    sdk::analytics::EventRecorder::Settings memoryOnly;
    sdk::analytics::AnalyticsService::Start(memoryOnly);
    struct Case {
        std::string condition;
        std::string failure;  // empty: holds
    };
    // The level is logged as the integer 2: 2.0 matches it, the string "2" does not. The Door case
    // must report one event although the cases before it logged Door too, so events of earlier
    // cases may not be counted.
    const Case cases[] = {
        {R"({"event": "lock_unlocked"})", ""},
        {R"({"event": "lock_unlocked", "count": 2})", ""},
        {R"({"event": "lock_unlocked", "params": {"lock_name": "Padlock"}, "count": 1})", ""},
        {R"({"event": "level_start", "params": {"level": 2.0}})", ""},
        {R"({"event": "ads_viewed", "count": 0})", ""},
        {R"({"event": "lock_unlocked", "params": {"lock_name": "Safe"}})",
         "event lock_unlocked with {\"lock_name\":\"Safe\"} recorded: recorded 0 times; with other parameters: "
         "{\"lock_name\":\"Padlock\"} {\"lock_name\":\"Door\"}"},
        {R"({"event": "lock_unlocked", "params": {"lock_name": "Door"}, "count": 2})",
         "event lock_unlocked with {\"lock_name\":\"Door\"} recorded 2 times: recorded 1 times"},
        {R"({"event": "level_start", "params": {"level": "2"}})", "recorded 0 times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        RunnerFixture f;
        app::ScenarioParseResult parsed = app::ParseScenario(Steps(R"({"assert": )" + c.condition + "}"), "test.json");
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        // Built by hand instead of through f.Run, because the events have to be logged between
        // building the runner and running it. No trace is opened, so a run has to work without
        // one.
        app::HeadlessRunner runner(std::move(parsed.scenario));
        sdk::analytics::AnalyticsService::LogEvent("lock_unlocked", "lock_name", "Padlock");
        sdk::analytics::AnalyticsService::LogEvent("level_start", "level", int32_t(2));
        sdk::analytics::AnalyticsService::LogEvent("lock_unlocked", "lock_name", "Door");
        EXPECT_EQ(runner.Run(f.host), c.failure.empty() ? 0 : 1);
        if (c.failure.empty()) continue;
        ASSERT_EQ(runner.Failures().size(), 1u);
        EXPECT_NE(runner.Failures()[0].message.find(c.failure), std::string::npos) << runner.Failures()[0].message;
    }
    sdk::analytics::AnalyticsService::Stop();
}

// Follows one short scenario through each kind of trace line. "ghost" names no object of the room,
// which must not be a fault of the file when it stands in the trace list.
TEST(Runner, TheTraceRecordsLogLinesEventsStatesAndSteps) {
    sdk::analytics::EventRecorder::Settings memoryOnly;
    sdk::analytics::AnalyticsService::Start(memoryOnly);
    RunnerFixture f;
    app::ScenarioParseResult parsed = app::ParseScenario(R"({
        "trace": {"objects": ["flashlight", "ghost"], "every": 5},
        "steps": [
          {"name": "the label passes the touch to its button", "tap": "flashlabel"},
          {"assert": {"object": "flashlight", "active": false}},
          {"wait": 0.25}
        ]})",
                                                         "trace.json");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    app::HeadlessRunner runner(std::move(parsed.scenario));
    std::string error;
    ASSERT_TRUE(runner.OpenTrace((f.dir / "trace.jsonl").string(), error));
    // Logged after the trace is opened but before the first frame, and still expected among its
    // event lines.
    sdk::analytics::AnalyticsService::LogEvent("level_start", "level", int32_t(2));
    EXPECT_EQ(runner.Run(f.host), 0);
    sdk::analytics::AnalyticsService::Stop();
    // Stored in the fixture so that Lines() works on it, although the fixture's own Run was not
    // used.
    f.trace = ReadTrace(f.dir / "trace.jsonl");

    for (const Json& l : f.trace) {
        EXPECT_TRUE(l.contains("frame") && l.contains("time")) << l.dump();
    }
    ASSERT_FALSE(f.Lines("start").empty());
    // The name comes from the file name given to ParseScenario, without its extension.
    EXPECT_EQ(f.Lines("start")[0]["scenario"], "trace");

    const std::vector<Json> events = f.Lines("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "level_start");
    // A number is traced together with its type, so the width it was logged with stays visible.
    EXPECT_EQ(events[0]["params"], Json::parse(R"({"level": {"int32": 2}})"));

    bool noted = false;
    for (const Json& l : f.Lines("log"))
        noted |= l["text"].get<std::string>().find("step 0 'the label passes the touch to its button' (tap 'flashlabel') "
                                                   "touches (1170, 90), where 'Canvas/FlashlightButton' is on top") !=
                 std::string::npos;
    EXPECT_TRUE(noted) << "the tap lands on the button over the label, and the log says so";

    // Collects the frames with a state line for the flashlight. With "every" at 5 these are the
    // multiples of 5 from frame 0, and 18 is there because the run ended on it.
    std::set<int64_t> frames;
    for (const Json& s : f.Lines("state")) {
        if (s["object"] == "ghost") {
            EXPECT_EQ(s["found"], false);
            // A missing object has only its `found` flag checked; the fields below belong to
            // objects that exist.
            continue;
        }
        frames.insert(s["frame"].get<int64_t>());
        EXPECT_EQ(s["path"], "Player/Head/Flashlight");
        EXPECT_EQ(s["active"], s["frame"].get<int64_t>() < 2) << "switched off by the tap's up in frame 2";
        ASSERT_FALSE(s["components"].empty());
        EXPECT_EQ(s["components"][0]["type"], "Light");
    }
    // The assert ran in frame 3, the wait took 15 frames: the run ended after frame 18.
    EXPECT_EQ(frames, (std::set<int64_t>{0, 5, 10, 15, 18}));

    std::set<int> begun, done;
    // The conditional picks the set itself, so the insert lands in `begun` or `done`. Any status
    // but "begin" goes to `done`, which suits this scenario because none of its steps has an `if`
    // and could be skipped.
    for (const Json& s : f.Lines("step")) (s["status"] == "begin" ? begun : done).insert(s["index"].get<int>());
    EXPECT_EQ(begun, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(done, begun);
    EXPECT_EQ(f.trace.back()["type"], "end");
    EXPECT_EQ(f.trace.back()["passed"], true);
}
