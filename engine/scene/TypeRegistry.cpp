/*
 * Keeps descriptions of component types and uses them to create components, call their methods and
 * dump their state by name. AddType files each description in an owning list and two indexes;
 * Create, Invoke and DumpState look one up through Find or TypeOf and run the callbacks stored in
 * it. The enum and layer tables stand apart and translate between names and numbers. Types have to
 * be registered before they are used: an unknown one gives null or false, or is left out of an
 * object's dump.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

const char* CallArgumentKindName(CallArgumentKind kind) {
    switch (kind) {
        case CallArgumentKind::None: return "nothing";
        case CallArgumentKind::Bool: return "a bool";
        case CallArgumentKind::Int: return "an int";
        case CallArgumentKind::Float: return "a float";
        case CallArgumentKind::String: return "a string";
    }
    return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const MethodInfo& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

void TypeRegistry::AddType(std::unique_ptr<TypeInfo> info) {
    // Both duplicate checks run before any container changes, so a refused type leaves the
    // registry as it was and is freed on return.
    if (_byName.count(info->name)) {
        Log::Error("TypeRegistry: a type named '" + info->name + "' is already registered");
        return;
    }
    if (_byType.count(info->type)) {
        Log::Error("TypeRegistry: the C++ type of '" + info->name + "' is already registered as '" +
                   _byType[info->type]->name + "'");
        return;
    }
    // The indexes point at the heap object, not at the list slot, so they stay valid when _types
    // grows and moves its unique_ptrs.
    TypeInfo* raw = info.get();
    _types.push_back(std::move(info));
    _byName[raw->name] = raw;
    _byType[raw->type] = raw;
}

void TypeRegistry::AddEnum(std::type_index type, std::vector<std::pair<std::string, int64_t>> members) {
    // A second call for the same enum replaces the whole member list; nothing is merged.
    _enums[type].members = std::move(members);
}

void TypeRegistry::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) {
        Log::Error("TypeRegistry: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    _layers[name] = layer;
}

int TypeRegistry::LayerByName(std::string_view name) const {
    auto it = _layers.find(name);
    return it == _layers.end() ? -1 : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    // This map's hash takes only std::string, so the view is copied; _layers compares with
    // std::less<> and needs no copy.
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& component) const {
    if (const TypeInfo* exact = Find(std::type_index(typeid(component)))) return exact;
    // The fallback takes the first match in registration order, not the closest base. With A
    // registered before its subclass B, an unregistered subclass of B is described as A.
    for (const auto& t : _types)
        if (t->isInstance(component)) return t.get();
    return nullptr;
}

std::string TypeRegistry::NameOf(const Component& component) const {
    const TypeInfo* t = TypeOf(component);
    return t ? t->name : std::string();
}

std::string TypeRegistry::DisplayName(std::type_index type) const {
    if (const TypeInfo* t = Find(type)) return t->name;
    return type.name();
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    // Register leaves create empty for abstract types and those without a default constructor, so
    // a known name can give null too.
    if (!t || !t->create) return nullptr;
    return t->create();
}

bool TypeRegistry::EnumValue(std::type_index type, std::string_view name, int64_t& out) const {
    auto it = _enums.find(type);
    if (it == _enums.end()) return false;
    for (const auto& [n, v] : it->second.members) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    return false;
}

std::string TypeRegistry::EnumName(std::type_index type, int64_t value) const {
    auto it = _enums.find(type);
    if (it == _enums.end()) return {};
    // When two names share a number, the one listed first is returned.
    for (const auto& [n, v] : it->second.members)
        if (v == value) return n;
    return {};
}

std::string TypeRegistry::EnumMembers(std::type_index type) const {
    std::string out;
    auto it = _enums.find(type);
    if (it == _enums.end()) return out;
    for (const auto& m : it->second.members) {
        if (!out.empty()) out += ", ";
        out += m.first;
    }
    return out;
}

bool TypeRegistry::Invoke(Component& component, std::string_view method, const CallArgument& argument) const {
    const TypeInfo* t = TypeOf(component);
    if (!t) return false;
    const MethodInfo* m = t->FindMethod(method);
    if (!m) return false;
    // True means the method was found, not that it ran: a string passed to an int parameter is
    // logged inside call and still counts here and in InvokeOnObject.
    m->call(component, argument);
    return true;
}

int TypeRegistry::InvokeOnObject(SceneObject& object, std::string_view method, const CallArgument& argument) const {
    // Collect first: a method may add or destroy components.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.Components())
        if (!c->IsDestroyed()) targets.emplace_back(c.get());
    int called = 0;
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        // Checked again because an earlier call in this loop may have destroyed the component.
        // Components added meanwhile are not in targets and are not called.
        if (c && !c->IsDestroyed() && Invoke(*c, method, argument)) ++called;
    }
    return called;
}

Json TypeRegistry::DumpState(const Component& component) const {
    Json out = Json::object();
    const TypeInfo* t = TypeOf(component);
    out["type"] = t ? t->name : std::string();
    out["enabled"] = component.Enabled();
    Json fields = Json::object();
    if (t) {
        FieldWriteContext context(*this, [](const SceneObject& o) { return o.Path(); });
        // Each write callback casts the component to the type it was registered for, which holds
        // because TypeOf returns only a type the component is or derives from.
        for (const FieldInfo& f : t->fields) fields[f.name] = f.write(component, context);
    }
    out["fields"] = std::move(fields);
    return out;
}

Json TypeRegistry::DefaultState(std::string_view name) const {
    std::unique_ptr<Component> fresh = Create(name);
    // A null Json marks a type that cannot be created; a type without fields still gives an object
    // with empty "fields".
    return fresh ? DumpState(*fresh) : Json();
}

Json TypeRegistry::DumpState(const SceneObject& object) const {
    Json out = Json::object();
    out["name"] = object.Name();
    out["layer"] = object.Layer();
    out["active"] = object.ActiveSelf();
    const SceneTransform& t = object.Transform();
    const Vec3 p = t.LocalPosition(), e = t.LocalEulerAngles(), s = t.LocalScale();
    out["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}, {"scale", {s.x, s.y, s.z}}};
    Json components = Json::array();
    for (const auto& c : object.Components())
        if (!c->IsDestroyed() && TypeOf(*c)) components.push_back(DumpState(*c));
    out["components"] = std::move(components);
    Json children = Json::array();
    for (const SceneObject* child : object.Children())
        if (!child->IsDestroyed()) children.push_back(DumpState(*child));
    // A leaf object has no "children" key, while "components" is written even when empty.
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

}  // namespace engine
