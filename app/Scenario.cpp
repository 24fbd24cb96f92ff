/*
 * Reads a scenario's JSON text into a Scenario of checked steps, and writes input events back into
 * the same JSON form. LoadScenarioFile reads the bytes under a size limit and hands them to
 * ParseScenario, which runs a fresh Parser and turns the fault it throws into the result's error
 * text. The Parser reads the top-level members first, because the steps depend on two of them, and
 * then the steps in file order while it tracks which targets and keys are held. InputEventJson and
 * Parser::Event are two halves of one format and have to change together, as do the tables of
 * names and the Describe texts that print them.
 */
#include "app/Scenario.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace app {
namespace {

// A fault found while parsing: unwinds to ParseScenario, which turns it into the result's message.
struct ScenarioFault {
    // The finished text, with the file and the place of the fault already in it; ParseScenario
    // copies it unchanged.
    std::string message;
};

// Short JSON text of a value for messages.
std::string Shown(const Json& value) {
    // Text over 60 bytes is cut to 57 plus "...", so the result is at most 60 bytes long and a
    // large list cannot flood a message.
    std::string text = value.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// The game controller's axes as recordings name them, in enum order (its
// buttons have the platform's names: engine::PadButtonName).
constexpr std::array<const char*, size_t(engine::PadAxis::Count)> kPadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Joins the names with ", " for the messages that tell what is accepted, so such a message follows
// the table when the table changes.
template <size_t N>
std::string NameList(const std::array<const char*, N>& names) {
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    return list;
}

// Gives -1 both for an unknown name and for a value that is not a string, so one test by the
// caller covers both. The index is used as the enum's value, which is why the table must keep the
// enum's order.
template <size_t N>
int IndexOfName(const std::array<const char*, N>& names, const Json& v) {
    if (!v.is_string()) return -1;
    for (size_t i = 0; i < N; ++i)
        if (v.get<std::string>() == names[i]) return int(i);
    return -1;
}

// These three predicates sort the values read from the object itself. CheckValueName uses them to
// tell such a value from a component's 'Type.field', and CheckOperand to choose what it may be
// compared with, so a new object value has to be added here as well as to the message in
// CheckValueName.
bool IsVectorValue(std::string_view name) {
    return name == "position" || name == "localPosition" || name == "rotation" || name == "localRotation" ||
           name == "scale";
}
bool IsFlagValue(std::string_view name) { return name == "exists" || name == "active" || name == "activeSelf"; }
bool IsObjectValue(std::string_view name) {
    return IsVectorValue(name) || IsFlagValue(name) || name == "name" || name == "layer";
}

// A `size` of 0 accepts a list of any length except an empty one; another size must match exactly.
// With size 3, [1, 2, 3] passes, and [1, 2] and [1, "2", 3] do not.
bool IsNumberList(const Json& v, size_t size = 0) {
    if (!v.is_array() || v.empty() || (size && v.size() != size)) return false;
    for (const Json& e : v)
        if (!e.is_number()) return false;
    return true;
}

// Reads one scenario file; every check throws a ScenarioFault naming the step and field.
class Parser {
public:
    // The file name is used for messages and for the scenario's default name; the Parser does not
    // open it. One Parser serves one text, because the held targets and keys stay in its fields.
    explicit Parser(std::string file) : _file(std::move(file)) {}

    Scenario Parse(std::string_view text) {
        Json root;
        try {
            root = Json::parse(text);
        } catch (const Json::exception& e) {  // also out_of_range: a number too large for a double
            throw ScenarioFault{_file + ": not valid JSON: " + e.what()};
        }
        Scenario s;
        s.file = _file;
        // The default name, "door" for "levels/door.json". A "name" member replaces it further
        // down.
        s.name = std::filesystem::path(_file).stem().string();
        if (!root.is_object()) FailTop("", "expected an object with \"steps\", got " + Shown(root));
        // Unknown members are refused before anything is read, so a misspelt "timout" is reported
        // instead of leaving the default in force unnoticed. A new top-level member has to be
        // added to this test and to its message.
        for (const auto& [key, value] : root.items()) {
            if (key != "name" && key != "description" && key != "controls" && key != "trace" && key != "timeout" &&
                key != "steps" && key != "seed" && key != "screen" && key != "preferences" && key != "end" &&
                key != "brightnessScreen")
                FailTop(key,
                        "unknown member (known: name, description, controls, trace, timeout, steps, seed, screen, "
                        "preferences, brightnessScreen, end)");
        }
        if (root.contains("seed")) {
            const Json& v = root["seed"];
            // The JSON parser stores a whole number without a minus sign as unsigned, so this type
            // test alone refuses -1, 1.0 and "1". The limit then makes the narrowing to 32 bits
            // lossless.
            if (!v.is_number_unsigned() || v.get<uint64_t>() > 0xffffffffULL)
                FailTop("seed", "expected a whole number from 0 to 4294967295, got " + Shown(v));
            s.seed = uint32_t(v.get<uint64_t>());
        }
        if (root.contains("screen")) {
            const Json& v = root["screen"];
            // The order of the tests matters: the size is known to be 2 before the elements are
            // read, and both are known to be integers before they are converted. The 16384 limit
            // makes the later reads as int lossless.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
                v[0].get<int64_t>() < 320 || v[1].get<int64_t>() < 200 || v[0].get<int64_t>() > 16384 ||
                v[1].get<int64_t>() > 16384)
                FailTop("screen", "expected [width, height] with width >= 320 and height >= 200, got " + Shown(v));
            s.screen = std::make_pair(v[0].get<int>(), v[1].get<int>());
        }
        if (root.contains("preferences")) s.preferences = Preferences(root["preferences"]);
        if (root.contains("brightnessScreen")) {
            const Json& v = root["brightnessScreen"];
            if (!v.is_boolean()) FailTop("brightnessScreen", "expected true or false, got " + Shown(v));
            s.brightnessScreen = v.get<bool>();
        }
        // Has to be read before the steps, since the test for an empty list looks at it. String
        // refuses "", so `s.end` is empty exactly when the file has no such member.
        if (root.contains("end")) s.end = String(root["end"], "", "end");
        if (root.contains("name")) s.name = String(root["name"], "", "name");
        if (root.contains("description")) s.description = String(root["description"], "", "description");
        // Has to come before the steps are parsed: Step copies this default into each step, and a
        // step's own "timeout" then replaces it.
        if (root.contains("timeout")) _defaultTimeout = Seconds(root["timeout"], "", "timeout", false);
        if (root.contains("controls")) {
            const Json& c = root["controls"];
            if (!c.is_object()) FailTop("controls", "expected an object {\"joystick\": ..., \"look\": ...}");
            for (const auto& [key, value] : c.items()) {
                if (key == "joystick") {
                    s.joystick = String(value, "", "controls.joystick");
                } else if (key == "look") {
                    s.look = String(value, "", "controls.look");
                } else {
                    FailTop("controls." + key, "unknown member (known: joystick, look)");
                }
            }
        }
        if (root.contains("trace")) {
            const Json& t = root["trace"];
            if (!t.is_object()) FailTop("trace", "expected an object {\"objects\": [...], \"every\": N}");
            for (const auto& [key, value] : t.items()) {
                if (key == "objects") {
                    if (!value.is_array()) FailTop("trace.objects", "expected a list of objects, got " + Shown(value));
                    // The index goes into the field's name, so a bad second entry is reported as
                    // 'trace.objects[1]'.
                    for (size_t i = 0; i < value.size(); ++i)
                        s.traceObjects.push_back(String(value[i], "", "trace.objects[" + std::to_string(i) + "]"));
                } else if (key == "every") {
                    if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1000000)
                        FailTop("trace.every", "expected a whole number of frames >= 1, got " + Shown(value));
                    s.traceEvery = value.get<int>();
                } else {
                    FailTop("trace." + key, "unknown member (known: objects, every)");
                }
            }
        }
        if (!root.contains("steps")) FailTop("steps", "missing: a scenario needs a list of steps");
        const Json& steps = root["steps"];
        // A recording (it has an "end") may have ended before its first frame.
        if (!steps.is_array() || (steps.empty() && s.end.empty()))
            FailTop("steps", "expected a non-empty list of steps, got " + Shown(steps));
        // File order matters here, because a release or keyUp is checked against what the steps
        // before it pressed. The index counts from 0, and messages name steps by it.
        for (size_t i = 0; i < steps.size(); ++i) s.steps.push_back(Step(steps[i], int(i)));
        return s;
    }

private:
    // Every fault but the one for broken JSON is worded here. With both parts the text reads
    // "door.json: step 3, field 'at': ...", with no field "door.json: step 3: ...", and with no
    // step "door.json: field 'seed': ...". It always throws, so the code after a failed check may
    // rely on what was checked.
    [[noreturn]] void Fail(const std::string& where, const std::string& field, const std::string& message) const {
        std::string text = _file + ": ";
        if (!where.empty()) text += where + (field.empty() ? ": " : ", ");
        if (!field.empty()) text += "field '" + field + "': ";
        throw ScenarioFault{text + message};
    }
    [[noreturn]] void FailTop(const std::string& field, const std::string& message) const { Fail("", field, message); }

    // An empty string is a fault like a missing or wrong type, which lets the rest of the code use
    // an empty string to mean "not given".
    std::string String(const Json& v, const std::string& where, const std::string& field) const {
        if (!v.is_string() || v.get<std::string>().empty())
            Fail(where, field, "expected a non-empty string, got " + Shown(v));
        return v.get<std::string>();
    }

    // Takes a finite number up to 86400. `zeroAllowed` is set for times where no delay makes sense
    // ("at" and "wait"); durations and timeouts must be above 0. The type is tested first, since
    // converting a string to double would throw an exception that ParseScenario does not catch.
    double Seconds(const Json& v, const std::string& where, const std::string& field, bool zeroAllowed) const {
        const bool ok = v.is_number() && std::isfinite(v.get<double>()) &&
                        (zeroAllowed ? v.get<double>() >= 0.0 : v.get<double>() > 0.0) && v.get<double>() <= 86400.0;
        if (!ok)
            Fail(where, field, std::string("expected seconds (a number ") + (zeroAllowed ? ">= 0" : "> 0") + "), got " +
                                   Shown(v));
        return v.get<double>();
    }

    // Each part may lie from -limit to +limit inclusive: with limit 1, [1, -1] passes and [1.2, 0]
    // is refused. The two are checked separately, so the length of the vector may exceed the
    // limit.
    engine::Vec2 Pair(const Json& v, const std::string& where, const std::string& field, float limit) const {
        if (!IsNumberList(v, 2)) Fail(where, field, "expected [x, y], got " + Shown(v));
        const double x = v[0].get<double>(), y = v[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > limit || std::abs(y) > limit) {
            // A stream prints the limit as "1" or "100000", where std::to_string would add
            // ".000000".
            std::ostringstream limitText;
            limitText << limit;
            Fail(where, field, "each of [x, y] must lie in -" + limitText.str() + ".." + limitText.str() + ", got " +
                                   Shown(v));
        }
        return {float(x), float(y)};
    }

    // Checks only the form of a value's name, because no scene exists at this point: whether a
    // component or its field is really there cannot be told. Accepted are an object value
    // ("active"), one axis of a vector ("position.y"), and a component field, with an index if
    // wanted ("Door.open", "Door[2].open").
    void CheckValueName(const std::string& value, const std::string& where, const std::string& field) const {
        auto bad = [&](const std::string& why) { Fail(where, field, "'" + value + "' " + why); };
        std::vector<std::string> parts;
        std::string part;
        std::istringstream in(value);
        while (std::getline(in, part, '.')) parts.push_back(part);
        // getline drops an empty last part ("Door." gives only "Door"), so a final dot needs its
        // own test. Empty parts elsewhere, as in "Door..open", do show up in the list and are
        // caught by the loop below.
        if (value.empty() || value.back() == '.' || parts.empty()) bad("is not a value to read");
        for (const std::string& p : parts)
            if (p.empty()) bad("has an empty part");
        // The object's own values are recognised first, so a component named like one of them, say
        // "name", cannot be read through "name.field": that ends in "has no parts".
        if (IsObjectValue(parts[0])) {
            if (IsVectorValue(parts[0])) {
                if (parts.size() > 2 || (parts.size() == 2 && parts[1] != "x" && parts[1] != "y" && parts[1] != "z"))
                    bad("takes only '.x', '.y' or '.z'");
            } else if (parts.size() > 1) {
                bad("has no parts");
            }
            return;
        }
        const std::string& type = parts[0];
        const size_t bracket = type.find('[');
        if (bracket != std::string::npos) {
            // In "Door[2]" the bracket is at 4 and the size is 7, so one character from 5 on is
            // the number, "2". For "Door[" the length wraps round to a huge value, but the start
            // equals the size, so substr gives "" and the test below refuses it.
            const std::string number = type.substr(bracket + 1, type.size() - bracket - 2);
            if (type.back() != ']' || bracket == 0 || number.empty() ||
                number.find_first_not_of("0123456789") != std::string::npos)
                bad("expected 'Type[n].field'");
        }
        // A type alone is not enough: "Door" fails here and "Door.open" passes. Further parts, as
        // in "Door.handle.angle", are let through.
        if (parts.size() < 2)
            bad("is neither an object value (exists, active, activeSelf, name, layer, position, localPosition, "
                "rotation, localRotation, scale) nor a component field 'Type.field'");
    }

    // {"event": name, "params": {name: string or number}, "count": n}
    Condition ParseEventCondition(const Json& c, const std::string& where, const std::string& field) const {
        // The caller has already found "event", which the const lookup below needs, since reading
        // a missing key of a const object is undefined. Members of an object condition, such as
        // "object" or "tolerance", are refused here as unknown.
        Condition out;
        // Keeps the place in the file, such as "step 3, field 'when'", with the condition.
        out.field = where + ", field '" + field + "'";
        for (const auto& [key, value] : c.items())
            if (key != "event" && key != "params" && key != "count")
                Fail(where, field + "." + key, "unknown member of an event condition (known: event, params, count)");
        out.event = String(c["event"], where, field + ".event");
        if (c.contains("params")) {
            const Json& p = c["params"];
            if (!p.is_object()) Fail(where, field + ".params", "expected {\"name\": value, ...}, got " + Shown(p));
            for (const auto& [name, value] : p.items())
                if (!value.is_string() && !value.is_number())
                    Fail(where, field + ".params." + name, "expected a string or a number, got " + Shown(value));
            out.params = p;
        }
        if (c.contains("count")) {
            // 0 is a valid count and differs from leaving it out: with 0 Describe says "recorded 0
            // times", without a count just "recorded".
            const Json& n = c["count"];
            if (!n.is_number_integer() || n.get<int64_t>() < 0)
                Fail(where, field + ".count", "expected a whole number >= 0, got " + Shown(n));
            out.count = n.get<int64_t>();
        }
        return out;
    }

    // Turns each written form into one shape, a value name, an operator and an operand. {"object":
    // "Door", "active": true} becomes active == true, {"object": "Door", "position": [1, 2, 3]}
    // becomes position ~= [1,2,3], and {"object": "Door", "value": "position.y", ">": 1.5} keeps
    // its own operator.
    Condition ParseCondition(const Json& c, const std::string& where, const std::string& field) const {
        if (!c.is_object())
            Fail(where, field, "expected a condition {\"object\": ..., ...}, got " + Shown(c));
        // The presence of "event" alone decides the kind of condition, before any member is
        // checked, so that unknown members are reported against the right list.
        if (c.contains("event")) return ParseEventCondition(c, where, field);
        // The comparison is itself a member's key and its operand is that member's value.
        // CompareOpText gives the same spellings the other way round, so both must change
        // together.
        static const std::map<std::string, CompareOp> kOps = {
            {"==", CompareOp::Equal},   {"!=", CompareOp::NotEqual},     {"<", CompareOp::Less},
            {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater}, {">=", CompareOp::GreaterEqual},
            {"~=", CompareOp::Near}};
        Condition out;
        out.field = where + ", field '" + field + "'";
        // The loop only counts the forms and remembers the operator; the choice comes afterwards.
        // That way two forms or two operators are caught in whatever order the members come.
        int forms = 0;
        const std::string* opKey = nullptr;
        for (const auto& [key, value] : c.items()) {
            if (key == "exists" || key == "active" || key == "position" || key == "value") {
                ++forms;
            } else if (kOps.count(key)) {
                if (opKey) Fail(where, field + "." + key, "one comparison per condition (also has '" + *opKey + "')");
                // Points at the key inside `c`, which outlives this call, so nothing is copied.
                opKey = &key;
            } else if (key != "object" && key != "tolerance") {
                Fail(where, field + "." + key,
                     "unknown member (known: object, exists, active, position, value, tolerance, ==, !=, <, <=, >, "
                     ">=, ~=; or an event condition: event, params, count)");
            }
        }
        if (!c.contains("object")) Fail(where, field + ".object", "missing: which object the condition is about");
        out.object = String(c["object"], where, field + ".object");
        if (forms != 1)
            Fail(where, field,
                 "give exactly one of \"exists\", \"active\", \"position\" or \"value\" (with a comparison)");
        // Shared by "exists" and "active", which carry their expected state themselves: {"exists":
        // false} means exists == false, so a separate operator is refused.
        auto flag = [&](const char* name) {
            if (opKey) Fail(where, field + "." + *opKey, std::string("not used with \"") + name + "\"");
            const Json& v = c[name];
            if (!v.is_boolean()) Fail(where, field + "." + name, "expected true or false, got " + Shown(v));
            out.value = name;
            out.op = CompareOp::Equal;
            out.operand = v;
        };
        if (c.contains("exists")) {
            flag("exists");
        } else if (c.contains("active")) {
            flag("active");
        } else if (c.contains("position")) {
            if (opKey) Fail(where, field + "." + *opKey, "not used with \"position\" (it is always ~=)");
            const Json& v = c["position"];
            if (!IsNumberList(v, 3)) Fail(where, field + ".position", "expected [x, y, z], got " + Shown(v));
            out.value = "position";
            out.op = CompareOp::Near;
            out.operand = v;
        } else {
            out.value = String(c["value"], where, field + ".value");
            CheckValueName(out.value, where, field + ".value");
            if (!opKey) Fail(where, field, "\"value\" needs a comparison: ==, !=, <, <=, >, >= or ~=");
            // The loop stored only keys found in kOps, so `at` cannot fail here. The name is
            // checked before the operand because CheckOperand relies on its form.
            out.op = kOps.at(*opKey);
            out.operand = c[*opKey];
            CheckOperand(out, where, field + "." + *opKey);
        }
        // Comes last because it depends on the operator chosen above: "position" has set ~= by
        // now, while "exists" and "active" have set == and so refuse a tolerance. Without this
        // member the Condition keeps its initial tolerance.
        if (c.contains("tolerance")) {
            if (out.op != CompareOp::Near) Fail(where, field + ".tolerance", "only used with ~= and \"position\"");
            const Json& t = c["tolerance"];
            if (!t.is_number() || !(t.get<double>() >= 0.0) || !std::isfinite(t.get<double>()))
                Fail(where, field + ".tolerance", "expected a distance >= 0, got " + Shown(t));
            out.tolerance = t.get<double>();
        }
        return out;
    }

    // Catches comparisons that could not make sense for the value's type while the file is
    // loading, before any step runs. For a component field the type is unknown, so only the two
    // general rules apply: <, <=, > and >= need a number, and ~= needs a number or a list of
    // numbers.
    void CheckOperand(const Condition& c, const std::string& where, const std::string& field) const {
        const Json& v = c.operand;
        // The part before the first dot: "position" for "position.y". With no dot, find gives npos
        // and substr returns the whole name.
        const std::string base = c.value.substr(0, c.value.find('.'));
        const bool ordered = c.op == CompareOp::Less || c.op == CompareOp::LessEqual || c.op == CompareOp::Greater ||
                             c.op == CompareOp::GreaterEqual;
        if (ordered && !v.is_number()) Fail(where, field, "compares numbers; got " + Shown(v));
        if (c.op == CompareOp::Near && !v.is_number() && !IsNumberList(v))
            Fail(where, field, "compares a number or a list of numbers; got " + Shown(v));
        if (IsFlagValue(base) && (!v.is_boolean() || ordered || c.op == CompareOp::Near))
            Fail(where, field, "'" + c.value + "' is true or false: compare it with == or != to a bool");
        if (IsVectorValue(base)) {
            // One axis compares with a number by any operator, so "position.y" > 1.5 passes. The
            // whole vector needs three numbers and has no order, so "position" > [1, 2, 3] is
            // refused.
            const bool axis = c.value.find('.') != std::string::npos;
            if (axis ? !v.is_number() : (ordered || !IsNumberList(v, 3)))
                Fail(where, field,
                     "'" + c.value + "' is " + (axis ? "a number" : "[x, y, z] (compare one axis with <, >)") +
                         "; got " + Shown(v));
        }
        if (base == "name" && (!v.is_string() || (c.op != CompareOp::Equal && c.op != CompareOp::NotEqual)))
            Fail(where, field, "'name' is text: compare it with == or != to a string");
    }

    // Accepts a single condition or a non-empty list. In a list the index joins the field's name,
    // as in 'assert[1].object', so the message points at the faulty entry.
    std::vector<Condition> Conditions(const Json& v, const std::string& where, const std::string& field) const {
        std::vector<Condition> out;
        if (v.is_array()) {
            if (v.empty()) Fail(where, field, "expected at least one condition");
            for (size_t i = 0; i < v.size(); ++i)
                out.push_back(ParseCondition(v[i], where, field + "[" + std::to_string(i) + "]"));
        } else {
            out.push_back(ParseCondition(v, where, field));
        }
        return out;
    }

    // Hands back the key and, through `name`, the spelling used in the file, which Step needs for
    // its messages and for tracking held keys. The name is set before the lookup, so the message
    // can show it.
    engine::Key KeyOf(const Json& v, const std::string& where, const std::string& field, std::string& name) const {
        name = String(v, where, field);
        const engine::Key key = KeyByName(name);
        if (key == engine::Key::Unknown)
            Fail(where, field, "unknown key '" + name + "' (keys: A..Z, 0..9, F1..F12, Up, Down, Left, Right, Space, "
                               "Enter, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl, Pause, "
                               "LeftAlt, RightAlt)");
        return key;
    }

    // Works in three passes: find the single action, refuse members that action does not take,
    // then read the values. The method is not const because press, release, keyDown and keyUp
    // change the held maps, which later steps are checked against.
    ScenarioStep Step(const Json& j, int index) {
        const std::string where = "step " + std::to_string(index);
        if (!j.is_object()) Fail(where, "", "expected an object such as {\"tap\": \"button\"}, got " + Shown(j));
        static const std::map<std::string, StepKind> kKinds = {
            {"tap", StepKind::Tap},         {"press", StepKind::Press},     {"release", StepKind::Release},
            {"hold", StepKind::Hold},       {"joystick", StepKind::Joystick}, {"look", StepKind::Look},
            {"key", StepKind::Key},         {"keyDown", StepKind::KeyDown}, {"keyUp", StepKind::KeyUp},
            {"wait", StepKind::Wait},       {"waitUntil", StepKind::WaitUntil}, {"assert", StepKind::Assert},
            {"input", StepKind::Input}};
        ScenarioStep s;
        s.index = index;
        s.timeout = _defaultTimeout;
        const std::string* action = nullptr;
        for (const auto& [key, value] : j.items()) {
            // Other members are skipped for now: whether "for" or "on" is allowed can only be
            // judged once the action is known.
            if (!kKinds.count(key)) continue;
            if (action) Fail(where, key, "one action per step (also has '" + *action + "')");
            action = &key;
        }
        if (!action)
            Fail(where, "",
                 "no action: give one of tap, press, release, hold, joystick, look, key, keyDown, keyUp, wait, "
                 "waitUntil, assert, input");
        s.kind = kKinds.at(*action);
        const Json& a = j[*action];
        const std::string& act = *action;

        // The members each action takes besides the common ones.
        // A recorded run of frames goes on where the previous one stopped: no waiting before it.
        std::set<std::string> allowed = {act, "name"};
        if (s.kind == StepKind::Input) {
            allowed.insert({"frames", "dt"});
        } else {
            allowed.insert({"at", "when", "timeout"});
            // A step that holds a finger or key for a later one is never skipped.
            if (s.kind != StepKind::Press && s.kind != StepKind::Release && s.kind != StepKind::KeyDown &&
                s.kind != StepKind::KeyUp)
                allowed.insert("if");
        }
        if (s.kind == StepKind::Hold || s.kind == StepKind::Joystick || s.kind == StepKind::Look ||
            s.kind == StepKind::Key)
            allowed.insert("for");
        if (s.kind == StepKind::Joystick || s.kind == StepKind::Look) allowed.insert("on");
        for (const auto& [key, value] : j.items()) {
            if (!allowed.count(key)) {
                std::string known;
                for (const std::string& k : allowed) known += (known.empty() ? "" : ", ") + k;
                Fail(where, key, "not used by " + act + " (it takes: " + known + ")");
            }
        }
        if (j.contains("name")) s.name = String(j["name"], where, "name");
        if (j.contains("at")) s.at = Seconds(j["at"], where, "at", true);
        if (j.contains("when")) s.when = ParseCondition(j["when"], where, "when");
        if (j.contains("if")) s.onlyIf = ParseCondition(j["if"], where, "if");
        // A timeout limits a wait for a condition, so without "when" or a waitUntil there is
        // nothing for it to limit. "when" must therefore have been read before this test.
        if (j.contains("timeout")) {
            if (!s.when && s.kind != StepKind::WaitUntil)
                Fail(where, "timeout", "only used with \"when\" or a waitUntil step");
            s.timeout = Seconds(j["timeout"], where, "timeout", false);
        }
        if (j.contains("on")) s.target = String(j["on"], where, "on");

        switch (s.kind) {
            case StepKind::Tap:
            case StepKind::Hold:
                s.target = String(a, where, act);
                if (s.kind == StepKind::Hold) {
                    if (!j.contains("for")) Fail(where, "for", "missing: how long to hold, in seconds");
                    s.seconds = Seconds(j["for"], where, "for", false);
                }
                break;
            case StepKind::Press:
                s.target = String(a, where, act);
                // The same target cannot be pressed twice without a release: if step 2 presses
                // "fire" and step 5 presses it again, the message for step 5 names step 2. The map
                // holds the index for that purpose.
                if (auto it = _pressed.find(s.target); it != _pressed.end())
                    Fail(where, act, "'" + s.target + "' is already pressed by step " + std::to_string(it->second));
                _pressed[s.target] = index;
                break;
            case StepKind::Release:
                s.target = String(a, where, act);
                // erase returns how many entries it removed, so 0 means that no earlier step holds
                // the target. One call does both the test and the removal, after which the target
                // may be pressed again.
                if (!_pressed.erase(s.target))
                    Fail(where, act, "'" + s.target + "' is not pressed by an earlier step");
                break;
            case StepKind::Joystick:
                s.vector = Pair(a, where, act, 1.0f);
                if (!j.contains("for")) Fail(where, "for", "missing: how long to hold the stick, in seconds");
                s.seconds = Seconds(j["for"], where, "for", false);
                break;
            case StepKind::Look:
                // The look vector has a far wider range than the stick's -1 to 1, and its "for"
                // may be left out, which gives 0.25 seconds.
                s.vector = Pair(a, where, act, 100000.0f);
                s.seconds = j.contains("for") ? Seconds(j["for"], where, "for", false) : 0.25;
                break;
            case StepKind::Key:
            case StepKind::KeyDown:
            case StepKind::KeyUp: {
                s.key = KeyOf(a, where, act, s.keyName);
                // Three cases meet here. keyUp needs an entry and removes it; key and keyDown both
                // refuse a key that is held; only keyDown adds an entry, because key is complete
                // within its own step.
                const auto held = _keysDown.find(s.keyName);
                if (s.kind == StepKind::KeyUp) {
                    if (held == _keysDown.end()) Fail(where, act, "'" + s.keyName + "' is not held by an earlier keyDown");
                    _keysDown.erase(held);
                } else if (held != _keysDown.end()) {
                    Fail(where, act, "'" + s.keyName + "' is already held since step " + std::to_string(held->second));
                } else if (s.kind == StepKind::KeyDown) {
                    _keysDown[s.keyName] = index;
                }
                // Only "key" can get here with "for", since the check of the allowed members has
                // refused it on keyDown and keyUp.
                if (j.contains("for")) s.seconds = Seconds(j["for"], where, "for", false);
                break;
            }
            // A wait of 0 is allowed, unlike a hold of 0.
            case StepKind::Wait: s.seconds = Seconds(a, where, act, true); break;
            case StepKind::WaitUntil:
            case StepKind::Assert: s.conditions = Conditions(a, where, act); break;
            case StepKind::Input: InputRun(j, where, s); break;
        }
        return s;
    }

    // {"input": [events], "frames": N, "dt": seconds or [seconds per frame]}
    void InputRun(const Json& j, const std::string& where, ScenarioStep& s) const {
        const Json& events = j["input"];
        // An empty list is fine: it describes frames in which nothing new happened.
        if (!events.is_array()) Fail(where, "input", "expected a list of input events, got " + Shown(events));
        for (size_t i = 0; i < events.size(); ++i)
            s.events.push_back(Event(events[i], where, "input[" + std::to_string(i) + "]"));
        if (!j.contains("frames")) Fail(where, "frames", "missing: how many frames the run lasts");
        const Json& frames = j["frames"];
        // The lower limit of 1 means a run always has a frame for its events to fall in. The upper
        // limit bounds the list of times, which gets one float per frame when "dt" is a single
        // number.
        if (!frames.is_number_unsigned() || frames.get<uint64_t>() < 1 || frames.get<uint64_t>() > 100000000)
            Fail(where, "frames", "expected a whole number of frames >= 1, got " + Shown(frames));
        s.frames = frames.get<int64_t>();
        // Without "dt" the list of times stays empty, and that is how a reader of the step can
        // tell that no times were given.
        if (!j.contains("dt")) return;
        const Json& dt = j["dt"];
        // 0 is a valid frame time here, though a step's "for" must be above 0.
        auto time = [&](const Json& v, const std::string& field) {
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 || v.get<double>() > 3600.0)
                Fail(where, field, "expected a frame's seconds (a number from 0 to 3600), got " + Shown(v));
            return float(v.get<double>());
        };
        if (dt.is_array()) {
            // A list must match the run exactly, so that each frame has its own time. With
            // "frames": 3, [0.016, 0.017, 0.016] passes and a list of two is refused.
            if (int64_t(dt.size()) != s.frames)
                Fail(where, "dt", "expected one time per frame (" + std::to_string(s.frames) + "), got " +
                                      std::to_string(dt.size()));
            for (size_t i = 0; i < dt.size(); ++i) s.frameTimes.push_back(time(dt[i], "dt[" + std::to_string(i) + "]"));
        } else {
            // A single number stands for every frame: "frames": 3 with "dt": 0.02 gives the same
            // list as [0.02, 0.02, 0.02].
            s.frameTimes.assign(size_t(s.frames), time(dt, "dt"));
        }
    }

    // Reads one event list: the first element names the kind, the rest are its arguments. Only the
    // fields that belong to the kind are set; the others keep InputEvent's initial values.
    engine::InputEvent Event(const Json& e, const std::string& where, const std::string& field) const {
        using Type = engine::InputEvent::Type;
        // Two pairs of names share a type, focusLost with focusRegained and minimised with
        // restored, so the type alone does not tell them apart; `kind` is kept for that. A new
        // kind needs an entry here, its name in the message, a case in the switch and a case in
        // InputEventJson.
        static const std::map<std::string, Type> kTypes = {
            {"keyDown", Type::KeyDown},       {"keyUp", Type::KeyUp},           {"mouseDown", Type::MouseDown},
            {"mouseUp", Type::MouseUp},       {"mouseMove", Type::MouseMove},   {"fingerDown", Type::FingerDown},
            {"fingerMove", Type::FingerMove}, {"fingerUp", Type::FingerUp},     {"fingerCancel", Type::FingerCancel},
            {"releaseAll", Type::ReleaseAll}, {"mouseMotion", Type::MouseMotion}, {"mouseCapture", Type::MouseCapture},
            {"padDown", Type::PadButtonDown}, {"padUp", Type::PadButtonUp}, {"padAxis", Type::PadAxisSet},
            {"padAdded", Type::PadAdded},     {"padRemoved", Type::PadRemoved}, {"focusLost", Type::Focus},
            {"focusRegained", Type::Focus},   {"minimised", Type::Minimise},    {"restored", Type::Minimise},
            {"screenSize", Type::ScreenResized}};
        if (!e.is_array() || e.empty() || !e[0].is_string() || !kTypes.count(e[0].get<std::string>()))
            Fail(where, field,
                 "expected an event [\"keyDown\", \"W\"], [\"mouseMove\", x, y], [\"fingerDown\", id, x, y], ... "
                 "(kinds: keyDown, keyUp, mouseDown, mouseUp, mouseMove, mouseMotion, mouseCapture, fingerDown, "
                 "fingerMove, fingerUp, fingerCancel, releaseAll, padDown, padUp, padAxis, padAdded, padRemoved, "
                 "focusLost, focusRegained, minimised, restored, screenSize), got " +
                     Shown(e));
        engine::InputEvent out;
        out.type = kTypes.at(e[0].get<std::string>());
        const std::string kind = e[0].get<std::string>();
        // Has to run first in every case: indexing past the end of a const JSON list is undefined,
        // and the reads of e[1] to e[3] rely on the size checked here.
        auto arity = [&](size_t n, const char* shape) {
            if (e.size() != n) Fail(where, field, kind + " takes " + shape + ", got " + Shown(e));
        };
        // Also used for the relative motion of mouseMotion, so negative values are allowed, down
        // to -1e6. The message names the element, as in 'input[2][1]'.
        auto coordinate = [&](size_t i) {
            if (!e[i].is_number() || !std::isfinite(e[i].get<double>()) || std::abs(e[i].get<double>()) > 1e6)
                Fail(where, field + "[" + std::to_string(i) + "]", "expected a screen coordinate, got " + Shown(e[i]));
            return float(e[i].get<double>());
        };
        switch (out.type) {
            case Type::KeyDown:
            case Type::KeyUp: {
                arity(2, "[kind, key]");
                std::string name;
                out.key = KeyOf(e[1], where, field + "[1]", name);
                break;
            }
            case Type::MouseDown:
            case Type::MouseUp: {
                arity(4, "[kind, button, x, y]");
                // A value that is not a string becomes "", which matches none of the names and so
                // ends in the same message as an unknown button.
                const std::string button = e[1].is_string() ? e[1].get<std::string>() : "";
                if (button == "left") {
                    out.button = engine::MouseButton::Left;
                } else if (button == "right") {
                    out.button = engine::MouseButton::Right;
                } else if (button == "middle") {
                    out.button = engine::MouseButton::Middle;
                } else {
                    Fail(where, field + "[1]", "expected left, right or middle, got " + Shown(e[1]));
                }
                out.position = {coordinate(2), coordinate(3)};
                break;
            }
            case Type::MouseMove:
                arity(3, "[kind, x, y]");
                out.position = {coordinate(1), coordinate(2)};
                break;
            case Type::FingerDown:
            case Type::FingerMove:
            case Type::FingerUp:
            case Type::FingerCancel:
                // A cancelled finger has no position, so its list is two elements long. The read
                // of the position below is skipped for the same reason.
                arity(out.type == Type::FingerCancel ? 2 : 4, out.type == Type::FingerCancel ? "[kind, finger]" : "[kind, finger, x, y]");
                if (!e[1].is_number_integer()) Fail(where, field + "[1]", "expected a finger id, got " + Shown(e[1]));
                out.finger = e[1].get<int64_t>();
                if (out.type != Type::FingerCancel) out.position = {coordinate(2), coordinate(3)};
                break;
            case Type::ReleaseAll:
            case Type::PadAdded:
            case Type::PadRemoved: arity(1, "no arguments"); break;
            case Type::ScreenResized: {
                arity(3, "[kind, width, height]");
                // Sides are whole pixels up to 16384, which a float holds exactly, so
                // InputEventJson can cast them back without loss. The least is 1 here, lower than
                // for the top-level "screen".
                auto side = [&](size_t i, int64_t least) {
                    if (!e[i].is_number_integer() || e[i].get<int64_t>() < least || e[i].get<int64_t>() > 16384)
                        Fail(where, field + "[" + std::to_string(i) + "]",
                             "expected a screen side in pixels (" + std::to_string(least) + " to 16384), got " + Shown(e[i]));
                    return float(e[i].get<int64_t>());
                };
                out.position = {side(1, 1), side(2, 1)};
                break;
            }
            case Type::Focus:
            case Type::Minimise:
                arity(1, "no arguments");
                // 1 stands for the state being entered (focus lost, minimised) and 0 for its end.
                // InputEventJson picks the name by the same rule.
                out.value = kind == "focusLost" || kind == "minimised" ? 1.0f : 0.0f;
                break;
            case Type::MouseMotion:
                arity(3, "[kind, dx, dy]");
                out.position = {coordinate(1), coordinate(2)};
                break;
            case Type::MouseCapture:
                arity(2, "[kind, true or false]");
                if (!e[1].is_boolean()) Fail(where, field + "[1]", "expected true or false, got " + Shown(e[1]));
                out.value = e[1].get<bool>() ? 1.0f : 0.0f;
                break;
            case Type::PadButtonDown:
            case Type::PadButtonUp: {
                arity(2, "[kind, button]");
                // Count serves as "no such button", for a value that is not a string as well as
                // for an unknown name. The message lists the names by walking the enum, so it
                // needs no change when a button is added.
                const engine::PadButton b =
                    e[1].is_string() ? engine::PadButtonFromName(e[1].get<std::string>()) : engine::PadButton::Count;
                if (b == engine::PadButton::Count) {
                    std::string names;
                    for (int i = 0; i < int(engine::PadButton::Count); ++i)
                        names += (i ? ", " : "") + engine::PadButtonName(engine::PadButton(i));
                    Fail(where, field + "[1]", "unknown pad button " + Shown(e[1]) + " (buttons: " + names + ")");
                }
                out.padButton = b;
                break;
            }
            case Type::PadAxisSet: {
                arity(3, "[kind, axis, value]");
                const int a = IndexOfName(kPadAxisNames, e[1]);
                if (a < 0)
                    Fail(where, field + "[1]", "unknown pad axis " + Shown(e[1]) + " (axes: " + NameList(kPadAxisNames) + ")");
                // The index is the enum's value because kPadAxisNames follows the enum's order.
                out.padAxis = engine::PadAxis(a);
                const bool trigger = out.padAxis == engine::PadAxis::LeftTrigger || out.padAxis == engine::PadAxis::RightTrigger;
                // A trigger rests at 0 and has no negative side: -0.2 is refused for "LeftTrigger"
                // and accepted for "LeftX".
                const double low = trigger ? 0.0 : -1.0;
                if (!e[2].is_number() || !std::isfinite(e[2].get<double>()) || e[2].get<double>() < low ||
                    e[2].get<double>() > 1.0)
                    Fail(where, field + "[2]",
                         std::string("expected ") + (trigger ? "a trigger's value from 0 to 1" : "a stick's value from -1 to 1") +
                             ", got " + Shown(e[2]));
                out.value = float(e[2].get<double>());
                break;
            }
        }
        return out;
    }

    // {"Key": {"int": 1}, "Other": {"float": 0.5}, "Name": {"string": "x"}}, as prefs.json keeps its entries.
    Json Preferences(const Json& v) const {
        if (!v.is_object()) FailTop("preferences", "expected an object {\"Key\": {\"int\": 1}, ...}, got " + Shown(v));
        for (const auto& [key, entry] : v.items()) {
            const std::string field = "preferences." + key;
            if (key.empty()) FailTop("preferences", "a preference needs a non-empty name");
            // Exactly one member, since its key is the type: {"int": 1, "float": 1.0} would leave
            // the type open. The size test also guarantees that begin() below points at an entry.
            if (!entry.is_object() || entry.size() != 1)
                FailTop(field, "expected one of {\"int\": n}, {\"float\": x}, {\"string\": s}, got " + Shown(entry));
            const std::string type = entry.begin().key();
            const Json& value = entry.begin().value();
            const bool ok = (type == "int" && value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                             value.get<int64_t>() <= INT32_MAX) ||
                            (type == "float" && value.is_number() && std::isfinite(value.get<double>())) ||
                            (type == "string" && value.is_string());
            if (!ok) FailTop(field, "expected one of {\"int\": n}, {\"float\": x}, {\"string\": s}, got " + Shown(entry));
        }
        // The entries are only checked and then passed on as they are, still in JSON form with
        // their type keys.
        return v;
    }

    std::string _file;
    // In seconds; used when the file gives no "timeout" of its own.
    double _defaultTimeout = 10.0;
    std::map<std::string, int> _pressed;   // target -> the step that pressed it
    std::map<std::string, int> _keysDown;  // key name -> the step that holds it
};

// Prints 0.01 as "0.01", where std::to_string gives "0.010000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// The reverse of kOps in ParseCondition, used in messages. There is no default label, so a
// compiler can warn when a new operator has no case; "?" is left for a value outside the enum.
const char* CompareOpText(CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return "==";
        case CompareOp::NotEqual: return "!=";
        case CompareOp::Less: return "<";
        case CompareOp::LessEqual: return "<=";
        case CompareOp::Greater: return ">";
        case CompareOp::GreaterEqual: return ">=";
        case CompareOp::Near: return "~=";
    }
    return "?";
}

// An event name marks an event condition, since the parser never lets an empty one through. Texts
// come out like "Door position ~= [1,2,3] (within 0.5)" or "event level_start recorded 2 times".
std::string Condition::Describe() const {
    if (!event.empty()) {
        std::string text = "event " + event;
        if (!params.empty()) text += " with " + params.dump();
        return text + (count ? " recorded " + std::to_string(*count) + " times" : " recorded");
    }
    std::string text = object + " " + value + " " + CompareOpText(op) + " " + operand.dump();
    if (op == CompareOp::Near) text += " (within " + Number(tolerance) + ")";
    return text;
}

// Must match the action names in kKinds in Parser::Step, so that a message shows the word the file
// uses.
const char* StepKindName(StepKind kind) {
    switch (kind) {
        case StepKind::Tap: return "tap";
        case StepKind::Press: return "press";
        case StepKind::Release: return "release";
        case StepKind::Hold: return "hold";
        case StepKind::Joystick: return "joystick";
        case StepKind::Look: return "look";
        case StepKind::Key: return "key";
        case StepKind::KeyDown: return "keyDown";
        case StepKind::KeyUp: return "keyUp";
        case StepKind::Wait: return "wait";
        case StepKind::WaitUntil: return "waitUntil";
        case StepKind::Assert: return "assert";
        case StepKind::Input: return "input";
    }
    return "?";
}

// Gives texts like "step 4 'open the door' (tap 'button')" or "step 5 (keyDown W)". Name, target
// and key appear only when set, and the index is the 0-based one that parse faults use too.
std::string ScenarioStep::Describe() const {
    std::string text = "step " + std::to_string(index);
    if (!name.empty()) text += " '" + name + "'";
    text += std::string(" (") + StepKindName(kind);
    if (!target.empty()) text += " '" + target + "'";
    if (!keyName.empty()) text += " " + keyName;
    return text + ")";
}

// Only ScenarioFault is caught here; other exceptions, such as running out of memory, go on to the
// caller. After a fault the scenario in the result is still the initial one, because Parse throws
// before the assignment, so nothing half read gets out.
ScenarioParseResult ParseScenario(std::string_view text, const std::string& file) {
    ScenarioParseResult r;
    try {
        r.scenario = Parser(file).Parse(text);
    } catch (const ScenarioFault& fault) {
        r.error = fault.message;
    }
    return r;
}

ScenarioParseResult LoadScenarioFile(const std::filesystem::path& path) {
    ScenarioParseResult r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = path.string() + ": cannot read the scenario file";
        return r;
    }
    // Read in pieces up to the limit, whatever the path names (a pipe or a
    // device never ends): one byte past it refuses the file.
    std::string text;
    // A short last piece makes read() fail, so gcount() has to be tested too or the end of the
    // file would be lost. A file of 70000 bytes arrives as 65536 and 4464, and the next read
    // brings 0 and ends the loop.
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScenarioBytes) {
            r.error = path.string() + ": the scenario file is larger than " +
                      std::to_string(kMaxScenarioBytes / (1024 * 1024)) + " MiB";
            return r;
        }
    }
    // The loop ends in the same way at the end of the file and on a read error. Without this test,
    // text cut short by an error would be parsed and blamed as invalid JSON.
    if (in.bad()) {
        r.error = path.string() + ": cannot read the scenario file";
        return r;
    }
    return ParseScenario(text, path.string());
}

// The digit case relies on Num0 to Num9 being consecutive in the enum: "7" becomes Num0 + 7. Other
// names go to the engine's table, and KeyOf treats Unknown as a fault.
engine::Key KeyByName(std::string_view name) {
    // A lone digit is a scenario's short form of "Num0".."Num9".
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<engine::Key>(int(engine::Key::Num0) + (name[0] - '0'));
    return engine::KeyFromName(name);
}

std::string KeyNameOf(engine::Key key) { return engine::KeyName(key); }

// Finds the shortest decimal text that reads back as the same float and stores it as a double. For
// 0.1f one digit is enough, so the file shows 0.1, whereas converting the float directly would
// show 0.10000000149011612.
Json FloatJson(float v) {
    for (int digits = 1; digits < 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, double(v));
        if (std::strtof(text, nullptr) == v) return Json(std::strtod(text, nullptr));
    }
    // Reached when 8 digits are not enough; 9 significant digits identify any finite 32-bit float.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return Json(std::strtod(text, nullptr));
}

// The counterpart of Parser::Event: each list has the kind, the order and the number of elements
// that the parser's arity checks expect. Floats go through FloatJson, while finger ids and screen
// sides are written as integers, because the parser refuses them in any other form.
Json InputEventJson(const engine::InputEvent& e) {
    using Type = engine::InputEvent::Type;
    const auto number = FloatJson;
    // Left is the fallback for whatever is neither Right nor Middle, so a new button would be
    // written as "left" until it is added here.
    auto button = [](engine::MouseButton b) {
        return b == engine::MouseButton::Right ? "right" : b == engine::MouseButton::Middle ? "middle" : "left";
    };
    switch (e.type) {
        case Type::KeyDown: return Json::array({"keyDown", KeyNameOf(e.key)});
        case Type::KeyUp: return Json::array({"keyUp", KeyNameOf(e.key)});
        case Type::MouseDown: return Json::array({"mouseDown", button(e.button), number(e.position.x), number(e.position.y)});
        case Type::MouseUp: return Json::array({"mouseUp", button(e.button), number(e.position.x), number(e.position.y)});
        case Type::MouseMove: return Json::array({"mouseMove", number(e.position.x), number(e.position.y)});
        case Type::FingerDown: return Json::array({"fingerDown", e.finger, number(e.position.x), number(e.position.y)});
        case Type::FingerMove: return Json::array({"fingerMove", e.finger, number(e.position.x), number(e.position.y)});
        case Type::FingerUp: return Json::array({"fingerUp", e.finger, number(e.position.x), number(e.position.y)});
        case Type::FingerCancel: return Json::array({"fingerCancel", e.finger});
        case Type::ReleaseAll: return Json::array({"releaseAll"});
        case Type::MouseMotion: return Json::array({"mouseMotion", number(e.position.x), number(e.position.y)});
        case Type::MouseCapture: return Json::array({"mouseCapture", e.value != 0.0f});
        case Type::PadButtonDown: return Json::array({"padDown", engine::PadButtonName(e.padButton)});
        case Type::PadButtonUp: return Json::array({"padUp", engine::PadButtonName(e.padButton)});
        // Uses the parser's own table, so an axis is written under the name it is read by. The
        // enum value is the index and must be below Count.
        case Type::PadAxisSet: return Json::array({"padAxis", kPadAxisNames[size_t(e.padAxis)], number(e.value)});
        case Type::PadAdded: return Json::array({"padAdded"});
        case Type::PadRemoved: return Json::array({"padRemoved"});
        case Type::Focus: return Json::array({e.value != 0.0f ? "focusLost" : "focusRegained"});
        case Type::Minimise: return Json::array({e.value != 0.0f ? "minimised" : "restored"});
        case Type::ScreenResized: return Json::array({"screenSize", int64_t(e.position.x), int64_t(e.position.y)});
    }
    // Reached only for a type outside the enum. Parser::Event refuses an empty list, so such an
    // event could not be read back.
    return Json::array();
}

}  // namespace app
