// Scenario: a scripted play session for the headless runner, read from a
// JSON file (the format is described in content/scenarios/README.md).
//
// A scenario is a list of steps run one after the other: input steps that
// tap, press, hold and release UI elements, deflect the joystick, drag on the
// look field and press keys; waits for a time or until conditions on objects
// hold; and assertions. Any step may also wait for a moment (`at`) or a
// condition (`when`) before it acts.
//
// Parsing checks everything it can without the game: the shape of every
// step, the condition operators and their operands, key names, and that
// every release has an earlier press. A fault gives one message naming the
// file, the step (its index in the list, from 0) and the field, e.g.
//   walk.json: step 2, field 'for': expected seconds (a number > 0), got -1
// What needs the game (component types and their fields) is checked by the
// runner before the first frame.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"
#include "engine/platform/Input.h"

namespace app {

using Json = nlohmann::json;

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Near };

// The operator as written in scenario files ("==", "~=", ...).
const char* CompareOpText(CompareOp op);

// A test of one value of one object, or of the analytics events recorded so
// far (`event` set).
struct Condition {
    std::string object;  // an id, a path ("Canvas/Joystick") or a name
    // What is read (see content/scenarios/README.md): "exists", "active",
    // "activeSelf", "name", "layer", "position", "localPosition", "rotation",
    // "localRotation", "scale", each vector one with ".x", ".y" or ".z", or a
    // component's field "Slider.value" ("Type[1].field" for the second
    // component of the type; deeper members and list indices with more dots).
    std::string value;
    CompareOp op = CompareOp::Equal;
    Json operand;
    // For ~=: the largest distance that still holds (for lists the
    // straight-line distance; rotations compare the short way round).
    double tolerance = 0.01;
    std::string field;        // where it was written ("step 3, field 'assert[0]'"), for messages
    // An event condition: the analytics events named `event` whose
    // parameters include every entry of `params` (name -> string or number),
    // recorded since the game started, number `count` exactly, or at least
    // one without a count.
    std::string event;
    Json params = Json::object();
    std::optional<int64_t> count;

    // "player position ~= [0, 0, 3] (within 0.3)"
    std::string Describe() const;
};

enum class StepKind { Tap, Press, Release, Hold, Joystick, Look, Key, KeyDown, KeyUp, Wait, WaitUntil, Assert, Input };

// The step's keyword in scenario files ("tap", "waitUntil", ...).
const char* StepKindName(StepKind kind);

struct ScenarioStep {
    StepKind kind = StepKind::Wait;
    int index = 0;     // position in the file's list, from 0
    std::string name;  // optional label shown in messages and the trace
    // The UI element acted on (tap, press, release, hold; joystick and look
    // through "on"). Empty for the joystick and look: the scenario's controls.
    std::string target;
    engine::Key key = engine::Key::Unknown;
    std::string keyName;
    engine::Vec2 vector{0.0f};  // joystick deflection (-1..1 per axis) or look drag (screen pixels)
    double seconds = 0.0;       // hold/joystick/look/key duration, or the wait
    std::optional<double> at;   // do not start before this time (seconds since the scenario began)
    std::optional<Condition> when;  // do not act before this holds
    // Skip the step when this does not hold as it is due (after `at`, before `when`).
    std::optional<Condition> onlyIf;
    std::vector<Condition> conditions;  // waitUntil, assert: all must hold
    double timeout = 10.0;              // seconds a `when` or a waitUntil may wait
    // Input (a recorded run of frames): the events fed in its first frame, as
    // the player's devices gave them, and each frame's unscaled delta time
    // (empty: the runner's 1/60 s); `frames` frames in all.
    std::vector<engine::InputEvent> events;
    int64_t frames = 0;
    std::vector<float> frameTimes;

    // "step 4 (tap 'flashbtn')" or "step 4 'switch off' (tap 'flashbtn')"
    std::string Describe() const;
};

struct Scenario {
    std::string file;  // as given, for messages
    std::string name;  // the file's stem unless the file names it
    std::string description;
    // Default targets of joystick and look steps; empty joystick: the first
    // live Joystick in the scenes.
    std::string joystick;
    std::string look;
    // Objects whose state the trace records every `traceEvery` frames.
    std::vector<std::string> traceObjects;
    int traceEvery = 10;
    std::vector<ScenarioStep> steps;
    // What a recording starts from (each absent in a written scenario): the
    // random seed, the screen size the positions are in, the preference
    // entries (as prefs.json holds them: {"Key": {"int": 1}}), and how the
    // recording ended ("quit", "frames", "scenario", "exit", "signal SIGSEGV", ...).
    std::optional<uint32_t> seed;
    std::optional<std::pair<int, int>> screen;
    Json preferences;  // null: none
    // Whether the first start offered the brightness screen (a window's
    // play does, a scripted or headless one does not); absent: the run's own rule.
    std::optional<bool> brightnessScreen;
    std::string end;
};

struct ScenarioParseResult {
    Scenario scenario;
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
};

// Parses scenario text; `file` names it in messages.
ScenarioParseResult ParseScenario(std::string_view text, const std::string& file);
// Reads and parses a scenario file (a missing or unreadable file is an error).
// Scenario files are limited to kMaxScenarioBytes (an hour of recorded play
// is a few MiB); a larger one, or one that never ends (a device), is refused.
inline constexpr size_t kMaxScenarioBytes = 64 * 1024 * 1024;
ScenarioParseResult LoadScenarioFile(const std::filesystem::path& path);

// The key of a scenario key name ("W", "Space", "Escape", "Num1" or "1",
// "F12", "LeftShift", "Up", ...); Key::Unknown if there is none.
engine::Key KeyByName(std::string_view name);
// The scenario name of a key ("W", "Num1", "Space"); "" for Key::Unknown.
std::string KeyNameOf(engine::Key key);
// A float as the shortest number that reads back as the same float.
Json FloatJson(float value);
// The JSON of one recorded input event (["keyDown", "W"], ["fingerMove", 3, 640.5, 360]).
Json InputEventJson(const engine::InputEvent& event);

}  // namespace app
