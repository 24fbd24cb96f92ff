// FieldCodec<T>: how a designer-set field of type T is read from scene JSON
// and written back out (state dumps, copies). Specialise it to add a type:
//
//   template <> struct FieldCodec<MyType> {
//       static void Read(MyType& out, const Json& json, FieldReadContext& context);
//       static Json Write(const MyType& value, FieldWriteContext& context);
//   };
//
// Read throws FieldError with a short reason ("expected a number, got
// string"); the loader adds the file, object path and field.
//
// Built-in field types and their JSON:
//   bool                         true / false
//   int, int64_t, uint32_t       an integer (a number with no fraction)
//   float, double                a number
//   std::string                  a string (also term, sound clip and template names)
//   enums (registered)           a member name "MainDoorKey", or any number
//   Vec2, Vec3                   [x, y] / [x, y, z]
//   Quat                         Euler degrees [x, y, z] (or [x, y, z, w])
//   Color                        [r, g, b], [r, g, b, a] (0..1), "#rrggbb" or "#rrggbbaa"
//   LayerMask                    a number (the bits), or [layer number or name, ...]
//   SceneObject*, SceneTransform*, T* and Ref<T> of those
//                                null, {"ref": "objectId"} or, for a component
//                                or interface T, {"ref": "objectId", "component":
//                                "Door", "index": 0}: the index-th component of
//                                that registered type; without "component",
//                                the first component on the object that is a T
//   std::vector<X>               [X, ...]
//   SceneEvent, SceneEventOf<T>  [{"target": "objectId", "component": "LevelLogic",
//                                  "method": "ShowWin", "arg": 1}, ...] ("arg" optional)
// References are resolved once every object of the load exists, so they may
// point forwards, backwards or across the hierarchy.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/math/Math.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneEvent.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// A field value that cannot be read; what() is the reason.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& reason) : std::runtime_error(reason) {}
};

// Where a field is, for messages: object path, component type, field name.
struct FieldLocation {
    std::string object;
    std::string component;
    std::string field;
};

// State of one read pass (a scene load, a template instantiation, a copy).
class FieldReadContext {
public:
    // `resolve` maps a reference id to an object, null when nothing has that id.
    FieldReadContext(const TypeRegistry& registry, std::function<SceneObject*(const std::string&)> resolve)
        : _registry(registry), _resolve(std::move(resolve)) {}

    const TypeRegistry& Registry() const { return _registry; }

    // The field being read; set by the loader before each field.
    FieldLocation location;

    // Queues work that needs every object to exist (reference resolution).
    void Defer(std::function<void()> fixup) { _fixups.push_back({location, std::move(fixup)}); }
    // Runs the queued work in order. On the first FieldError stops, fills
    // `where`/`reason` and returns false.
    bool RunDeferred(FieldLocation& where, std::string& reason);

    // The object with this id; throws FieldError for a dangling reference.
    SceneObject& ResolveObject(const std::string& id) const;

private:
    const TypeRegistry& _registry;
    std::function<SceneObject*(const std::string&)> _resolve;
    std::vector<std::pair<FieldLocation, std::function<void()>>> _fixups;
};

// State of one write pass: how references are written.
class FieldWriteContext {
public:
    // `objectRef` gives the id written for a referenced object.
    FieldWriteContext(const TypeRegistry& registry, std::function<std::string(const SceneObject&)> objectRef)
        : _registry(registry), _objectRef(std::move(objectRef)) {}
    const TypeRegistry& Registry() const { return _registry; }
    std::string ObjectRef(const SceneObject& object) const { return _objectRef(object); }

private:
    const TypeRegistry& _registry;
    std::function<std::string(const SceneObject&)> _objectRef;
};


namespace detail {
std::string JsonKind(const Json& json);
[[noreturn]] void ThrowExpected(const char* expected, const Json& got);
int64_t ReadInteger(const Json& json, int64_t lo, int64_t hi);
float ReadNumber(const Json& json);
void ReadFloats(const Json& json, float* out, size_t count, const char* expected);

// A parsed {"ref": ..., "component": ..., "index": ...}.
struct ReferenceTarget {
    std::string id;
    const TypeInfo* component = nullptr;  // named component type, if any
    std::string componentName;
    int index = 0;
};
// False for null (no reference); throws FieldError for a bad shape or an
// unknown component type.
bool ParseReference(const Json& json, const TypeRegistry& registry, ReferenceTarget& out);
// The index-th component of `type` on `object`; throws FieldError when missing.
Component& FindComponent(SceneObject& object, const ReferenceTarget& target);
Json WriteReference(const SceneObject& object, const Component* component, FieldWriteContext& context);

template <typename T> T* ResolveReference(const ReferenceTarget& target, FieldReadContext& context) {
    SceneObject& object = context.ResolveObject(target.id);
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &object;
    } else if constexpr (std::is_same_v<T, SceneTransform>) {
        return &object.Transform();
    } else {
        static_assert(std::is_polymorphic_v<T>, "a referenced component or interface type must be polymorphic");
        if (target.component) {
            Component& c = FindComponent(object, target);
            if (T* t = dynamic_cast<T*>(&c)) return t;
            throw FieldError("component '" + target.componentName + "' on '" + target.id + "' is not a " +
                             context.Registry().DisplayName(typeid(T)));
        }
        int seen = 0;
        for (const auto& c : object.Components()) {
            if (c->IsDestroyed()) continue;
            if (T* t = dynamic_cast<T*>(c.get())) {
                if (seen++ == target.index) return t;
            }
        }
        throw FieldError("object '" + target.id + "' has no " + context.Registry().DisplayName(typeid(T)) +
                         " component");
    }
}

template <typename T> Json WriteReferenceOf(const T* target, FieldWriteContext& context) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
        return WriteReference(*target, nullptr, context);
    } else if constexpr (std::is_same_v<T, SceneTransform>) {
        return WriteReference(target->Owner(), nullptr, context);
    } else {
        const Component* c = dynamic_cast<const Component*>(target);
        if (!c) return nullptr;
        return WriteReference(c->Owner(), c, context);
    }
}

template <typename E> struct EventValueKind { static constexpr CallArgumentKind value = CallArgumentKind::None; };
template <> struct EventValueKind<SceneEventOf<bool>> { static constexpr CallArgumentKind value = CallArgumentKind::Bool; };
template <> struct EventValueKind<SceneEventOf<int>> { static constexpr CallArgumentKind value = CallArgumentKind::Int; };
template <> struct EventValueKind<SceneEventOf<float>> { static constexpr CallArgumentKind value = CallArgumentKind::Float; };
template <> struct EventValueKind<SceneEventOf<std::string>> {
    static constexpr CallArgumentKind value = CallArgumentKind::String;
};
void ReadPersistentCalls(PersistentCallList& out, CallArgumentKind eventValue, const Json& json,
                         FieldReadContext& context);
Json WritePersistentCalls(const PersistentCallList& calls, FieldWriteContext& context);
}  // namespace detail

// --- scalars -------------------------------------------------------------------

template <> struct FieldCodec<bool> {
    static void Read(bool& out, const Json& j, FieldReadContext&) {
        if (!j.is_boolean()) detail::ThrowExpected("true or false", j);
        out = j.get<bool>();
    }
    static Json Write(const bool& v, FieldWriteContext&) { return v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& out, const Json& j, FieldReadContext&) {
        out = T(detail::ReadInteger(j, int64_t(std::numeric_limits<T>::min()),
                                    std::numeric_limits<T>::max() > uint64_t(INT64_MAX)
                                        ? INT64_MAX
                                        : int64_t(std::numeric_limits<T>::max())));
    }
    static Json Write(const T& v, FieldWriteContext&) { return v; }
};

template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(T& out, const Json& j, FieldReadContext&) {
        if (!j.is_number()) detail::ThrowExpected("a number", j);
        out = j.get<T>();
    }
    static Json Write(const T& v, FieldWriteContext&) { return v; }
};

template <> struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& j, FieldReadContext&) {
        if (!j.is_string()) detail::ThrowExpected("a string", j);
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v, FieldWriteContext&) { return v; }
};

template <typename E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const Json& j, FieldReadContext& context) {
        const TypeRegistry& r = context.Registry();
        if (!r.HasEnum(typeid(E))) throw FieldError("enum type " + r.DisplayName(typeid(E)) + " is not registered");
        if (j.is_string()) {
            int64_t v = 0;
            if (!r.EnumValue(typeid(E), j.get<std::string>(), v))
                throw FieldError("'" + j.get<std::string>() + "' is not a member of the enum (members: " +
                                 r.EnumMembers(typeid(E)) + ")");
            out = E(v);
        } else if (j.is_number()) {
            out = E(detail::ReadInteger(j, INT32_MIN, INT32_MAX));
        } else {
            detail::ThrowExpected("an enum member name or number", j);
        }
    }
    static Json Write(const E& v, FieldWriteContext& context) {
        const int64_t n = int64_t(v);
        std::string name = context.Registry().EnumName(typeid(E), n);
        if (name.empty()) return n;
        return name;
    }
};

// --- maths ----------------------------------------------------------------------

template <> struct FieldCodec<Vec2> {
    static void Read(Vec2& out, const Json& j, FieldReadContext&) { detail::ReadFloats(j, &out.x, 2, "[x, y]"); }
    static Json Write(const Vec2& v, FieldWriteContext&) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vec3> {
    static void Read(Vec3& out, const Json& j, FieldReadContext&) { detail::ReadFloats(j, &out.x, 3, "[x, y, z]"); }
    static Json Write(const Vec3& v, FieldWriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Quat> {
    static void Read(Quat& out, const Json& j, FieldReadContext&);
    static Json Write(const Quat& v, FieldWriteContext&);
};
template <> struct FieldCodec<Color> {
    static void Read(Color& out, const Json& j, FieldReadContext&);
    static Json Write(const Color& v, FieldWriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <> struct FieldCodec<LayerMask> {
    static void Read(LayerMask& out, const Json& j, FieldReadContext& context);
    static Json Write(const LayerMask& v, FieldWriteContext&) { return v.value; }
};

// --- references -----------------------------------------------------------------

template <typename T>
struct FieldCodec<T*, std::enable_if_t<std::is_same_v<T, SceneObject> || std::is_same_v<T, SceneTransform> ||
                                       std::is_polymorphic_v<T>>> {
    static void Read(T*& out, const Json& j, FieldReadContext& context) {
        out = nullptr;
        detail::ReferenceTarget target;
        if (!detail::ParseReference(j, context.Registry(), target)) return;
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, SceneTransform>) {
            if (target.component) throw FieldError("a reference to an object or transform names no component");
        }
        T** slot = &out;
        context.Defer([slot, target, &context] { *slot = detail::ResolveReference<T>(target, context); });
    }
    static Json Write(T* const& v, FieldWriteContext& context) { return detail::WriteReferenceOf<T>(v, context); }
};

template <typename T> struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Json& j, FieldReadContext& context) {
        out.Reset();
        detail::ReferenceTarget target;
        if (!detail::ParseReference(j, context.Registry(), target)) return;
        Ref<T>* slot = &out;
        context.Defer([slot, target, &context] { slot->Reset(detail::ResolveReference<T>(target, context)); });
    }
    static Json Write(const Ref<T>& v, FieldWriteContext& context) {
        return detail::WriteReferenceOf<T>(v.Get(), context);
    }
};

// --- arrays ---------------------------------------------------------------------

template <typename X> struct FieldCodec<std::vector<X>> {
    static void Read(std::vector<X>& out, const Json& j, FieldReadContext& context) {
        if (!j.is_array()) detail::ThrowExpected("an array", j);
        out.clear();
        out.resize(j.size());  // sized once: deferred references keep pointing at their element
        const std::string field = context.location.field;
        for (size_t i = 0; i < j.size(); ++i) {
            context.location.field = field + "[" + std::to_string(i) + "]";  // for faults found later
            try {
                if constexpr (std::is_same_v<X, bool>) {
                    bool b = false;
                    FieldCodec<bool>::Read(b, j[i], context);
                    out[i] = b;
                } else {
                    FieldCodec<X>::Read(out[i], j[i], context);
                }
            } catch (const FieldError& e) {
                context.location.field = field;
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        context.location.field = field;
    }
    static Json Write(const std::vector<X>& v, FieldWriteContext& context) {
        Json a = Json::array();
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<X, bool>) {
                const bool b = v[i];
                a.push_back(FieldCodec<bool>::Write(b, context));
            } else {
                a.push_back(FieldCodec<X>::Write(v[i], context));
            }
        }
        return a;
    }
};

// --- scene events ---------------------------------------------------------------

template <typename E> struct FieldCodec<E, std::enable_if_t<std::is_base_of_v<PersistentCallList, E>>> {
    static void Read(E& out, const Json& j, FieldReadContext& context) {
        detail::ReadPersistentCalls(out, detail::EventValueKind<E>::value, j, context);
    }
    static Json Write(const E& v, FieldWriteContext& context) { return detail::WritePersistentCalls(v, context); }
};

}  // namespace engine
