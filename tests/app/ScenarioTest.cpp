/*
 * Parses scenario scripts from JSON text and checks both outcomes: a good script turned into typed
 * steps and conditions, and bad ones refused with a message naming the file and the place. The
 * parser tests hand text straight to ParseScenario, whose second argument is the file name that
 * opens an error message. The file test goes through LoadScenarioFile and then RunGame, so the
 * same refusal is seen as an error text and as an exit code. Ok() is asked before the parsed
 * scenario is used. Key names get their own test, since scripts spell keys as text and recordings
 * must write names that can be read back.
 */
#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/Scenario.h"

namespace {

using app::CompareOp;
using app::StepKind;

// A scenario with one step of each action (and the step modifiers).
constexpr const char* kEveryStep = R"({
  "name": "everything",
  "controls": {"joystick": "stick", "look": "look"},
  "trace": {"objects": ["player", "Canvas/Joystick"], "every": 5},
  "timeout": 3,
  "steps": [
    {"tap": "flashbtn", "name": "first"},
    {"press": "Canvas/FlashlightButton"},
    {"release": "Canvas/FlashlightButton", "at": 1.5},
    {"hold": "flashbtn", "for": 0.5},
    {"joystick": [0, -1], "for": 2, "on": "otherStick"},
    {"look": [120, -40]},
    {"key": "F12", "for": 0.25},
    {"keyDown": "LeftShift"},
    {"keyUp": "LeftShift"},
    {"wait": 0},
    {"waitUntil": {"object": "player", "value": "position.z", ">=": 1}, "timeout": 4},
    {"assert": [
      {"object": "flashlight", "active": false},
      {"object": "player", "position": [0, 0, 3], "tolerance": 0.3},
      {"object": "menu", "exists": false},
      {"object": "fog", "value": "Slider[1].value", "~=": 0.2}
    ], "when": {"object": "player", "value": "DemoWalker.speed", "!=": 0}}
  ]
})";

}  // namespace

// The checks below address steps and conditions by position in kEveryStep, so a step inserted in
// the middle of that text shifts each later index here. ASSERT is used where later lines depend on
// the result (a successful parse, a list's length, a present condition) and EXPECT elsewhere, so
// one wrong value does not hide the others.
TEST(Scenario, ReadsEveryActionWithItsTargetsTimesAndConditions) {
    const app::ScenarioParseResult r = app::ParseScenario(kEveryStep, "dir/every.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    // A reference into r, not a copy, so r has to stay alive as long as s is used.
    const app::Scenario& s = r.scenario;
    EXPECT_EQ(s.name, "everything");
    EXPECT_EQ(s.joystick, "stick");
    EXPECT_EQ(s.look, "look");
    // The extra parentheses keep the commas of the braced list from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ(s.traceObjects, (std::vector<std::string>{"player", "Canvas/Joystick"}));
    EXPECT_EQ(s.traceEvery, 5);
    // Guards the loop and the fixed indices below: with fewer steps, s.steps[11] would read past
    // the end; with more, kinds[i] would.
    ASSERT_EQ(s.steps.size(), 12u);

    // In the order of the steps in kEveryStep, and of the same length: the loop runs over the
    // steps and indexes this array without a bound check of its own.
    const StepKind kinds[] = {StepKind::Tap,      StepKind::Press,   StepKind::Release, StepKind::Hold,
                              StepKind::Joystick, StepKind::Look,    StepKind::Key,     StepKind::KeyDown,
                              StepKind::KeyUp,    StepKind::Wait,    StepKind::WaitUntil, StepKind::Assert};
    for (size_t i = 0; i < s.steps.size(); ++i) {
        EXPECT_EQ(s.steps[i].kind, kinds[i]) << "step " << i;
        // Steps count from 0, the same number that error messages print as "step N". The cast
        // keeps the comparison between two signed values.
        EXPECT_EQ(s.steps[i].index, int(i));
    }
    // A step's own name goes in quotes after its number, then the action and its target: {"tap":
    // "flashbtn", "name": "first"} at position 0 gives exactly this text.
    EXPECT_EQ(s.steps[0].Describe(), "step 0 'first' (tap 'flashbtn')");
    EXPECT_EQ(s.steps[2].at, 1.5);
    // The "for" member ends up in seconds. Exact comparison works for these times because 1.5, 0.5
    // and 0.25 have exact binary forms.
    EXPECT_EQ(s.steps[3].seconds, 0.5);
    // The step's "on" wins over the file's "controls": the joystick there is "stick", yet this
    // step goes to "otherStick".
    EXPECT_EQ(s.steps[4].target, "otherStick");
    // Joystick and look share the vector field but not its range. The error table below refuses a
    // joystick part outside -1..1, such as 2, while a look step takes 120 and -40 as they are.
    EXPECT_EQ(s.steps[4].vector, engine::Vec2(0.0f, -1.0f));
    // Step 5 has no "for". Look has a default for it, whereas hold and joystick without "for" are
    // refused as missing in the table below.
    EXPECT_EQ(s.steps[5].seconds, 0.25) << "a look drag lasts a quarter second unless told";
    EXPECT_EQ(s.steps[5].vector, engine::Vec2(120.0f, -40.0f));
    EXPECT_EQ(s.steps[6].key, engine::Key::F12);
    EXPECT_EQ(s.steps[7].key, engine::Key::LeftShift);
    // Step 10 states its own 4 seconds, which replace the file-wide 3. Step 11 states none and so
    // inherits the 3.
    EXPECT_EQ(s.steps[10].timeout, 4.0);
    EXPECT_EQ(s.steps[11].timeout, 3.0) << "the scenario's timeout is every step's default";

    const app::ScenarioStep& check = s.steps[11];
    // Stops the test when the condition is absent, because the next lines dereference the optional
    // and that is undefined on an empty one.
    ASSERT_TRUE(check.when.has_value());
    EXPECT_EQ(check.when->value, "DemoWalker.speed");
    EXPECT_EQ(check.when->op, CompareOp::NotEqual);
    ASSERT_EQ(check.conditions.size(), 4u);
    // The short form {"active": false} is stored like a written-out condition: the member's name
    // becomes the value to look at and its JSON value the operand.
    EXPECT_EQ(check.conditions[0].value, "active");
    EXPECT_EQ(check.conditions[0].operand, false);
    EXPECT_EQ(check.conditions[1].value, "position");
    // The short form for a position gives no operator and gets Near, the ~= comparison, with
    // "tolerance" as the allowed distance.
    EXPECT_EQ(check.conditions[1].op, CompareOp::Near);
    // Holds only while the tolerance is kept in double precision: 0.3 stored as a float and
    // widened again is not equal to the double 0.3. The same goes for the 0.01 below.
    EXPECT_EQ(check.conditions[1].tolerance, 0.3);
    EXPECT_EQ(check.conditions[2].value, "exists");
    EXPECT_EQ(check.conditions[3].tolerance, 0.01) << "~= defaults to 0.01";
    // The operand is printed as compact JSON, so the [0, 0, 3] of the script comes out as [0,0,3],
    // without the spaces.
    EXPECT_EQ(check.conditions[1].Describe(), "player position ~= [0,0,3] (within 0.3)");
    // The place is kept with the condition for later messages. Conditions in a list carry their
    // index, counted from 0; a single condition given without a list has none, as in
    // 'assert.object' in the table below.
    EXPECT_EQ(check.conditions[1].field, "step 11, field 'assert[1]'");
}

// Each row is a small script with the complaint it must draw. Some rows also settle which
// complaint comes first: {"hold": "a", "fro": 1} lacks "for" as well, but must be answered with
// the unused member 'fro', so that a misspelling is named rather than its consequence.
TEST(Scenario, ABadFileNamesTheFileTheStepAndTheField) {
    struct Case {
        const char* text;
        // Looked for anywhere in the error, so a row may give just a part: "'name' is text" leaves
        // out the step and field before it, and others stop before the end of the sentence.
        const char* message;  // what follows "bad.json: "
    };
    // Step numbers in the messages count from 0, so a fault in the second step reads "step 1". The
    // rows on press, release, keyDown and keyUp need more than one step's knowledge: the parser
    // follows what is held from step to step, and refuses a release without its press, or a second
    // press of the same target.
    const Case cases[] = {
        {R"({"steps": [)", "not valid JSON"},
        {R"([{"tap": "x"}])", "expected an object with \"steps\""},
        {R"({"step": []})", "field 'step': unknown member"},
        {R"({"name": "x"})", "field 'steps': missing"},
        {R"({"steps": []})", "field 'steps': expected a non-empty list"},
        {R"({"steps": [{"wait": 1}], "trace": {"every": 0}})", "field 'trace.every': expected a whole number"},
        {R"({"steps": [{"wait": 1}], "controls": {"stick": "s"}})", "field 'controls.stick': unknown member"},
        {R"({"steps": [{"wait": 1}], "timeout": 0})", "field 'timeout': expected seconds (a number > 0), got 0"},
        {R"({"steps": ["tap"]})", "step 0: expected an object"},
        {R"({"steps": [{"name": "x"}]})", "step 0: no action"},
        {R"({"steps": [{"wait": 1}, {"tap": "a", "wait": 1}]})", "step 1, field 'wait': one action per step (also has 'tap')"},
        {R"({"steps": [{"wait": 1}, {"hold": "a", "fro": 1}]})", "step 1, field 'fro': not used by hold"},
        {R"({"steps": [{"tap": "a", "for": 1}]})", "step 0, field 'for': not used by tap"},
        // A finger or key held for a later step must not be skipped, or its pair would not match.
        {R"({"steps": [{"press": "a", "if": {"object": "p", "active": true}}]})", "step 0, field 'if': not used by press"},
        {R"({"steps": [{"tap": "a", "if": {"object": "p", "activ": true}}]})", "step 0, field 'if.activ': unknown member"},
        {R"({"steps": [{"hold": "a"}]})", "step 0, field 'for': missing"},
        {R"({"steps": [{"hold": "a", "for": -1}]})", "step 0, field 'for': expected seconds (a number > 0), got -1"},
        {R"({"steps": [{"tap": ""}]})", "step 0, field 'tap': expected a non-empty string"},
        {R"({"steps": [{"wait": -0.5}]})", "step 0, field 'wait': expected seconds (a number >= 0)"},
        {R"({"steps": [{"joystick": [0, 2], "for": 1}]})", "step 0, field 'joystick': each of [x, y] must lie in -1..1"},
        {R"({"steps": [{"joystick": [0], "for": 1}]})", "step 0, field 'joystick': expected [x, y]"},
        {R"({"steps": [{"joystick": [0, 1]}]})", "step 0, field 'for': missing"},
        {R"({"steps": [{"key": "Enterr"}]})", "step 0, field 'key': unknown key 'Enterr'"},
        {R"({"steps": [{"press": "a"}, {"release": "b"}]})", "step 1, field 'release': 'b' is not pressed"},
        {R"({"steps": [{"press": "a"}, {"press": "a"}]})", "step 1, field 'press': 'a' is already pressed by step 0"},
        {R"({"steps": [{"keyUp": "W"}]})", "step 0, field 'keyUp': 'W' is not held"},
        {R"({"steps": [{"keyDown": "W"}, {"key": "W"}]})", "step 1, field 'key': 'W' is already held since step 0"},
        {R"({"steps": [{"tap": "a", "timeout": 2}]})", "step 0, field 'timeout': only used with"},
        {R"({"steps": [{"tap": "a", "at": "soon"}]})", "step 0, field 'at': expected seconds"},
        {R"({"steps": [{"assert": []}]})", "step 0, field 'assert': expected at least one condition"},
        {R"({"steps": [{"assert": {"active": true}}]})", "step 0, field 'assert.object': missing"},
        {R"({"steps": [{"assert": {"object": "p", "active": true, "position": [0, 0, 0]}}]})",
         "step 0, field 'assert': give exactly one of"},
        {R"({"steps": [{"assert": {"object": "p"}}]})", "step 0, field 'assert': give exactly one of"},
        {R"({"steps": [{"assert": {"object": "p", "value": "position.x"}}]})",
         "step 0, field 'assert': \"value\" needs a comparison"},
        {R"({"steps": [{"assert": {"object": "p", "value": "layer", "<": 1, ">": 0}}]})",
         "field 'assert.>': one comparison per condition"},
        {R"({"steps": [{"assert": {"object": "p", "value": "layer", "<": "3"}}]})",
         "step 0, field 'assert.<': compares numbers"},
        {R"({"steps": [{"assert": {"object": "p", "value": "layer", "~=": "3"}}]})", "field 'assert.~=': compares a number"},
        {R"({"steps": [{"assert": {"object": "p", "active": 1}}]})", "field 'assert.active': expected true or false"},
        {R"({"steps": [{"assert": {"object": "p", "active": true, "==": true}}]})", "field 'assert.==': not used with"},
        {R"({"steps": [{"assert": {"object": "p", "value": "activeSelf", "<": 1}}]})",
         "field 'assert.<': 'activeSelf' is true or false"},
        {R"({"steps": [{"assert": {"object": "p", "value": "position", "<": 1}}]})",
         "field 'assert.<': 'position' is [x, y, z]"},
        {R"({"steps": [{"assert": {"object": "p", "value": "position.x", "==": [1, 2, 3]}}]})",
         "field 'assert.==': 'position.x' is a number"},
        {R"({"steps": [{"assert": {"object": "p", "value": "name", "==": 3}}]})", "'name' is text"},
        {R"({"steps": [{"assert": {"object": "p", "value": "position.w", "==": 0}}]})",
         "field 'assert.value': 'position.w' takes only '.x', '.y' or '.z'"},
        {R"({"steps": [{"assert": {"object": "p", "value": "Light", "==": 0}}]})",
         "field 'assert.value': 'Light' is neither an object value"},
        {R"({"steps": [{"assert": {"object": "p", "value": "Light[x].range", "==": 0}}]})", "expected 'Type[n].field'"},
        {R"({"steps": [{"assert": {"object": "p", "value": "Light..range", "==": 0}}]})", "has an empty part"},
        {R"({"steps": [{"assert": {"object": "p", "position": [0, 0]}}]})", "field 'assert.position': expected [x, y, z]"},
        {R"({"steps": [{"assert": {"object": "p", "value": "layer", "==": 1, "tolerance": 1}}]})",
         "field 'assert.tolerance': only used with ~="},
        {R"({"steps": [{"assert": {"object": "p", "position": [0, 0, 0], "tolerance": -1}}]})",
         "field 'assert.tolerance': expected a distance >= 0"},
        {R"({"steps": [{"assert": {"object": "p", "activ": true}}]})", "field 'assert.activ': unknown member"},
        {R"({"steps": [{"assert": [{"object": "p", "active": true}, {"active": true}]}]})",
         "step 0, field 'assert[1].object': missing"},
        {R"({"steps": [{"tap": "a", "when": {"object": "p", "value": "", "==": 1}}]})",
         "step 0, field 'when.value': expected a non-empty string"},
        {R"({"steps": [{"waitUntil": {"object": "p", "exists": "yes"}}]})",
         "step 0, field 'waitUntil.exists': expected true or false"},
        // Conditions on the recorded analytics events.
        {R"({"steps": [{"assert": {"event": ""}}]})", "step 0, field 'assert.event': expected a non-empty string"},
        {R"({"steps": [{"assert": {"event": "x", "object": "p"}}]})",
         "step 0, field 'assert.object': unknown member of an event condition"},
        {R"({"steps": [{"assert": {"event": "x", "count": -1}}]})", "field 'assert.count': expected a whole number >= 0"},
        {R"({"steps": [{"assert": {"event": "x", "count": 1.5}}]})", "field 'assert.count': expected a whole number"},
        {R"({"steps": [{"assert": {"event": "x", "params": ["a"]}}]})", "field 'assert.params': expected {"},
        {R"({"steps": [{"assert": {"event": "x", "params": {"a": true}}}]})",
         "field 'assert.params.a': expected a string or a number"},
        // What a recording adds.
        {R"({"steps": [], "seed": -1, "end": "quit"})", "field 'seed': expected a whole number"},
        {R"({"steps": [{"wait": 1}], "screen": [100, 720]})", "field 'screen': expected [width, height]"},
        {R"({"steps": [{"wait": 1}], "preferences": {"A": 1}})", "field 'preferences.A': expected one of"},
        {R"({"steps": [{"wait": 1}], "preferences": {"A": {"int": 1.5}}})", "field 'preferences.A': expected one of"},
        {R"({"steps": [{"wait": 1}], "preferences": {"A": {"int": 1, "float": 2}}})", "field 'preferences.A'"},
        {R"({"steps": [{"wait": 1}], "brightnessScreen": 1})", "field 'brightnessScreen': expected true or false"},
        {R"({"steps": [{"input": [], "frames": 0}]})", "step 0, field 'frames': expected a whole number of frames >= 1"},
        {R"({"steps": [{"input": []}]})", "step 0, field 'frames': missing"},
        {R"({"steps": [{"input": [], "frames": 2, "dt": [0.1]}]})", "step 0, field 'dt': expected one time per frame (2), got 1"},
        {R"({"steps": [{"input": [], "frames": 1, "dt": -1}]})", "step 0, field 'dt': expected a frame's seconds"},
        {R"({"steps": [{"input": [], "frames": 1, "at": 2}]})", "step 0, field 'at': not used by input"},
        {R"({"steps": [{"input": [["keyDown", "Q2"]], "frames": 1}]})", "step 0, field 'input[0][1]': unknown key 'Q2'"},
        {R"({"steps": [{"input": [["fingerDown", 1, 2]], "frames": 1}]})",
         "step 0, field 'input[0]': fingerDown takes [kind, finger, x, y]"},
        {R"({"steps": [{"input": [["mouseDown", "side", 1, 2]], "frames": 1}]})",
         "step 0, field 'input[0][1]': expected left, right or middle"},
        {R"({"steps": [{"input": [["wheel", 1]], "frames": 1}]})", "step 0, field 'input[0]': expected an event"},
        {R"({"steps": [{"input": [["mouseMotion", 3]], "frames": 1}]})",
         "step 0, field 'input[0]': mouseMotion takes [kind, dx, dy]"},
        {R"({"steps": [{"input": [["mouseCapture", 1]], "frames": 1}]})",
         "step 0, field 'input[0][1]': expected true or false, got 1"},
        {R"({"steps": [{"input": [["padDown", "Z"]], "frames": 1}]})", "step 0, field 'input[0][1]': unknown pad button"},
        {R"({"steps": [{"input": [["padAxis", "Wheel", 0]], "frames": 1}]})", "step 0, field 'input[0][1]': unknown pad axis"},
        {R"({"steps": [{"input": [["padAxis", "LeftX", 1.5]], "frames": 1}]})",
         "step 0, field 'input[0][2]': expected a stick's value from -1 to 1, got 1.5"},
        {R"({"steps": [{"input": [["padAxis", "RightTrigger", -0.5]], "frames": 1}]})",
         "step 0, field 'input[0][2]': expected a trigger's value from 0 to 1"},
        {R"({"steps": [{"input": [["padRemoved", 0]], "frames": 1}]})",
         "step 0, field 'input[0]': padRemoved takes no arguments"},
        {R"({"steps": [{"input": [["focusLost", true]], "frames": 1}]})",
         "step 0, field 'input[0]': focusLost takes no arguments"},
        {R"({"steps": [{"input": [["screenSize", 800, 0]], "frames": 1}]})",
         "step 0, field 'input[0][2]': expected a screen side in pixels (1 to 16384), got 0"},
    };
    for (const Case& c : cases) {
        const app::ScenarioParseResult r = app::ParseScenario(c.text, "bad.json");
        // Ends the whole test at the first script that is wrongly accepted, so the rows after it
        // are not tried; a wrong message, checked below, lets the loop go on. The script's text is
        // printed because the rows have no names.
        ASSERT_FALSE(r.Ok()) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test: the result is 0 for a match and npos otherwise.
        EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << "\n  gave: " << r.error;
    }
}

// A file that cannot be read, or that never ends or is past the size limit,
// is refused with its name (the app then exits with code 2), never read whole.
TEST(Scenario, AFileThatCannotBeReadOrIsTooLargeIsRefused) {
    // Here the whole error is compared, path included. /dev/zero yields bytes without end while
    // its reported size is 0, so the limit has to be enforced on the bytes actually read; a check
    // of the reported size would let it through and the read would not finish.
    const std::pair<const char*, const char*> cases[] = {
        {"/nonexistent/walk.json", "/nonexistent/walk.json: cannot read the scenario file"},
        {"/dev/zero", "/dev/zero: the scenario file is larger than 64 MiB"},
    };
    for (const auto& [path, error] : cases) {
        const app::ScenarioParseResult r = app::LoadScenarioFile(path);
        // The error is a std::string, so this compares the characters; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(r.error, error);
    }
    app::Options options;
    options.headless = true;
    options.scenario = "/dev/zero";
    // RunGame runs inside the test process, so it has to return its code. Calling exit instead
    // would end the test program along with the tests still to come.
    EXPECT_EQ(app::RunGame(options), 2);
}

// Names are matched by exact case: "W" is a key but "w" is not, nor is "space". Digits go by two
// spellings, the bare "9" and the form "Num7", while "Num" without a digit is no key. Function
// keys are bounded on both sides, with F0 and F13 refused. Unknown is the answer for a name that
// does not match, the empty one included.
TEST(Scenario, KeyNames) {
    const std::pair<const char*, engine::Key> cases[] = {
        {"A", engine::Key::A},       {"Z", engine::Key::Z},         {"0", engine::Key::Num0},
        {"9", engine::Key::Num9},    {"Num7", engine::Key::Num7},   {"F1", engine::Key::F1},
        {"F12", engine::Key::F12},   {"Space", engine::Key::Space}, {"Escape", engine::Key::Escape},
        {"Up", engine::Key::Up},     {"RightControl", engine::Key::RightControl},
        {"w", engine::Key::Unknown}, {"F13", engine::Key::Unknown}, {"F0", engine::Key::Unknown},
        {"", engine::Key::Unknown},  {"Num", engine::Key::Unknown}, {"space", engine::Key::Unknown},
    };
    // The quotes in the message make the row with the empty name visible when it fails.
    for (const auto& [name, key] : cases) EXPECT_EQ(app::KeyByName(name), key) << "'" << name << "'";
    // Every key the platform reports has a name a recording writes and reads back (Alt, of Alt+Enter, too).
    for (int k = int(engine::Key::Unknown) + 1; k < int(engine::Key::Count); ++k)
        EXPECT_EQ(app::KeyByName(app::KeyNameOf(engine::Key(k))), engine::Key(k)) << "key " << k;
}
