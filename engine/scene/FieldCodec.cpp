/*
 * Converts the less simple scene field values to and from JSON: references, persistent event
 * calls, rotations, colours and layer masks, with the number and error helpers the codecs share.
 * Plain values are checked and stored at once. Event calls take two phases: names and argument
 * kinds are checked first, then a fix-up queued with Defer looks up the target objects.
 * RunDeferred must therefore run once the objects exist, while the fields being filled still sit
 * at the same addresses. Faults in the first phase reach the caller as FieldError; those in a
 * fix-up are caught by RunDeferred and returned as a location and reason.
 */
#include "engine/scene/FieldCodec.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

// Fix-ups behind the failing one are dropped unrun, and the earlier ones keep their effect, so
// after false the fields are only partly resolved. Exceptions other than FieldError pass through
// and leave the queue as it is.
bool FieldReadContext::RunDeferred(FieldLocation& where, std::string& reason) {
    // Fix-ups may queue more (none do today); walk by index.
    for (size_t i = 0; i < _fixups.size(); ++i) {
        try {
            // Moved out before the call because a fix-up that queues another can make the vector
            // reallocate, which would destroy the function while it runs.
            auto fixup = std::move(_fixups[i].second);
            fixup();
        } catch (const FieldError& e) {
            where = _fixups[i].first;
            reason = e.what();
            _fixups.clear();
            return false;
        }
    }
    _fixups.clear();
    return true;
}

// A missing resolver is treated like an unknown id: both end in the dangling reference error.
SceneObject& FieldReadContext::ResolveObject(const std::string& id) const {
    SceneObject* o = _resolve ? _resolve(id) : nullptr;
    if (!o) throw FieldError("dangling reference: no object has the id '" + id + "'");
    return *o;
}

namespace detail {

// Names the JSON kind for "got ..." messages. The float test has to come first, since is_number()
// is true for floats too.
std::string JsonKind(const Json& json) {
    if (json.is_number_float()) return "a number with a fraction";
    if (json.is_number()) return "a number";
    if (json.is_string()) return "a string";
    if (json.is_boolean()) return "a boolean";
    if (json.is_array()) return "an array";
    if (json.is_object()) return "an object";
    if (json.is_null()) return "null";
    return json.type_name();
}

void ThrowExpected(const char* expected, const Json& got) {
    throw FieldError(std::string("expected ") + expected + ", got " + JsonKind(got));
}

// Accepts integers in any JSON number form as long as the value is whole: 3 and 3.0 both give 3,
// while 3.5 is refused. The bounds lo and hi are inclusive and are checked last, on the 64-bit
// value, so callers can narrow the result without losing bits.
int64_t ReadInteger(const Json& json, int64_t lo, int64_t hi) {
    int64_t v = 0;
    // Tested before is_number_integer(), which is also true for unsigned values; reading a value
    // above INT64_MAX as int64_t would wrap to a negative number.
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        if (u > uint64_t(INT64_MAX)) throw FieldError("integer " + json.dump() + " is out of range");
        v = int64_t(u);
    } else if (json.is_number_integer()) {
        v = json.get<int64_t>();
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        // The limits lie just inside the int64_t range (about 9.223e18), so the cast below is
        // always defined. NaN and infinity are refused here as well.
        if (!std::isfinite(d) || std::floor(d) != d || d < -9.2e18 || d > 9.2e18)
            ThrowExpected("an integer", json);
        v = int64_t(d);
    } else {
        ThrowExpected("an integer", json);
    }
    if (v < lo || v > hi) throw FieldError("integer " + std::to_string(v) + " is out of range");
    return v;
}

float ReadNumber(const Json& json) {
    if (!json.is_number()) ThrowExpected("a number", json);
    return json.get<float>();
}

// The length must match exactly, and is checked before anything is written. A wrong element
// further on throws with the earlier ones already stored in out.
void ReadFloats(const Json& json, float* out, size_t count, const char* expected) {
    if (!json.is_array() || json.size() != count) ThrowExpected(expected, json);
    for (size_t i = 0; i < count; ++i) {
        if (!json[i].is_number()) ThrowExpected(expected, json);
        out[i] = json[i].get<float>();
    }
}

// Checks only the shape and the component type name; whether the object exists is left to the
// fix-up. Members may come in any order, and those left out keep the defaults in `out`, so a
// missing "index" means the first match.
bool ParseReference(const Json& json, const TypeRegistry& registry, ReferenceTarget& out) {
    if (json.is_null()) return false;
    if (!json.is_object() || !json.contains("ref"))
        ThrowExpected("a reference {\"ref\": \"objectId\"} or null", json);
    for (const auto& [key, value] : json.items()) {
        if (key == "ref") {
            if (!value.is_string()) ThrowExpected("an object id string in \"ref\"", value);
            out.id = value.get<std::string>();
        } else if (key == "component") {
            if (!value.is_string()) ThrowExpected("a component type name in \"component\"", value);
            out.componentName = value.get<std::string>();
            out.component = registry.Find(out.componentName);
            if (!out.component) throw FieldError("unknown component type '" + out.componentName + "'");
        } else if (key == "index") {
            out.index = int(ReadInteger(value, 0, INT32_MAX));
        } else {
            throw FieldError("unknown member '" + key + "' in a reference");
        }
    }
    return true;
}

// Needs target.component to be set. Destroyed components do not count towards the index, matching
// how WriteReference counts. With index 1 and two live matches, the first compares 0 with 1 and is
// passed over, the second compares 1 with 1 and is returned.
Component& FindComponent(SceneObject& object, const ReferenceTarget& target) {
    int seen = 0;
    for (const auto& c : object.Components()) {
        if (c->IsDestroyed() || !target.component->isInstance(*c)) continue;
        if (seen++ == target.index) return *c;
    }
    throw FieldError("object '" + target.id + "' has no component '" + target.componentName + "'" +
                     (target.index > 0 ? " number " + std::to_string(target.index) : std::string()));
}

Json WriteReference(const SceneObject& object, const Component* component, FieldWriteContext& context) {
    Json out = Json::object();
    out["ref"] = context.ObjectRef(object);
    if (component) {
        const TypeInfo* type = context.Registry().TypeOf(*component);
        if (type) {
            out["component"] = type->name;
            // Counts the live components of the same type ahead of this one, which is the number
            // FindComponent counts back to. Zero is left out of the JSON because it is the
            // reader's default.
            int index = 0;
            for (const auto& c : object.Components()) {
                if (c.get() == component) break;
                if (!c->IsDestroyed() && type->isInstance(*c)) ++index;
            }
            if (index > 0) out["index"] = index;
        }
    }
    return out;
}

namespace {

// The JSON argument of a call, converted to what the method takes.
CallArgument ReadCallArgument(const Json& arg, const MethodInfo& method) {
    auto mismatch = [&]() -> FieldError {
        return FieldError("method '" + method.name + "' takes " + CallArgumentKindName(method.argument) + ", got " +
                          JsonKind(arg));
    };
    switch (method.argument) {
        case CallArgumentKind::None: throw FieldError("method '" + method.name + "' takes no argument");
        case CallArgumentKind::Bool:
            if (!arg.is_boolean()) throw mismatch();
            return arg.get<bool>();
        case CallArgumentKind::Int:
            if (!arg.is_number()) throw mismatch();
            return int(ReadInteger(arg, INT32_MIN, INT32_MAX));
        case CallArgumentKind::Float:
            if (!arg.is_number()) throw mismatch();
            return arg.get<float>();
        case CallArgumentKind::String:
            if (!arg.is_string()) throw mismatch();
            return arg.get<std::string>();
    }
    throw mismatch();
}

// Kinds that may stand in for each other when an event passes its own value to a method.
bool IsNumberKind(CallArgumentKind k) {
    return k == CallArgumentKind::Bool || k == CallArgumentKind::Int || k == CallArgumentKind::Float;
}

}  // namespace

// The whole array is checked before `out` is touched, so a bad call leaves the old list in place.
// After that the list is emptied, and it stays empty until the fix-up has resolved every target.
void ReadPersistentCalls(PersistentCallList& out, CallArgumentKind eventValue, const Json& json,
                         FieldReadContext& context) {
    if (!json.is_array()) ThrowExpected("an array of calls [{\"target\", \"component\", \"method\"}]", json);
    // A checked call waiting for its target. The type and method pointers come from the registry
    // and are used again in the fix-up, so they must stay valid until then.
    struct Pending {
        std::string target;
        const TypeInfo* type;
        const MethodInfo* method;
        CallArgument argument;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < json.size(); ++i) {
        const Json& call = json[i];
        const std::string where = "call " + std::to_string(i) + ": ";
        try {
            if (!call.is_object()) ThrowExpected("a call object", call);
            for (const auto& [key, value] : call.items())
                if (key != "target" && key != "component" && key != "method" && key != "arg")
                    throw FieldError("unknown member '" + key + "'");
            auto text = [&](const char* key) {
                if (!call.contains(key)) throw FieldError(std::string("missing \"") + key + "\"");
                const Json& v = call[key];
                if (!v.is_string()) ThrowExpected("a string", v);
                return v.get<std::string>();
            };
            Pending p;
            if (call.contains("target") && call["target"].is_null()) continue;  // a call with no target does nothing
            p.target = text("target");
            const std::string component = text("component");
            const std::string method = text("method");
            p.type = context.Registry().Find(component);
            if (!p.type) throw FieldError("unknown component type '" + component + "'");
            p.method = p.type->FindMethod(method);
            if (!p.method) throw FieldError("component '" + component + "' has no method '" + method + "'");
            // A fixed "arg" wins over the event's value, whose kind is then not looked at. A null
            // "arg" counts as absent.
            if (call.contains("arg") && !call["arg"].is_null()) {
                p.argument = ReadCallArgument(call["arg"], *p.method);
            } else if (p.method->argument != CallArgumentKind::None) {
                // Without "arg" the method receives what the event passes, so the kinds must be
                // equal or both numeric: an int event can drive a float method, but not a string
                // one. A method that takes nothing fits every event.
                const bool compatible =
                    eventValue == p.method->argument ||
                    (IsNumberKind(eventValue) && IsNumberKind(p.method->argument));
                if (eventValue == CallArgumentKind::None)
                    throw FieldError("method '" + method + "' needs an argument (\"arg\")");
                if (!compatible)
                    throw FieldError("method '" + method + "' takes " + CallArgumentKindName(p.method->argument) +
                                     " but the event passes " + CallArgumentKindName(eventValue));
            }
            pending.push_back(std::move(p));
        } catch (const FieldError& e) {
            throw FieldError(where + e.what());
        }
    }
    out.ClearPersistentCalls();
    PersistentCallList* slot = &out;
    // Captures the list and the context by address, so both must outlive the queue and the list
    // must not move before RunDeferred.
    context.Defer([slot, pending = std::move(pending), &context] {
        std::vector<PersistentCall> calls;
        for (size_t i = 0; i < pending.size(); ++i) {
            const Pending& p = pending[i];
            try {
                SceneObject& object = context.ResolveObject(p.target);
                Component* target = nullptr;
                // Takes the first live component of the type; unlike a reference, a call has no
                // index to choose a later one.
                for (const auto& c : object.Components()) {
                    if (!c->IsDestroyed() && p.type->isInstance(*c)) {
                        target = c.get();
                        break;
                    }
                }
                if (!target) throw FieldError("object '" + p.target + "' has no component '" + p.type->name + "'");
                PersistentCall call;
                call.target = target;
                call.component = p.type->name;
                call.method = p.method->name;
                call.argument = p.argument;
                call.invoke = p.method->call;
                calls.push_back(std::move(call));
            } catch (const FieldError& e) {
                throw FieldError("call " + std::to_string(i) + ": " + e.what());
            }
        }
        // Reached only when each target was found, so a failed fix-up installs none of the calls.
        slot->SetPersistentCalls(std::move(calls));
    });
}

Json WritePersistentCalls(const PersistentCallList& calls, FieldWriteContext& context) {
    Json out = Json::array();
    for (const PersistentCall& call : calls.PersistentCalls()) {
        Json c = Json::object();
        // A call whose target is gone is still written, with its names and a null target;
        // ReadPersistentCalls skips such an entry when it reads it back.
        Component* target = call.target.Get();
        if (target) {
            c["target"] = context.ObjectRef(target->Owner());
        } else {
            c["target"] = nullptr;
        }
        c["component"] = call.component;
        c["method"] = call.method;
        std::visit(
            [&](const auto& v) {
                // An empty argument writes no "arg", which on reading means that the event's own
                // value is passed.
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) c["arg"] = v;
            },
            call.argument);
        out.push_back(std::move(c));
    }
    return out;
}

void ReportArgumentMismatch(const Component& component, const std::string& method) {
    Log::Error("Cannot call '" + method + "' on '" + component.Owner().Path() +
               "': the argument does not fit the method's parameter");
}

}  // namespace detail

// --- maths ------------------------------------------------------------------------

void FieldCodec<Quat>::Read(Quat& out, const Json& j, FieldReadContext&) {
    // Four numbers are a quaternion and are normalised; any other length falls through to the
    // Euler path, which reports the fault.
    if (j.is_array() && j.size() == 4) {
        float q[4];
        detail::ReadFloats(j, q, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        // The JSON order is x, y, z, w, but the constructor takes w first.
        out = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
        return;
    }
    Vec3 e;
    detail::ReadFloats(j, &e.x, 3, "Euler degrees [x, y, z]");
    out = math::FromEuler(e);
}

// Writes Euler degrees even if the value was read from four numbers.
Json FieldCodec<Quat>::Write(const Quat& v, FieldWriteContext&) {
    const Vec3 e = math::ToEuler(v);
    return Json::array({e.x, e.y, e.z});
}

void FieldCodec<Color>::Read(Color& out, const Json& j, FieldReadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Checking length and digits first means stoi below always gets two hex digits and cannot
        // throw.
        const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shape) throw FieldError("colour '" + s + "' is not \"#rrggbb\" or \"#rrggbbaa\"");
        // Maps 00..ff to 0..1. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with
        // alpha 1 because there are no digits for it.
        auto channel = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        out = Color{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) detail::ThrowExpected("a colour [r, g, b, a] or \"#rrggbb\"", j);
    // Alpha starts at 1, so [r, g, b] gives an opaque colour. Array values are stored as given,
    // without clamping to 0..1.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    detail::ReadFloats(j, c, j.size(), "a colour [r, g, b, a] or \"#rrggbb\"");
    out = Color{c[0], c[1], c[2], c[3]};
}

void FieldCodec<LayerMask>::Read(LayerMask& out, const Json& j, FieldReadContext& context) {
    if (j.is_number()) {
        out.value = uint32_t(detail::ReadInteger(j, 0, UINT32_MAX));
        return;
    }
    if (!j.is_array()) detail::ThrowExpected("a layer mask (a number, or an array of layers)", j);
    // Starts from no layers, so an empty array gives an empty mask.
    out.value = 0;
    for (const Json& e : j) {
        int layer = -1;
        if (e.is_string()) {
            layer = context.Registry().LayerByName(e.get<std::string>());
            if (layer < 0) throw FieldError("unknown layer name '" + e.get<std::string>() + "'");
        } else if (e.is_number()) {
            layer = int(detail::ReadInteger(e, 0, 31));
        } else {
            detail::ThrowExpected("a layer number or name", e);
        }
        // Layers 0 and 3 give 1 | 8 = 9. Naming a layer twice changes nothing.
        out.value |= 1u << layer;
    }
}

}  // namespace engine
