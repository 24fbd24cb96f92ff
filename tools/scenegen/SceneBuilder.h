// SceneBuilder: small helpers that write scene-file JSON (format in
// content/scenes/README.md) from code, so the game's scenes are generated from
// readable C++ instead of being edited by hand.
//
//   Obj door("kitchen_door", "Door");
//   door.Pos({2, 0, 4}).Layer("Door").Add("Door", {{"_itemID", "MainDoorKey"}});
//   room.Child(std::move(door));
//
// Every generator module returns Obj trees; LevelScene/MainScene put them in a
// file. Output is deterministic (ordered keys, fixed number formatting).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenegen {

using Json = nlohmann::ordered_json;
using V3 = std::array<float, 3>;
using V2 = std::array<float, 2>;

// A value for a colour field: [r, g, b] or [r, g, b, a].
Json Color(float r, float g, float b, float a = 1.0f);
// {"ref": id} and {"ref": id, "component": type[, "index": n]}.
Json Ref(const std::string& id);
Json Ref(const std::string& id, const std::string& component, int index = 0);
// One persistent call of a scene event; `arg` left null means none.
Json Call(const std::string& target, const std::string& component, const std::string& method, Json arg = nullptr);
// A list value from several calls or refs.
Json List(std::initializer_list<Json> items);

class Obj {
public:
    explicit Obj(std::string id, std::string name = "");

    Obj& Name(const std::string& name);
    Obj& Layer(const std::string& layerName);
    Obj& Layer(int layer);
    Obj& Active(bool active);
    Obj& Pos(V3 position);
    Obj& Rot(V3 eulerDegrees);
    Obj& Scale(V3 scale);
    // Adds a component with designer-set fields (left out: the component's defaults).
    Obj& Add(const std::string& type, Json fields = Json::object(), bool enabled = true);
    // Sets more fields on the first component of `type` already added.
    Obj& Set(const std::string& type, const Json& fields);
    Obj& Child(Obj child);
    Obj& Children(std::vector<Obj> children);

    const std::string& Id() const { return _id; }
    // The JSON object of this entry (components and children included).
    Json ToJson() const;

private:
    std::string _id;
    Json _j;
    std::vector<Obj> _children;
};

// A template instance entry ({"template": ...} with overrides).
class Instance {
public:
    Instance(std::string templateName, std::string id, std::string name = "");
    Instance& Pos(V3 position);
    Instance& Rot(V3 eulerDegrees);
    Instance& Active(bool active);
    // Sets fields of a component on the root (`target` empty) or on an object inside.
    Instance& Override(const std::string& component, Json fields, const std::string& target = "");
    Instance& OverrideActive(const std::string& target, bool active);
    Json ToJson() const;

private:
    Json _j;
};

// A scene file: top-level entries in order.
class SceneFile {
public:
    void Add(Obj object);
    void Add(const Instance& instance);
    void Add(const std::vector<Obj>& objects);
    // The document, pretty-printed with one-space indentation and a final newline.
    std::string Text() const;

private:
    Json _objects = Json::array();
};

}  // namespace scenegen
