/*
 * Answers questions about live scene objects and recorded events for scenario conditions and
 * traces, with Json as the common form of every value. Check takes a condition to a verdict: an
 * event condition goes to CheckEvent, which counts matches in _events, while an object condition
 * goes through Read, which looks the object up with Find and picks out one value. The helpers at
 * the top then compare that value with the operand and word the failure message. CheckValueName
 * tests a value name against the type registry alone, so it needs no object. State uses the same
 * lookup to dump a whole object.
 */
#include "app/ScenarioProbe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"

namespace app {
namespace {

// Empty parts in the middle are kept, but a trailing separator adds none: "a..b" gives "a", "",
// "b", while "Canvas/" gives just "Canvas". An empty text gives an empty list.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// The x, y, z order matters: Read turns a ".y" suffix into an index into this array.
Json ToJson(const engine::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// A value as messages show it: numbers with six significant digits, so a
// float field's 0.15000000596 reads 0.15.
std::string Shown(const Json& v) {
    if (v.is_number_float()) {
        std::ostringstream out;
        out << v.get<double>();
        return out.str();
    }
    // Lists and objects recurse instead of using dump(), so that floats nested inside them are
    // shortened too.
    if (v.is_array()) {
        std::string text = "[";
        for (size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + Shown(v[i]);
        return text + "]";
    }
    if (v.is_object()) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, value] : v.items()) {
            text += (first ? "" : ", ") + Json(key).dump() + ": " + Shown(value);
            first = false;
        }
        return text + "}";
    }
    return v.dump();
}

// Numbers are equal within a relative 1e-5: fields are floats, scenario numbers doubles.
bool SameNumber(double a, double b) { return std::abs(a - b) <= 1e-5 * std::max({1.0, std::abs(a), std::abs(b)}); }

bool Same(const Json& a, const Json& b) {
    // Integers and floats are compared by value here, so 1 equals 1.0. The margin is never below
    // 1e-5, and it grows with the numbers: around 1000 it is 0.01.
    if (a.is_number() && b.is_number()) return SameNumber(a.get<double>(), b.get<double>());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b is enough to prove that both have the same
        // keys.
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.items())
            if (!b.contains(key) || !Same(value, b[key])) return false;
        return true;
    }
    return a == b;
}

// The difference of two numbers; of two angles in degrees, the short way round (345 is 15 from 0).
double Difference(double a, double b, bool angles) { return angles ? std::remainder(a - b, 360.0) : a - b; }

// The distance between two numbers or two equally long lists of numbers; negative when they cannot be compared.
double Distance(const Json& a, const Json& b, bool angles) {
    if (a.is_number() && b.is_number()) return std::abs(Difference(a.get<double>(), b.get<double>(), angles));
    // A real distance is never negative, so -1 can stand for "not comparable". Callers have to
    // test for it before comparing with an upper limit, which -1 would pass.
    if (!a.is_array() || !b.is_array() || a.size() != b.size()) return -1.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number() || !b[i].is_number()) return -1.0;
        // Angles wrap per axis before squaring: [345, 0, 0] against [0, 0, 0] gives -15, 0, 0 and
        // thus a distance of 15, not 345.
        const double d = Difference(a[i].get<double>(), b[i].get<double>(), angles);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// "AudioSource[1]" -> ("AudioSource", 1).
std::pair<std::string, size_t> TypeAndIndex(const std::string& part) {
    const size_t bracket = part.find('[');
    if (bracket == std::string::npos) return {part, 0};
    // std::stoul stops at the first character that is not a digit, so the closing bracket in "1]"
    // needs no trimming.
    return {part.substr(0, bracket), size_t(std::stoul(part.substr(bracket + 1)))};
}

}  // namespace

ScenarioProbe::ScenarioProbe(engine::Runtime& runtime, engine::SceneManager& scenes, const engine::TypeRegistry& types)
    : _runtime(runtime), _scenes(scenes), _types(types) {}

// The id wins over every other reading, even for a text with a slash. A text with a slash that is
// no id is settled by FindPath alone and never retried as a name.
engine::SceneObject* ScenarioProbe::Find(const std::string& ref) const {
    if (ref.empty()) return nullptr;
    if (engine::SceneObject* o = _scenes.FindById(ref)) return o;
    if (ref.find('/') != std::string::npos) return FindPath(ref);
    if (engine::SceneObject* o = _runtime.FindObject(ref, false)) return o;
    return _runtime.FindObject(ref, true);
}

engine::SceneObject* ScenarioProbe::FindPath(const std::string& path) const {
    const std::vector<std::string> names = Split(path, '/');
    if (names.empty()) return nullptr;
    // Scenes in the order ids are searched: the active one, then the start scene, then by build index.
    std::vector<int> handles = {_runtime.ActiveScene(), 0};
    for (int i = 0; i < _scenes.BuildCount(); ++i) handles.push_back(_scenes.GetSceneByIndex(i));
    // The active scene and scene 0 usually turn up again in the build list; this keeps each scene
    // from being searched twice.
    std::vector<int> seen;
    // Several siblings may share a name: every one of them is tried.
    auto descend = [&](auto&& self, engine::SceneObject& at, size_t depth) -> engine::SceneObject* {
        // Depth counts the names matched so far, so reaching the size means that this object is
        // the path's end. A null from a deeper call only ends that branch: for "A/B/C" with two
        // children "B", the second is tried when the first has no "C".
        if (depth == names.size()) return &at;
        for (engine::SceneObject* child : at.Children())
            if (!child->IsDestroyed() && child->Name() == names[depth])
                if (engine::SceneObject* found = self(self, *child, depth + 1)) return found;
        return nullptr;
    };
    for (int handle : handles) {
        if (handle < 0 || std::find(seen.begin(), seen.end(), handle) != seen.end()) continue;
        seen.push_back(handle);
        // The root has already matched the first name, so the descent starts at depth 1. A path
        // with one name, such as "Canvas/", returns the root itself.
        for (engine::SceneObject* root : _runtime.Roots(handle))
            if (root->Name() == names[0])
                if (engine::SceneObject* found = descend(descend, *root, 1)) return found;
    }
    return nullptr;
}

// Sets ok only once a value has been obtained; on the other paths problem says what was missing,
// in words that Check puts into its message.
ScenarioProbe::Reading ScenarioProbe::Read(const std::string& object, const std::string& value) const {
    Reading r;
    engine::SceneObject* o = Find(object);
    // Answered before the null test below, because a missing object is a valid answer here (false)
    // and a failure for every other value.
    if (value == "exists") {
        r.ok = true;
        r.value = o != nullptr;
        return r;
    }
    if (!o) {
        r.problem = "there is no object '" + object + "'";
        return r;
    }
    const std::vector<std::string> parts = Split(value, '.');
    const std::string& head = parts[0];
    const engine::SceneTransform& t = o->Transform();
    Json v;
    if (head == "active") {
        v = o->ActiveInHierarchy();
    } else if (head == "activeSelf") {
        v = o->ActiveSelf();
    } else if (head == "name") {
        v = o->Name();
    } else if (head == "layer") {
        v = o->Layer();
    } else if (head == "position") {
        v = ToJson(t.Position());
    } else if (head == "localPosition") {
        v = ToJson(t.LocalPosition());
    } else if (head == "rotation") {
        v = ToJson(t.EulerAngles());
    } else if (head == "localRotation") {
        v = ToJson(t.LocalEulerAngles());
    } else if (head == "scale") {
        v = ToJson(t.LocalScale());
    } else {
        if (parts.size() < 2) {
            r.problem = "'" + value + "' is not a value to read";
            return r;
        }
        const auto [type, index] = TypeAndIndex(head);
        const engine::Component* component = nullptr;
        size_t seen = 0;
        for (const auto& c : o->Components()) {
            if (c->IsDestroyed() || _types.NameOf(*c) != type) continue;
            // Counts live components of this type only. If the loop ends without a hit, seen holds
            // their total for the message: "AudioSource[1]" on an object with one AudioSource
            // reports "only 1 component(s)".
            if (seen++ == index) {
                component = c.get();
                break;
            }
        }
        if (!component) {
            r.problem = "'" + object + "' has " +
                        (seen ? "only " + std::to_string(seen) + " component(s) '" + type + "'"
                              : "no component '" + type + "'");
            return r;
        }
        const Json dump = _types.DumpState(*component);
        const Json& fields = dump["fields"];
        // The component's own fields come first, so a field called "enabled" hides the component's
        // enabled flag.
        if (fields.contains(parts[1])) {
            v = fields[parts[1]];
        } else if (parts[1] == "enabled") {
            v = dump["enabled"];
        } else {
            r.problem = "'" + type + "' has no field '" + parts[1] + "'";
            return r;
        }
        // Deeper parts walk into the field's value: members by name, list entries by index.
        for (size_t i = 2; i < parts.size(); ++i) {
            // A list index must be all digits before std::stoul sees it, since that throws on
            // other text. With a list of three entries, "2" reads the last one and "3" ends in the
            // problem below.
            const std::string& p = parts[i];
            if (v.is_object() && v.contains(p)) {
                v = Json(v[p]);
            } else if (v.is_array() && !p.empty() && p.find_first_not_of("0123456789") == std::string::npos &&
                       std::stoul(p) < v.size()) {
                v = Json(v[std::stoul(p)]);
            } else {
                r.problem = "'" + value + "' has no part '" + p + "' (the value there is " + Shown(v) + ")";
                return r;
            }
        }
        r.ok = true;
        r.value = std::move(v);
        return r;
    }
    // The suffix letter becomes an index: 'y' - 'x' is 1, so "position.y" takes the second entry
    // of [x, y, z].
    if (parts.size() == 2) v = Json(v[size_t(parts[1][0] - 'x')]);
    r.ok = true;
    r.value = std::move(v);
    return r;
}

// Parameters match by value: text exactly, numbers as == compares them
// (within a relative 1e-5), whatever width the event gave them.
ScenarioProbe::Verdict ScenarioProbe::CheckEvent(const Condition& c) const {
    // An event matches when each wanted parameter is present and equal; extra parameters are
    // ignored, and empty params match every event of that name.
    int64_t matching = 0;
    std::vector<std::string> others;  // same name, other parameters
    for (const Event& e : _events ? *_events : std::vector<Event>{}) {
        if (e.name != c.event) continue;
        bool match = true;
        for (const auto& [name, wanted] : c.params.items()) {
            const auto it = e.params.find(name);
            match = it != e.params.end() &&
                    (wanted.is_string() ? *it == wanted
                                        : it->is_number() && SameNumber(it->get<double>(), wanted.get<double>()));
            if (!match) break;
        }
        if (match) {
            ++matching;
        } else if (others.size() < 3) {
            others.push_back(e.params.dump());
        }
    }
    Verdict out;
    // A count must be met exactly, so a count of 0 asserts that no such event was recorded; that
    // also holds when no event list is set.
    out.holds = c.count ? matching == *c.count : matching >= 1;
    if (!out.holds) {
        out.message = c.Describe() + ": recorded " + std::to_string(matching) + " times";
        if (!others.empty()) {
            out.message += "; with other parameters:";
            for (const std::string& p : others) out.message += " " + p;
        }
    }
    return out;
}

ScenarioProbe::Verdict ScenarioProbe::Check(const Condition& c) const {
    if (!c.event.empty()) return CheckEvent(c);
    Verdict out;
    const Reading r = Read(c.object, c.value);
    // A failed read returns before any operator is applied, != included.
    if (!r.ok) {
        out.message = c.Describe() + ": " + r.problem;
        return out;
    }
    const Json& a = r.value;
    const Json& b = c.operand;
    // Rotations read as Euler degrees: -15 and 345 are the same angle.
    const bool angles = c.value.rfind("rotation", 0) == 0 || c.value.rfind("localRotation", 0) == 0;
    // Angles need the wrapped distance: -15 and 345 differ by -360, which wraps to 0. The test for
    // >= 0 keeps the -1 of incomparable values from counting as equal, so != holds for them.
    const bool same = angles ? Distance(a, b, true) >= 0.0 && Distance(a, b, true) <= 1e-4 : Same(a, b);
    std::string note;
    switch (c.op) {
        case CompareOp::Equal: out.holds = same; break;
        case CompareOp::NotEqual: out.holds = !same; break;
        case CompareOp::Less:
        case CompareOp::LessEqual:
        case CompareOp::Greater:
        case CompareOp::GreaterEqual: {
            // Ordering works on single numbers, without a margin and without wrapping angles: a
            // rotation.y of 345 is greater than 0, though == would place it 15 degrees away.
            if (!a.is_number()) {
                note = " (not a number)";
                break;
            }
            const double x = a.get<double>(), y = b.get<double>();
            out.holds = c.op == CompareOp::Less        ? x < y
                        : c.op == CompareOp::LessEqual ? x <= y
                        : c.op == CompareOp::Greater   ? x > y
                                                       : x >= y;
            break;
        }
        case CompareOp::Near: {
            const double d = Distance(a, b, angles);
            // Has to come before the tolerance test, which -1 would pass.
            if (d < 0.0) {
                note = " (cannot be compared with " + Shown(b) + ")";
                break;
            }
            // The limit itself still holds. Position [0, 0, 2.8] against [0, 0, 3] is 0.2 off and
            // passes within 0.3.
            out.holds = d <= c.tolerance;
            std::ostringstream off;
            off << " (off by " << d << ")";
            note = off.str();
            break;
        }
    }
    if (!out.holds) out.message = c.Describe() + ": " + c.value + " is " + Shown(a) + note;
    return out;
}

// Returns an empty string when the name is acceptable, otherwise the fault. Parts after the field
// are not checked, because what lies there depends on the live value.
std::string ScenarioProbe::CheckValueName(const std::string& value) const {
    const std::vector<std::string> parts = Split(value, '.');
    static const char* kObjectValues[] = {"exists",        "active",   "activeSelf",    "name", "layer", "position",
                                          "localPosition", "rotation", "localRotation", "scale"};
    for (const char* name : kObjectValues)
        if (parts[0] == name) return "";
    if (parts.size() < 2) return "'" + value + "' is not a value to read";
    // The index is dropped, as how many components of a type there are is known only for a
    // particular object.
    const std::string type = TypeAndIndex(parts[0]).first;
    const engine::TypeInfo* info = _types.Find(type);
    if (!info) return "'" + value + "': no component type '" + type + "' is registered";
    if (parts[1] == "enabled" || info->FindField(parts[1])) return "";
    std::string known;
    for (const engine::FieldInfo& f : info->fields) known += (known.empty() ? "" : ", ") + f.name;
    return "'" + value + "': '" + type + "' has no field '" + parts[1] + "' (fields: " +
           (known.empty() ? "none" : known) + "; or 'enabled')";
}

// An ordered object keeps the keys in the order they are added here. For a missing object the
// result ends after "found": false, so that key tells a reader whether the rest is present.
nlohmann::ordered_json ScenarioProbe::State(const std::string& ref) const {
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    s["object"] = ref;
    engine::SceneObject* o = Find(ref);
    s["found"] = o != nullptr;
    if (!o) return s;
    s["path"] = o->Path();
    s["active"] = o->ActiveInHierarchy();
    s["activeSelf"] = o->ActiveSelf();
    s["position"] = ToJson(o->Transform().Position());
    s["rotation"] = ToJson(o->Transform().EulerAngles());
    // Destroyed components, and those for which the registry has no type, are left out, so a
    // position in this list need not match the one in Components().
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& c : o->Components())
        if (!c->IsDestroyed() && _types.TypeOf(*c)) components.push_back(nlohmann::ordered_json(_types.DumpState(*c)));
    s["components"] = std::move(components);
    return s;
}

}  // namespace app
