// TypeRegistry: what scenes, templates, persistent calls, animation events and
// state dumps know about component types.
//
// The application owns one registry and registers every engine and game type
// in it explicitly at start-up (there is no static registration):
//
//   TypeRegistry types;
//   types.Enum<ItemID>({{"Empty", 0}, {"MainDoorKey", 21}});
//   types.Register<Door>("Door");
//
// Register<T>(name) calls T's static `Reflect(TypeBuilder<T>&)`, which names
// the designer-set fields and the methods a scene may call (see TypeBuilder.h):
//
//   static void Reflect(TypeBuilder<Door>& t) {
//       t.Field("_itemID", &Door::_itemID);
//       t.Method("Unlock", &Door::Unlock);
//   }
//
// A field's type must have a FieldCodec (FieldCodec.h lists the built-in
// ones: numbers, strings, enums, vectors, colours, layer masks, references,
// arrays, scene events). Enums must be registered before a scene uses them.
// Registering the same name or the same C++ type twice is an error (logged;
// the first registration stays).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/scene/PersistentCall.h"

namespace engine {

using Json = nlohmann::json;

class SceneObject;
class FieldReadContext;
class FieldWriteContext;
template <typename T> class TypeBuilder;
template <typename T, typename Enable = void> struct FieldCodec;  // FieldCodec.h

// What a registered method takes.
enum class CallArgumentKind { None, Bool, Int, Float, String };
const char* CallArgumentKindName(CallArgumentKind kind);

// One designer-set field: read from scene JSON into a component, written back
// out for dumps and copies.
struct FieldInfo {
    std::string name;
    // Null for a run-time field.
    std::function<void(Component&, const Json&, FieldReadContext&)> read;
    std::function<Json(const Component&, FieldWriteContext&)> write;
    // Run-time state (TypeBuilder::RunTime): in DumpState, so traces and
    // scenario conditions read it, but never read from a scene (one that
    // sets it fails to load) nor carried into a copy.
    bool runtime = false;
};

// One method callable by name.
struct MethodInfo {
    std::string name;
    CallArgumentKind argument = CallArgumentKind::None;
    // Converts the argument to the parameter type (bool/int/float convert into
    // each other; none gives the parameter's default value). A string given to
    // a number parameter or the reverse is refused: logged, not called.
    std::function<void(Component&, const CallArgument&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    // True when the component is a T (or derives from it).
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;  // base fields first
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers a default-constructible component type T under `name`; T
    // must have `static void Reflect(TypeBuilder<T>&)`.
    template <typename T> void Register(const std::string& name);

    // Registers an enum's members (name -> number). Scene JSON gives a member
    // name or any number; dumps give the name when the number has one.
    template <typename E> void Enum(std::vector<std::pair<std::string, int64_t>> members) {
        static_assert(std::is_enum_v<E>);
        AddEnum(std::type_index(typeid(E)), std::move(members));
    }

    // Names a layer for layer masks in scene files ("Player" -> 8).
    void SetLayerName(int layer, const std::string& name);
    // The layer called `name`, or -1.
    int LayerByName(std::string_view name) const;

    // --- look-ups --------------------------------------------------------------
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The registered type of a component: its exact C++ type, else the first
    // registered type it derives from; null if none.
    const TypeInfo* TypeOf(const Component& component) const;
    // The registered name of a component's type ("" if unregistered).
    std::string NameOf(const Component& component) const;
    // A display name for a C++ type in messages: its registered name, else the compiler's.
    std::string DisplayName(std::type_index type) const;

    // A new, unattached component of the registered type, or null if unknown.
    std::unique_ptr<Component> Create(std::string_view name) const;

    // Member of an enum by name; false when the enum or the name is unknown.
    bool EnumValue(std::type_index type, std::string_view name, int64_t& out) const;
    // Member name of a number ("" if none).
    std::string EnumName(std::type_index type, int64_t value) const;
    bool HasEnum(std::type_index type) const { return _enums.count(type) != 0; }
    // "Empty, MainDoorKey, ..." for messages.
    std::string EnumMembers(std::type_index type) const;

    // --- calls by name ----------------------------------------------------------
    // Calls `method` on one component. Returns false when its type is
    // unregistered or has no such method.
    bool Invoke(Component& component, std::string_view method, const CallArgument& argument = {}) const;
    // Calls `method` on every component of `object` that has it (animation
    // events); returns how many were called.
    int InvokeOnObject(SceneObject& object, std::string_view method, const CallArgument& argument = {}) const;

    // --- state ------------------------------------------------------------------
    // Every registered field of a component as JSON ({"type": ..., "enabled":
    // ..., "fields": {...}}); references are written as object paths.
    Json DumpState(const Component& component) const;
    // The fields a component of a registered type holds when a scene sets
    // none (a dump of a fresh one); null for an unknown type.
    Json DefaultState(std::string_view name) const;
    // An object with its registered components and its children.
    Json DumpState(const SceneObject& object) const;

private:
    template <typename T> friend class TypeBuilder;
    void AddType(std::unique_ptr<TypeInfo> info);
    void AddEnum(std::type_index type, std::vector<std::pair<std::string, int64_t>> members);

    struct EnumTable {
        std::vector<std::pair<std::string, int64_t>> members;
    };
    std::vector<std::unique_ptr<TypeInfo>> _types;  // registration order
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    std::unordered_map<std::type_index, EnumTable> _enums;
    std::map<std::string, int, std::less<>> _layers;
};

}  // namespace engine

#include "engine/scene/TypeBuilder.h"
