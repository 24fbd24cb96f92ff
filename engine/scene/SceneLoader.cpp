/*
 * Turns scene JSON into live objects in stages: the object tree is flattened into a list of nodes,
 * the nodes are created in list order, overrides and queued references are settled, and the roots
 * are woken. Begin or BeginObject makes the plan, Create works through it in slices that a caller
 * may spread over frames, and Finish runs Resolve and then Wake. Nodes point straight into the
 * parsed JSON, and each template instance gets a scope of ids of its own. A fault found while
 * planning, creating or resolving goes through Fail, which destroys the objects made so far and
 * keeps the message in the result.
 */
#include "engine/scene/SceneLoader.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

// Deeper hierarchies than this are refused rather than risking the stack.
constexpr int MaxDepth = 200;

// Stops at the first member that is not in the list and hands its name back for the message, so a
// misspelt key is an error instead of being ignored. The caller must have checked that the value
// is a JSON object.
bool AllowedKeys(const Json& object, std::initializer_list<const char*> keys, std::string& unknown) {
    for (const auto& [key, value] : object.items()) {
        bool ok = false;
        for (const char* k : keys) ok = ok || key == k;
        if (!ok) {
            unknown = key;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseSceneJson(std::string_view text, const std::string& file, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Keep nlohmann's reason, drop its own prefix and position.
        if (size_t p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        error = file + ": invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                " (byte " + std::to_string(e.byte) + "): " + what;
        return false;
    } catch (const Json::exception& e) {
        // e.g. a number too large for a double
        std::string what = e.what();
        if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        error = file + ": invalid JSON: " + what;
        return false;
    }
}

// One planned object. The JSON pointers refer into _document or into a template held in
// _heldTemplates, so both must outlive the plan. parent and scope are indexes into _nodes and
// _scopes, with parent -1 for a root; created stays null until CreateNode has run.
struct SceneLoader::Node {
    const Json* object = nullptr;
    const Json* instance = nullptr;  // the template instance that placed this node, on its root only
    int parent = -1;
    int scope = 0;
    std::string name;
    std::string path;
    SceneObject* created = nullptr;
};

// The ids of one document, mapped to node indexes, with the read context that resolves references
// written in it. Scope 0 is the document passed to Begin or BeginObject, and each template
// instance adds one whose parent is the scope that placed it.
struct SceneLoader::Scope {
    int parent = -1;
    std::string templateName;  // "" for the scene itself
    std::unordered_map<std::string, int> ids;
    std::unique_ptr<FieldReadContext> context;
};

SceneLoader::SceneLoader(Runtime& runtime, const TypeRegistry& registry, TemplateLibrary* templates)
    : _runtime(runtime), _registry(registry), _templates(templates) {}

// Defaulted here because Node and Scope are complete types only in this source file, and
// destroying the containers that hold them needs the full definitions.
SceneLoader::~SceneLoader() = default;

// Forgets the previous plan and result. The root pose is not touched, so one set before Begin or
// BeginObject still applies.
void SceneLoader::ResetPlan() {
    _nodes.clear();
    _scopes.clear();
    _createdRoots.clear();
    _heldTemplates.clear();
    _next = 0;
    _resolved = false;
    _result = SceneLoadResult{};
}

int SceneLoader::NewScope(int parentScope) {
    auto scope = std::make_unique<Scope>();
    scope->parent = parentScope;
    const int index = int(_scopes.size());
    // The resolver looks the id up when it is called, not now: the scope is still empty here, and
    // created is filled in only as the objects are made. An id missing from its own scope goes to
    // _fallback and not to the enclosing scope, so a template cannot reach the ids of the scene
    // around it by accident. Capturing the index and this means the loader must stay in place
    // while the context is used.
    scope->context = std::make_unique<FieldReadContext>(_registry, [this, index](const std::string& id) -> SceneObject* {
        const auto& ids = _scopes[size_t(index)]->ids;
        if (auto it = ids.find(id); it != ids.end()) return _nodes[size_t(it->second)].created;
        return _fallback ? _fallback(id) : nullptr;
    });
    _scopes.push_back(std::move(scope));
    return index;
}

// Builds the message from the parts that are known, rolls the load back and returns false, so
// callers can write "return Fail(...)". A full message reads like "level.json: object 'Hall/Door',
// component 'Door', field 'speed': expected a number, got string". With an empty path only the
// field and the reason are used. The error left in _result makes later calls to Create and Resolve
// return false at once.
bool SceneLoader::Fail(const std::string& path, const std::string& component, const std::string& field,
                       const std::string& reason, const std::string& templateName) {
    std::string m = _file + ": ";
    if (!path.empty()) {
        m += "object '" + path + "'";
        if (!templateName.empty()) m += " (template '" + templateName + "')";
        if (!component.empty()) m += ", component '" + component + "'";
        if (!field.empty()) m += ", field '" + field + "'";
        m += ": ";
    } else if (!field.empty()) {
        m += "'" + field + "': ";
    }
    m += reason;
    Abort();
    _result.ok = false;
    _result.error = std::move(m);
    return false;
}

bool SceneLoader::Begin(std::string_view text, const std::string& file, int scene) {
    ResetPlan();
    _file = file;
    _scene = scene;
    _parent = nullptr;
    std::string error;
    if (!ParseSceneJson(text, file, _document, error)) {
        // The message already starts with the file name and nothing has been created yet, so this
        // does not go through Fail, which would put the file name in front a second time.
        _result.error = error;
        return false;
    }
    if (!_document.is_object() || !_document.contains("objects") || !_document["objects"].is_array())
        return Fail("", "", "", "expected a scene {\"objects\": [...]}, got " + detail::JsonKind(_document));
    std::string unknown;
    if (!AllowedKeys(_document, {"objects"}, unknown)) return Fail("", "", unknown, "unknown member of the scene");
    // This must come before the first Plan call: scope 0 takes the ids of the scene itself, and
    // Plan reads the scope it is given straight away.
    NewScope(-1);
    const Json& objects = _document["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        if (!Plan(objects[i], -1, "", 0, nullptr, 0, "objects[" + std::to_string(i) + "]")) return false;
    return true;
}

// Plans a single object instead of a scene with an "objects" array. The JSON is moved into
// _document before planning because the nodes will point into it. A null parent makes the object a
// root of the given scene.
bool SceneLoader::BeginObject(Json object, const std::string& file, int scene, SceneObject* parent) {
    ResetPlan();
    _file = file;
    _scene = scene;
    _parent = parent;
    _document = std::move(object);
    NewScope(-1);
    return Plan(_document, -1, "", 0, nullptr, 0, "object");
}

// Only stored here; Wake applies it, and only when the load made exactly one root.
void SceneLoader::SetRootPose(const Vec3& position, const Quat& rotation) {
    _hasRootPose = true;
    _rootPosition = position;
    _rootRotation = rotation;
}

// Walks the tree depth first and adds each object before its children, so a parent has a lower
// index than its descendants and creating in index order finds the parent ready. Nothing is
// created here. instance is set only while planning the root of a template and points to the JSON
// that placed it. arrayWhere, such as "children[2]", names the object in messages until its real
// name is known.
bool SceneLoader::Plan(const Json& object, int parent, const std::string& parentPath, int scope,
                       const Json* instance, int depth, const std::string& arrayWhere) {
    const std::string& tpl = _scopes[size_t(scope)]->templateName;
    const std::string here = parentPath.empty() ? arrayWhere : parentPath + "/" + arrayWhere;
    if (depth > MaxDepth) return Fail(here, "", "", "the hierarchy is nested too deeply", tpl);
    if (!object.is_object()) return Fail(here, "", "", "expected an object, got " + detail::JsonKind(object), tpl);
    std::string unknown;

    if (object.contains("template")) {
        std::string label = arrayWhere;  // until the template gives the object a name
        // The keys are tried in this order so that the name wins over the id when both are given.
        for (const char* key : {"id", "name"})
            if (object.contains(key) && object[key].is_string()) label = object[key].get<std::string>();
        const std::string where = parentPath.empty() ? label : parentPath + "/" + label;
        // A node can refer to one placing instance only, so a template root that is again an
        // instance has no place to keep the second one.
        if (instance)
            return Fail(where, "", "template",
                        "the root of a template is itself a template instance (wrap it in an object)", tpl);
        if (!AllowedKeys(object, {"template", "id", "name", "layer", "active", "transform", "overrides"}, unknown))
            return Fail(where, "", unknown, "unknown member of a template instance", tpl);
        const Json& t = object["template"];
        if (!t.is_string()) return Fail(where, "", "template", "expected a template name, got " + detail::JsonKind(t), tpl);
        const std::string name = t.get<std::string>();
        if (!_templates) return Fail(where, "", "template", "no template library to find '" + name + "' in", tpl);
        std::string error;
        auto doc = _templates->Get(name, error);
        if (!doc) return Fail(where, "", "template", error, tpl);
        // Nodes keep raw pointers into the template's JSON, so the loader holds on to the document
        // for as long as the plan exists.
        _heldTemplates.push_back(doc);
        if (object.contains("overrides") && !object["overrides"].is_array())
            return Fail(where, "", "overrides", "expected an array, got " + detail::JsonKind(object["overrides"]), tpl);
        // The instance's own id lives in the scope that placed it; the
        // template's ids in a scope of their own.
        if (object.contains("id")) {
            const Json& id = object["id"];
            if (!id.is_string() || id.get<std::string>().empty())
                return Fail(where, "", "id", "expected a non-empty string, got " + detail::JsonKind(id), tpl);
            auto& ids = _scopes[size_t(scope)]->ids;
            if (auto it = ids.find(id.get<std::string>()); it != ids.end())
                return Fail(where, "", "id",
                            "duplicate id '" + id.get<std::string>() + "' (also used by '" +
                                _nodes[size_t(it->second)].path + "')",
                            tpl);
            // The next node to be added is the template's root, since the Plan call below adds it
            // before any other, so the current size is already its index. The root can thus be
            // found by the instance's id in this scope and by its own id in the inner one.
            ids[id.get<std::string>()] = int(_nodes.size());
        }
        // Only the chain of enclosing scopes is searched. Template A placing B which places A is
        // caught when the second A is reached, while two copies of A side by side are fine.
        for (int s = scope; s >= 0; s = _scopes[size_t(s)]->parent)
            if (_scopes[size_t(s)]->templateName == name)
                return Fail(where, "", "template", "template '" + name + "' contains itself", tpl);
        const int inner = NewScope(scope);
        _scopes[size_t(inner)]->templateName = name;
        return Plan(*doc, parent, parentPath, inner, &object, depth + 1, arrayWhere);
    }

    std::string name;
    // The instance's name comes first, then the template root's name, then the root's id. An
    // instance with the id "door1" and no name, placing a root named "Door", is therefore called
    // "Door" and not "door1".
    const Json* nameJson = instance && instance->contains("name") ? &(*instance)["name"]
                           : object.contains("name")              ? &object["name"]
                                                                  : nullptr;
    if (nameJson) {
        if (!nameJson->is_string()) return Fail(here, "", "name", "expected a string, got " + detail::JsonKind(*nameJson), tpl);
        name = nameJson->get<std::string>();
    } else if (object.contains("id") && object["id"].is_string()) {
        name = object["id"].get<std::string>();
    } else {
        name = "Object";
    }
    Node node;
    node.object = &object;
    node.instance = instance;
    node.parent = parent;
    node.scope = scope;
    node.name = name;
    node.path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string& path = node.path;
    if (!AllowedKeys(object, {"id", "name", "layer", "active", "transform", "components", "children"}, unknown))
        return Fail(path, "", unknown, "unknown member of an object", tpl);
    if (object.contains("id")) {
        const Json& id = object["id"];
        if (!id.is_string() || id.get<std::string>().empty())
            return Fail(path, "", "id", "expected a non-empty string, got " + detail::JsonKind(id), tpl);
        // Ids need to be unique within one scope only, so several instances of a template can each
        // contain the same id.
        auto& ids = _scopes[size_t(scope)]->ids;
        if (auto it = ids.find(id.get<std::string>()); it != ids.end())
            return Fail(path, "", "id",
                        "duplicate id '" + id.get<std::string>() + "' (also used by '" +
                            _nodes[size_t(it->second)].path + "')",
                        tpl);
        ids[id.get<std::string>()] = int(_nodes.size());
    }
    for (const char* list : {"components", "children"})
        if (object.contains(list) && !object[list].is_array())
            return Fail(path, "", list, "expected an array, got " + detail::JsonKind(object[list]), tpl);
    const int index = int(_nodes.size());
    _nodes.push_back(std::move(node));
    if (object.contains("children")) {
        const Json& children = object["children"];
        // A copy, because the recursive calls add to _nodes, which may move its elements and leave
        // a reference to the path dangling. For the same reason the parent is passed on as an
        // index.
        const std::string myPath = _nodes[size_t(index)].path;
        for (size_t i = 0; i < children.size(); ++i)
            if (!Plan(children[i], index, myPath, scope, nullptr, depth + 1, "children[" + std::to_string(i) + "]"))
                return false;
    }
    return true;
}

namespace {

// Accepts a registered layer name or a number from 0 to 31; an unknown name or a number outside
// the range throws FieldError.
int ReadLayer(const Json& j, const TypeRegistry& registry) {
    if (j.is_string()) {
        const int layer = registry.LayerByName(j.get<std::string>());
        if (layer < 0) throw FieldError("unknown layer name '" + j.get<std::string>() + "'");
        return layer;
    }
    return int(detail::ReadInteger(j, 0, 31));
}

// Applies a {"position", "rotation", "scale"} block; throws FieldError with
// the member name in `member`.
void ReadTransform(const Json& j, SceneTransform& t, FieldReadContext& context, std::string& member) {
    // While the loop runs, member names the key being read, so a caller that catches the fault can
    // report "transform.scale". It is empty when the block itself is not an object and after
    // success. Members that are absent leave the transform as it was, which lets two blocks be
    // applied one over the other.
    member.clear();
    if (!j.is_object()) detail::ThrowExpected("a transform {\"position\", \"rotation\", \"scale\"}", j);
    for (const auto& [key, value] : j.items()) {
        member = key;
        if (key == "position") {
            Vec3 p;
            FieldCodec<Vec3>::Read(p, value, context);
            t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            FieldCodec<Quat>::Read(q, value, context);
            t.SetLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            FieldCodec<Vec3>::Read(s, value, context);
            t.SetLocalScale(s);
        } else {
            throw FieldError("unknown member of a transform");
        }
    }
    member.clear();
}

}  // namespace

// Makes one planned object with its components and fields. component and field are updated ahead
// of each step, so the handlers at the end can say where a fault arose. The object is created
// deferred and is completed only in Wake, after its references are set. References to the node and
// its scope stay valid because neither list grows after planning.
bool SceneLoader::CreateNode(size_t index) {
    Node& n = _nodes[index];
    const Json& o = *n.object;
    const Json* inst = n.instance;
    Scope& scope = *_scopes[size_t(n.scope)];
    const std::string& tpl = scope.templateName;
    std::string component, field;
    try {
        SceneObject* parent = n.parent >= 0 ? _nodes[size_t(n.parent)].created : _parent;
        SceneObject* object = nullptr;
        if (parent) {
            object = _runtime.CreateObjectDeferred(n.name, parent);
        } else {
            // A new root goes into the active scene, so the target scene is made active just for
            // this call and the previous one put back.
            const int previous = _runtime.ActiveScene();
            _runtime.SetActiveScene(_scene);
            object = _runtime.CreateObjectDeferred(n.name, nullptr);
            _runtime.SetActiveScene(previous);
        }
        n.created = object;
        // Recorded at once, before any value is read, so that a fault in the lines below lets
        // Abort destroy this object too.
        if (n.parent < 0) _createdRoots.push_back(object);

        field = "layer";
        if (inst && inst->contains("layer")) object->SetLayer(ReadLayer((*inst)["layer"], _registry));
        else if (o.contains("layer")) object->SetLayer(ReadLayer(o["layer"], _registry));
        field = "active";
        const Json* active = inst && inst->contains("active") ? &(*inst)["active"] : o.contains("active") ? &o["active"] : nullptr;
        if (active) {
            if (!active->is_boolean()) detail::ThrowExpected("true or false", *active);
            object->SetActive(active->get<bool>());
        }
        std::string member;
        // The template's block is applied first and the instance's block over it, unlike layer and
        // active, where the instance's value replaces the template's outright. With a template
        // position of [0, 1, 0] and scale [2, 2, 2], an instance giving only position [5, 0, 0]
        // ends at [5, 0, 0] with scale [2, 2, 2].
        for (const Json* t : {o.contains("transform") ? &o["transform"] : nullptr,
                              inst && inst->contains("transform") ? &(*inst)["transform"] : nullptr}) {
            if (!t) continue;
            field = "transform";
            try {
                ReadTransform(*t, object->Transform(), *scope.context, member);
            } catch (const FieldError&) {
                if (!member.empty()) field = "transform." + member;
                throw;
            }
        }
        field.clear();

        if (o.contains("components")) {
            const Json& list = o["components"];
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& c = list[i];
                component.clear();
                // The type is not known yet, so until it is read the component is named by its
                // place in the list, such as "components[1]".
                field = "components[" + std::to_string(i) + "]";
                if (!c.is_object()) detail::ThrowExpected("a component {\"type\", \"fields\"}", c);
                std::string unknown;
                if (!AllowedKeys(c, {"type", "enabled", "fields"}, unknown)) {
                    field += "." + unknown;
                    throw FieldError("unknown member of a component");
                }
                if (!c.contains("type") || !c["type"].is_string())
                    throw FieldError("expected a component type name in \"type\"");
                component = c["type"].get<std::string>();
                field.clear();
                const TypeInfo* info = _registry.Find(component);
                if (!info) throw FieldError("unknown component type");
                if (!info->create) throw FieldError("this component type cannot be created from a scene");
                // Added to the object before its fields are read, so the object already owns the
                // component when references queue pointers to its fields.
                Component* raw = object->AddComponent(info->create());
                if (c.contains("enabled")) {
                    field = "enabled";
                    if (!c["enabled"].is_boolean()) detail::ThrowExpected("true or false", c["enabled"]);
                    raw->SetEnabled(c["enabled"].get<bool>());
                }
                if (c.contains("fields")) {
                    field = "fields";
                    const Json& fields = c["fields"];
                    if (!fields.is_object()) detail::ThrowExpected("an object of fields", fields);
                    for (const auto& [key, value] : fields.items()) {
                        field = key;
                        const FieldInfo* f = info->FindField(key);
                        if (!f) throw FieldError("unknown field");
                        if (f->runtime) throw FieldError("run-time state, read-only: a scene cannot set it");
                        // Set before the read because a queued reference stores a copy of this
                        // location, and a dangling id found later in Resolve is reported with it.
                        scope.context->location = FieldLocation{n.path, component, key};
                        f->read(*raw, value, *scope.context);
                    }
                }
                field.clear();
            }
        }
    } catch (const FieldError& e) {
        return Fail(n.path, component, field, e.what(), tpl);
    } catch (const std::exception& e) {
        return Fail(n.path, component, field, std::string("unreadable data: ") + e.what(), tpl);
    }
    return true;
}

// Applies the changes an instance makes to objects inside its template. Targets are looked up
// among the template's ids, but field values are read in the context of the scope that placed the
// instance, so a reference in an override names an object of that outer document. Faults name the
// outer template for the same reason. The created objects are modified directly, so every node
// must exist first.
bool SceneLoader::ApplyOverrides(size_t index) {
    Node& root = _nodes[index];
    const Json& overrides = (*root.instance)["overrides"];
    Scope& inner = *_scopes[size_t(root.scope)];
    // The scope of an instance is made inside another one, so its parent index is never -1 here.
    FieldReadContext& context = *_scopes[size_t(inner.parent)]->context;
    const std::string& outerTpl = _scopes[size_t(inner.parent)]->templateName;
    for (size_t i = 0; i < overrides.size(); ++i) {
        const Json& ov = overrides[i];
        const std::string where = "overrides[" + std::to_string(i) + "]";
        // Until the component is found, faults are reported by position, such as
        // "overrides[1].target"; after that by component and field name. Without a "target" the
        // override applies to the template's root.
        std::string field = where, component;
        Node* target = &root;
        try {
            if (!ov.is_object()) detail::ThrowExpected("an override object", ov);
            std::string unknown;
            if (!AllowedKeys(ov, {"target", "component", "index", "enabled", "active", "fields"}, unknown)) {
                field += "." + unknown;
                throw FieldError("unknown member of an override");
            }
            if (ov.contains("target")) {
                field = where + ".target";
                if (!ov["target"].is_string()) detail::ThrowExpected("an id inside the template", ov["target"]);
                auto it = inner.ids.find(ov["target"].get<std::string>());
                if (it == inner.ids.end())
                    throw FieldError("template '" + inner.templateName + "' has no object with the id '" +
                                     ov["target"].get<std::string>() + "'");
                target = &_nodes[size_t(it->second)];
            }
            if (ov.contains("active")) {
                field = where + ".active";
                if (!ov["active"].is_boolean()) detail::ThrowExpected("true or false", ov["active"]);
                target->created->SetActive(ov["active"].get<bool>());
            }
            if (!ov.contains("component")) {
                if (ov.contains("fields") || ov.contains("enabled") || ov.contains("index"))
                    throw FieldError("fields, enabled and index need a \"component\"");
                // An override with no component may still have changed the active state above;
                // there is nothing further to do for it.
                continue;
            }
            field = where + ".component";
            if (!ov["component"].is_string()) detail::ThrowExpected("a component type name", ov["component"]);
            detail::ReferenceTarget wanted;
            // The object has been found already and need not have an id, so its path is given as
            // the id.
            wanted.id = target->path;
            wanted.componentName = ov["component"].get<std::string>();
            wanted.component = _registry.Find(wanted.componentName);
            if (!wanted.component) throw FieldError("unknown component type '" + wanted.componentName + "'");
            if (ov.contains("index")) wanted.index = int(detail::ReadInteger(ov["index"], 0, INT32_MAX));
            Component& c = detail::FindComponent(*target->created, wanted);
            component = wanted.componentName;
            if (ov.contains("enabled")) {
                field = "enabled";
                if (!ov["enabled"].is_boolean()) detail::ThrowExpected("true or false", ov["enabled"]);
                c.SetEnabled(ov["enabled"].get<bool>());
            }
            if (ov.contains("fields")) {
                field = "fields";
                if (!ov["fields"].is_object()) detail::ThrowExpected("an object of fields", ov["fields"]);
                for (const auto& [key, value] : ov["fields"].items()) {
                    field = key;
                    const FieldInfo* f = wanted.component->FindField(key);
                    if (!f) throw FieldError("unknown field");
                    if (f->runtime) throw FieldError("run-time state, read-only: a scene cannot set it");
                    context.location = FieldLocation{target->path, component, key};
                    f->read(c, value, context);
                }
            }
        } catch (const FieldError& e) {
            return Fail(target->path, component, field, e.what(), outerTpl);
        } catch (const std::exception& e) {
            return Fail(target->path, component, field, std::string("unreadable data: ") + e.what(), outerTpl);
        }
    }
    return true;
}

// Creates objects until the plan, the count or the time budget runs out. The clock is read after
// each object, so a call with a small budget still makes progress, and one slow object can overrun
// it. A budget of 0 or less means no time limit. True means no fault occurred, not that the plan
// is finished; AllCreated tells that.
bool SceneLoader::Create(size_t maxObjects, double maxMilliseconds) {
    if (!_result.error.empty()) return false;
    const auto start = std::chrono::steady_clock::now();
    size_t made = 0;
    while (_next < _nodes.size() && made < maxObjects) {
        if (!CreateNode(_next)) return false;
        ++_next;
        ++made;
        if (maxMilliseconds > 0.0) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms >= maxMilliseconds) break;
        }
    }
    return true;
}

bool SceneLoader::AllCreated() const { return _next >= _nodes.size(); }

bool SceneLoader::Finish() { return Resolve() && Wake(); }

// Creates whatever is left, applies the overrides and then runs the queued references. Overrides
// have to come before the queues are run because reading them can add references of their own.
// Once it has succeeded, further calls return true without repeating the work.
bool SceneLoader::Resolve() {
    if (!_result.error.empty()) return false;
    if (_resolved) return true;
    if (!AllCreated() && !Create(SIZE_MAX)) return false;
    for (size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].instance && _nodes[i].instance->contains("overrides") && !ApplyOverrides(i)) return false;
    for (auto& scope : _scopes) {
        FieldLocation where;
        std::string reason;
        // The location is the one stored when the field was read, so for an array it includes the
        // element, such as "targets[2]".
        if (!scope->context->RunDeferred(where, reason))
            return Fail(where.object, where.component, where.field, reason, scope->templateName);
    }
    _resolved = true;
    return true;
}

bool SceneLoader::Wake() {
    if (!_resolved && !Resolve()) return false;
    // Set before the objects are completed, so their components start at the final pose. It
    // replaces the position and rotation from the JSON and leaves the scale alone.
    if (_hasRootPose && _createdRoots.size() == 1) {
        _createdRoots[0]->Transform().SetPositionAndRotation(_rootPosition, _rootRotation);
    }
    _result.ok = true;
    _result.roots = _createdRoots;
    // Only ids of the outer document are reported. An instance's own id is among them and leads to
    // its root, but ids inside templates are not.
    for (const auto& [id, node] : _scopes[0]->ids) _result.ids[id] = _nodes[size_t(node)].created;
    // Completing one root may run component code that destroys another, so the roots are held by
    // Ref and checked again just before each turn.
    const std::vector<Ref<SceneObject>> roots(_createdRoots.begin(), _createdRoots.end());
    _createdRoots.clear();  // the load owns them no longer
    for (const Ref<SceneObject>& root : roots)
        if (SceneObject* r = root.Get(); r && !r->IsDestroyed()) _runtime.CompleteCreation(*r);
    return true;
}

// Destroys the created roots, last one first, and clears the node pointers so that an id lookup
// cannot return a destroyed object. After Wake has emptied the root list, nothing is destroyed
// here, as the objects then belong to the game.
void SceneLoader::Abort() {
    for (auto it = _createdRoots.rbegin(); it != _createdRoots.rend(); ++it) _runtime.DestroyImmediate(*it);
    _createdRoots.clear();
    for (Node& n : _nodes) n.created = nullptr;
    _next = 0;
    _resolved = false;
}

// The share of planned objects created so far: 3 of 12 gives 0.25. Resolving and waking are not
// counted, so 1 does not mean that the load is finished. An empty plan gives 1, which also avoids
// dividing by zero.
float SceneLoader::Progress() const {
    return _nodes.empty() ? 1.0f : float(_next) / float(_nodes.size());
}

size_t SceneLoader::PlannedCount() const { return _nodes.size(); }

SceneLoadResult SceneLoader::Load(std::string_view text, const std::string& file, int scene) {
    // The outcome of Finish can be ignored because any fault is already recorded in the result
    // taken below.
    if (Begin(text, file, scene) && Create(SIZE_MAX)) Finish();
    return TakeResult();
}

SceneLoadResult SceneLoader::LoadFile(const std::filesystem::path& file, int scene) {
    // Opened as binary so the bytes reach the parser unchanged and the byte number in a parse
    // error matches the file. An empty file is not caught here; the parser rejects the empty text.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SceneLoadResult r;
        r.error = file.string() + ": cannot read the scene file";
        return r;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Load(text.str(), file.string(), scene);
}

}  // namespace engine
