/*
 * Builder calls fill ordered JSON that ends up as one scene document. An Obj keeps its own keys in
 * JSON but holds its children as separate Obj values, which ToJson folds in recursively; an
 * Instance writes straight into its JSON. SceneFile converts each entry the moment it is added,
 * and Child takes its argument by value, so an object must be complete before it is handed on.
 * Keys keep insertion order, so the order of the setter calls shows in the text.
 */
#include "SceneBuilder.h"

#include <cmath>
#include <stdexcept>

namespace scenegen {

namespace {

// Rounds to 4 decimals so the files stay short and identical on every machine.
Json Num(float v) {
    // Rounding happens in double so the float's tail disappears: 0.1f widens to about
    // 0.1000000015, scales to 1000.000015, rounds to 1000 and is written as 0.1.
    const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    // Negative zero also compares equal here, so -0.00001f becomes a plain 0 instead of -0.0.
    if (r == 0.0) return 0;
    // Whole values are written without a decimal point (2, not 2.0); the bound keeps the cast
    // within range.
    if (r == std::floor(r) && std::abs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

Json Vec(V3 v) { return Json::array({Num(v[0]), Num(v[1]), Num(v[2])}); }

}  // namespace

Json Color(float r, float g, float b, float a) {
    if (a >= 1.0f) return Json::array({Num(r), Num(g), Num(b)});
    return Json::array({Num(r), Num(g), Num(b), Num(a)});
}

Json Ref(const std::string& id) { return Json{{"ref", id}}; }

Json Ref(const std::string& id, const std::string& component, int index) {
    Json j{{"ref", id}, {"component", component}};
    if (index != 0) j["index"] = index;
    return j;
}

Json Call(const std::string& target, const std::string& component, const std::string& method, Json arg) {
    Json j{{"target", target}, {"component", component}, {"method", method}};
    // Only null means no argument: false, 0 and an empty string are still written.
    if (!arg.is_null()) j["arg"] = std::move(arg);
    return j;
}

Json List(std::initializer_list<Json> items) {
    Json j = Json::array();
    for (const Json& item : items) j.push_back(item);
    return j;
}

Obj::Obj(std::string id, std::string name) : _id(std::move(id)) {
    if (!_id.empty()) _j["id"] = _id;
    // Falls back from the name to the id, then to "Object"; it reads _id because the parameter has
    // already been moved from.
    _j["name"] = name.empty() ? (_id.empty() ? std::string("Object") : _id) : name;
}

Obj& Obj::Name(const std::string& name) { _j["name"] = name; return *this; }
Obj& Obj::Layer(const std::string& layerName) { _j["layer"] = layerName; return *this; }
Obj& Obj::Layer(int layer) { _j["layer"] = layer; return *this; }
Obj& Obj::Active(bool active) { _j["active"] = active; return *this; }
Obj& Obj::Pos(V3 position) { _j["transform"]["position"] = Vec(position); return *this; }
Obj& Obj::Rot(V3 eulerDegrees) { _j["transform"]["rotation"] = Vec(eulerDegrees); return *this; }
Obj& Obj::Scale(V3 scale) { _j["transform"]["scale"] = Vec(scale); return *this; }

Obj& Obj::Add(const std::string& type, Json fields, bool enabled) {
    Json c{{"type", type}};
    if (!enabled) c["enabled"] = false;
    if (!fields.empty()) c["fields"] = std::move(fields);
    _j["components"].push_back(std::move(c));
    return *this;
}

Obj& Obj::Set(const std::string& type, const Json& fields) {
    for (Json& c : _j["components"]) {
        if (c["type"] != type) continue;
        // Merges key by key: a field already there is overwritten, the others stay, and "fields"
        // is created if Add left it out.
        for (const auto& [key, value] : fields.items()) c["fields"][key] = value;
        return *this;
    }
    throw std::runtime_error("scenegen: '" + _id + "' has no " + type + " to set fields on");
}

Obj& Obj::Child(Obj child) { _children.push_back(std::move(child)); return *this; }

Obj& Obj::Children(std::vector<Obj> children) {
    for (Obj& c : children) _children.push_back(std::move(c));
    return *this;
}

Json Obj::ToJson() const {
    // Works on a copy, so the object can be converted repeatedly; "children" comes last and is
    // absent for a leaf.
    Json j = _j;
    if (!_children.empty()) {
        Json& list = j["children"];
        for (const Obj& c : _children) list.push_back(c.ToJson());
    }
    return j;
}

Instance::Instance(std::string templateName, std::string id, std::string name) {
    _j["template"] = std::move(templateName);
    if (!id.empty()) _j["id"] = id;
    if (!name.empty()) _j["name"] = std::move(name);
}

Instance& Instance::Pos(V3 position) { _j["transform"]["position"] = Vec(position); return *this; }
Instance& Instance::Rot(V3 eulerDegrees) { _j["transform"]["rotation"] = Vec(eulerDegrees); return *this; }
Instance& Instance::Active(bool active) { _j["active"] = active; return *this; }

Instance& Instance::Override(const std::string& component, Json fields, const std::string& target) {
    Json o;
    if (!target.empty()) o["target"] = target;
    o["component"] = component;
    o["fields"] = std::move(fields);
    // Overrides accumulate in call order, and repeated calls for one component stay separate
    // entries.
    _j["overrides"].push_back(std::move(o));
    return *this;
}

Instance& Instance::OverrideActive(const std::string& target, bool active) {
    _j["overrides"].push_back(Json{{"target", target}, {"active", active}});
    return *this;
}

Json Instance::ToJson() const { return _j; }

void SceneFile::Add(Obj object) { _objects.push_back(object.ToJson()); }
void SceneFile::Add(const Instance& instance) { _objects.push_back(instance.ToJson()); }
void SceneFile::Add(const std::vector<Obj>& objects) {
    for (const Obj& o : objects) _objects.push_back(o.ToJson());
}

std::string SceneFile::Text() const {
    Json doc{{"objects", _objects}};
    // dump throws if a string is not valid UTF-8.
    return doc.dump(1) + "\n";
}

}  // namespace scenegen
