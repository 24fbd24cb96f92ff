/*
 * Checks a loader that turns JSON text into scene objects: what a good scene becomes, and that a
 * bad one is refused as a whole. The fixture holds a runtime, a type registry and a template
 * library, and its Load runs a new loader over them for each call. Recorder components write their
 * wake-up calls to a shared Journal, from which the tests read the order of waking or that nothing
 * woke. Bad scenes come from a table, and each must give a single-line message naming the place
 * and leave the runtime as it was. Templates, damaged text and deep nesting follow.
 */
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TemplateLibrary.h"

namespace scenetest {
namespace {

// GoogleTest builds a new fixture for each test, so runtime, types and templates start afresh. The
// Journal lives outside the fixture and would keep the entries of the test before, which is why
// the constructor clears it.
class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest() {
        RegisterTestTypes(types);
        Journal().clear();
    }
    // The scene is passed as text, and the file name is there for the error messages to quote. The
    // loader is destroyed on return while the tests go on using the objects, so references and
    // persistent calls must work without it.
    SceneLoadResult Load(const std::string& text, const std::string& file = "level.json") {
        SceneLoader loader(runtime, types, &templates);
        return loader.Load(text, file, runtime.ActiveScene());
    }

    Runtime runtime;
    TypeRegistry types;
    TemplateLibrary templates;
};

// A kitchen with a door that uses every kind of field.
const char* const GoodScene = R"({"objects": [
  {"id": "house", "name": "House", "children": [
    {"id": "kitchen", "name": "Kitchen", "layer": "Interactable", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Recorder", "fields": {"_tag": "kitchen"}}],
     "children": [
      {"id": "door1", "name": "Door", "layer": 9, "components": [
        {"type": "Recorder", "fields": {"_tag": "door"}},
        {"type": "Door", "fields": {
          "_itemID": "MainDoorKey", "_isLocked": false, "_code": 1234, "_speed": 2.5, "_openTerm": "door_open",
          "_size": [1, 2], "_axis": [0, 1, 0], "_closed": [0, 180, 0], "_tint": "#ff8000", "_mask": ["Player", 3],
          "_frame": {"ref": "kitchen"}, "_hinge": {"ref": "hinge"}, "_twin": {"ref": "door2"},
          "_recorder": {"ref": "kitchen", "component": "Recorder"},
          "_lights": [{"ref": "house"}, null, {"ref": "hinge"}], "_combination": [4, 2], "_accepted": ["Crowbar", 500],
          "_onOpened": [{"target": "logic", "component": "LevelLogic", "method": "ShowWin", "arg": 1},
                        {"target": "logic", "component": "LevelLogic", "method": "Restart"}]}}],
       "children": [{"id": "hinge", "name": "Hinge", "active": false,
                     "components": [{"type": "Recorder", "fields": {"_tag": "hinge"}}]}]},
      {"id": "door2", "name": "Door2", "components": [{"type": "Door", "enabled": false, "fields": {"_itemID": 21, "_twin": {"ref": "door1"}}}]}
     ]}
  ]},
  {"id": "logic", "name": "Logic", "components": [{"type": "LevelLogic"}, {"type": "Recorder", "fields": {"_tag": "logic"}}]}
]})";

TEST_F(SceneLoaderTest, GoodSceneSetsFieldsResolvesReferencesAndWakesInSceneOrder) {
    SceneLoadResult r = Load(GoodScene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(r.roots[0]->Name(), "House");
    SceneObject* kitchen = r.ids.at("kitchen");
    SceneObject* doorObject = r.ids.at("door1");
    EXPECT_EQ(doorObject->Path(), "House/Kitchen/Door");
    // The scene gives this layer by the name "Interactable", which stands for number 9. The door
    // gives the number directly.
    EXPECT_EQ(kitchen->Layer(), 9);
    EXPECT_EQ(kitchen->Transform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(kitchen->Transform().LocalScale(), Vec3(2, 2, 2));
    // The scene stores Euler angles in degrees and the object a rotation built from them, so the
    // comparison allows for rounding.
    EXPECT_TRUE(math::Approximately(kitchen->Transform().LocalRotation(), math::FromEuler({0, 90, 0})));

    Door* door = doorObject->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->_itemID, ItemID::MainDoorKey);
    EXPECT_FALSE(door->_isLocked);
    EXPECT_EQ(door->_code, 1234);
    EXPECT_FLOAT_EQ(door->_speed, 2.5f);
    EXPECT_EQ(door->_openTerm, "door_open");
    EXPECT_EQ(door->_size, Vec2(1, 2));
    EXPECT_EQ(door->_axis, Vec3(0, 1, 0));
    EXPECT_TRUE(math::Approximately(door->_closed, math::FromEuler({0, 180, 0})));
    EXPECT_FLOAT_EQ(door->_tint.r, 1.0f);
    // The colour is "#ff8000": the green byte 0x80 is 128, so the channel is 128 / 255, about
    // 0.502.
    EXPECT_NEAR(door->_tint.g, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(door->_tint.b, 0.0f);
    // Names and numbers can be mixed in a mask: "Player" is layer 8, giving 256, and layer 3 adds
    // 8, so the value is 264.
    EXPECT_EQ(door->_mask.value, (1u << 8) | (1u << 3));
    EXPECT_EQ(door->_frame, kitchen);
    // The same form of reference serves different fields: for _frame it gives the object, here
    // that object's transform, and for _twin its Door component. The type of the field decides.
    EXPECT_EQ(door->_hinge, &r.ids.at("hinge")->Transform());
    Door* twin = r.ids.at("door2")->GetComponent<Door>();
    EXPECT_EQ(door->_twin, twin);
    // The two doors point at each other, and door1 comes before door2 in the text. This works only
    // if references are resolved after all objects exist.
    EXPECT_EQ(twin->_twin, door);
    EXPECT_EQ(door->_recorder.Get(), kitchen->GetComponent<Recorder>());
    // A null in the array keeps its place as a null pointer, so the elements after it do not move
    // up.
    EXPECT_EQ(door->_lights, (std::vector<SceneObject*>{r.ids.at("house"), nullptr, r.ids.at("hinge")}));
    EXPECT_EQ(door->_combination, (std::vector<int>{4, 2}));
    // An enum field takes a name or a number. The number 500 is kept as it is, although it is
    // given without a name.
    EXPECT_EQ(door->_accepted, (std::vector<ItemID>{ItemID::Crowbar, ItemID(500)}));
    EXPECT_EQ(twin->_itemID, ItemID::MainDoorKey);  // by number
    // "enabled": false belongs to the component, while "active": false, used on the hinge, belongs
    // to the object.
    EXPECT_FALSE(twin->Enabled());
    EXPECT_TRUE(door->awokeWithTwin) << "references are resolved before anything wakes";
    EXPECT_FALSE(r.ids.at("hinge")->ActiveSelf());

    // The persistent calls reach the logic object's component, in order.
    door->_onOpened.Invoke();
    LevelLogic* logic = r.ids.at("logic")->GetComponent<LevelLogic>();
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"ShowWin(1)", "Restart()"}));

    // Object by object, parents first; the inactive hinge sleeps; Start comes with the first frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"kitchen:Awake", "kitchen:OnEnable", "door:Awake", "door:OnEnable",
                                                   "logic:Awake", "logic:OnEnable"}));
    // Loading runs Awake and OnEnable but not Start, which waits for a frame. The logic object is
    // last in the scene, so its Start is the last entry.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(Journal().back(), "logic:Start");
}

TEST_F(SceneLoaderTest, InterfaceAndSubclassReferences) {
    // The hand "h" names just the object and leaves the component to be found by the type of its
    // field. The hand "h2" asks for a "Door", although the object carries a LockedDoor.
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "d", "components": [{"type": "LockedDoor", "fields": {"_hits": 2, "_itemID": "Crowbar"}}]},
      {"id": "h", "components": [{"type": "Hand", "fields": {"_target": {"ref": "d"}}}]},
      {"id": "h2", "components": [{"type": "Hand", "fields": {"_target": {"ref": "d", "component": "Door"}}}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    auto* locked = r.ids.at("d")->GetComponent<LockedDoor>();
    EXPECT_EQ(locked->_hits, 2);
    EXPECT_EQ(locked->_itemID, ItemID::Crowbar);  // a base field
    // The field holds an interface pointer, which may differ in address from the LockedDoor
    // pointer, so the expected value is cast to the interface first.
    EXPECT_EQ(r.ids.at("h")->GetComponent<Hand>()->_target, static_cast<IInteractable*>(locked));
    // A component name in a reference also matches a subclass: the LockedDoor answers to "Door".
    EXPECT_EQ(r.ids.at("h2")->GetComponent<Hand>()->_target, static_cast<IInteractable*>(locked));
}

// One row of the table: what is a short title that also becomes the test's name, and json is the
// complete scene text.
struct BadScene {
    const char* what;
    std::string json;
    std::vector<std::string> fragments;  // all must appear in the one error message
};
// GoogleTest finds this function through the namespace of BadScene and uses it to print a
// parameter. Without it a failure would dump the whole struct, not its title.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }

// A door object wrapped in House/Kitchen, so every message must carry the path.
std::string InKitchen(const std::string& doorComponents, const std::string& extraObjects = "") {
    // The first tail closes three pairs: the door's components and the door, then the kitchen's
    // children and the kitchen, then the same for the house. Extra objects land beside the house
    // at the top level, so that text must begin with its own comma.
    return R"({"objects": [{"id": "house", "name": "House", "children": [{"id": "kitchen", "name": "Kitchen", "children": [
             {"id": "door", "name": "Door", "components": [)" +
           doorComponents + "]}]}]}" + extraObjects + "]}";
}

// SceneLoaderTest already derives from ::testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, FailsWithOneMessageAndLeavesNothing) {
    const BadScene& c = GetParam();
    // The count is taken before loading and compared afterwards, so objects made before the fault
    // was found have to be gone again.
    const size_t before = runtime.ObjectCount();
    LogCapture log;
    SceneLoadResult r = Load(c.json, "scenes/bad.json");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.roots.empty());
    EXPECT_NE(r.error.find("scenes/bad.json"), std::string::npos) << r.error;
    // Each fragment is looked for on its own, so the wording between them may change without
    // breaking the table.
    for (const std::string& f : c.fragments) EXPECT_NE(r.error.find(f), std::string::npos) << f << " in: " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    EXPECT_EQ(runtime.ObjectCount(), before) << "nothing half-created";
    EXPECT_EQ(runtime.ComponentCount(), 0u);
    // An empty Journal shows that no Recorder woke before the fault was found: waking has to wait
    // until the whole scene is accepted.
    EXPECT_TRUE(Journal().empty()) << "nothing woke";
}

// Some rows sit at a limit. 99999999999 is more than a 32-bit int holds (2147483647), and layer 32
// is the first that a 32-bit mask has no bit for. The 100000 open brackets are never closed, so
// that text is invalid JSON, while the 50000 balanced ones are valid and fail at the field, which
// wants an integer. A bad value in an array is reported as "element 1", a bad reference as
// "_lights[1]"; both count from 0.
const std::vector<BadScene> BadScenes = {
    {"unknown component type", InKitchen(R"({"type": "Dor"})"), {"House/Kitchen/Door", "'Dor'", "unknown component type"}},
    {"unknown field", InKitchen(R"({"type": "Door", "fields": {"_itemId": "Empty"}})"),
     {"House/Kitchen/Door", "component 'Door'", "field '_itemId'", "unknown field"}},
    {"run-time state", InKitchen(R"({"type": "Door", "fields": {"unlocks": 2}})"),
     {"House/Kitchen/Door", "field 'unlocks'", "run-time state, read-only"}},
    {"wrong value type", InKitchen(R"({"type": "Door", "fields": {"_isLocked": "yes"}})"),
     {"House/Kitchen/Door", "field '_isLocked'", "true or false", "a string"}},
    {"float for an int", InKitchen(R"({"type": "Door", "fields": {"_code": 1.5}})"), {"field '_code'", "an integer"}},
    {"int out of range", InKitchen(R"({"type": "Door", "fields": {"_code": 99999999999}})"), {"field '_code'", "out of range"}},
    {"enum name not in the enum", InKitchen(R"({"type": "Door", "fields": {"_itemID": "SideDoorKey"}})"),
     {"House/Kitchen/Door", "field '_itemID'", "'SideDoorKey'", "MainDoorKey"}},
    {"bad enum in an array", InKitchen(R"({"type": "Door", "fields": {"_accepted": ["Crowbar", "Spoon"]}})"),
     {"field '_accepted'", "element 1", "'Spoon'"}},
    {"vector of wrong length", InKitchen(R"({"type": "Door", "fields": {"_axis": [0, 1]}})"), {"field '_axis'", "[x, y, z]"}},
    {"bad colour", InKitchen(R"({"type": "Door", "fields": {"_tint": "#ff80"}})"), {"field '_tint'", "#rrggbb"}},
    {"unknown layer name", InKitchen(R"({"type": "Door", "fields": {"_mask": ["Ghosts"]}})"), {"field '_mask'", "'Ghosts'"}},
    {"layer out of range", InKitchen(R"({"type": "Door", "fields": {"_mask": [32]}})"), {"field '_mask'", "out of range"}},
    {"dangling reference", InKitchen(R"({"type": "Door", "fields": {"_frame": {"ref": "nowhere"}}})"),
     {"House/Kitchen/Door", "field '_frame'", "dangling", "'nowhere'"}},
    {"dangling reference in an array", InKitchen(R"({"type": "Door", "fields": {"_lights": [{"ref": "house"}, {"ref": "x"}]}})"),
     {"field '_lights[1]'", "'x'"}},
    {"reference without ref", InKitchen(R"({"type": "Door", "fields": {"_frame": "kitchen"}})"), {"field '_frame'", "{\"ref\""}},
    {"reference to a missing component type", InKitchen(R"({"type": "Door", "fields": {"_twin": {"ref": "kitchen"}}})"),
     {"House/Kitchen/Door", "field '_twin'", "'kitchen' has no Door"}},
    {"named component not on the target", InKitchen(R"({"type": "Door", "fields": {"_recorder": {"ref": "house", "component": "Recorder"}}})"),
     {"field '_recorder'", "no component 'Recorder'"}},
    {"named component of the wrong kind", InKitchen(R"({"type": "Door", "fields": {"_twin": {"ref": "l", "component": "LevelLogic"}}})",
                                                    R"(, {"id": "l", "components": [{"type": "LevelLogic"}]})"),
     {"field '_twin'", "not a Door"}},
    {"duplicate id", InKitchen(R"({"type": "Door"})", R"(, {"id": "kitchen", "name": "Shed"})"),
     {"object 'Shed'", "field 'id'", "duplicate id 'kitchen'", "House/Kitchen"}},
    {"persistent call to an unknown method", InKitchen(R"({"type": "Door", "fields": {"_onOpened": [{"target": "l", "component": "LevelLogic", "method": "ShowWn"}]}})",
                                                       R"(, {"id": "l", "components": [{"type": "LevelLogic"}]})"),
     {"House/Kitchen/Door", "field '_onOpened'", "no method 'ShowWn'"}},
    {"persistent call with a mistyped argument", InKitchen(R"({"type": "Door", "fields": {"_onOpened": [{"target": "l", "component": "LevelLogic", "method": "ShowWin", "arg": "one"}]}})",
                                                           R"(, {"id": "l", "components": [{"type": "LevelLogic"}]})"),
     {"field '_onOpened'", "ShowWin", "an int"}},
    {"persistent call missing its argument", InKitchen(R"({"type": "Door", "fields": {"_onOpened": [{"target": "l", "component": "LevelLogic", "method": "ShowWin"}]}})",
                                                       R"(, {"id": "l", "components": [{"type": "LevelLogic"}]})"),
     {"field '_onOpened'", "needs an argument"}},
    {"persistent call to a component the target lacks", InKitchen(R"({"type": "Door", "fields": {"_onOpened": [{"target": "house", "component": "LevelLogic", "method": "Restart"}]}})"),
     {"field '_onOpened'", "'house' has no component 'LevelLogic'"}},
    {"persistent call to a dangling target", InKitchen(R"({"type": "Door", "fields": {"_onOpened": [{"target": "gone", "component": "LevelLogic", "method": "Restart"}]}})"),
     {"field '_onOpened'", "'gone'"}},
    {"components not an array", R"({"objects": [{"name": "A", "components": {"type": "Door"}}]})", {"object 'A'", "components", "an array"}},
    {"child not an object", R"({"objects": [{"name": "A", "children": [3]}]})", {"A/children[0]", "an object"}},
    {"unknown object member", R"({"objects": [{"name": "A", "compnents": []}]})", {"object 'A'", "compnents"}},
    {"transform member", R"({"objects": [{"name": "A", "transform": {"position": [1, 2, "3"]}}]})", {"object 'A'", "transform.position"}},
    {"bad layer", R"({"objects": [{"name": "A", "layer": 40}]})", {"object 'A'", "field 'layer'"}},
    {"no objects array", R"({"things": []})", {"\"objects\""}},
    {"not an object at all", R"([1, 2])", {"\"objects\""}},
    {"syntax error", "{\"objects\": [\n  {\"name\": \"A\",, }]}", {"invalid JSON", "line 2", "column"}},
    {"truncated", R"({"objects": [{"name": "A")", {"invalid JSON"}},
    {"number overflow", R"({"objects": [{"name": "A", "layer": 1e999}]})", {"invalid JSON"}},
    {"bad UTF-8", "{\"objects\": [{\"name\": \"\xff\xfe\"}]}", {"invalid JSON"}},
    {"deeply nested value", R"({"objects": [{"name": "A", "layer": )" + std::string(100000, '[') + "]}", {"invalid JSON"}},
    {"deeply nested field value", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"_code": )" +
                                      std::string(50000, '[') + std::string(50000, ']') + "}}]}]}",
     {"field '_code'", "an integer"}},
    {"unknown template", R"({"objects": [{"template": "nothing", "name": "T"}]})", {"object 'T'", "template", "nothing"}},
};

// GoogleTest allows just letters, digits and underscores in these names and requires them to be
// unique. Two titles that differ only in spaces or punctuation would therefore clash, since such
// characters all turn into underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadSceneTest, ::testing::ValuesIn(BadScenes), [](const auto& info) {
    std::string n = info.param.what;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(SceneLoaderTest, TemplatesGetTheirOwnIdsAndOverrides) {
    // The template's door refers to "lid", an id within the template itself, so each copy must end
    // up with its own lid.
    templates.Add("crate", nlohmann::json::parse(R"({"id": "root", "name": "Crate", "components": [{"type": "Door", "fields": {"_frame": {"ref": "lid"}, "_code": 1}}],
        "children": [{"id": "lid", "name": "Lid", "components": [{"type": "Recorder", "fields": {"_tag": "lid"}}]}]})"));
    // The id "lid" now occurs three times: on an object of the scene and inside both crates. That
    // is no duplicate, because each copy keeps its ids to itself, and the scene knows the crates
    // by the ids given to the instances.
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "lid", "name": "Outside"},
      {"template": "crate", "id": "crateA", "name": "CrateA", "transform": {"position": [5, 0, 0]},
       "overrides": [{"component": "Door", "fields": {"_code": 7, "_twin": {"ref": "crateB"}}}, {"target": "lid", "active": false}]},
      {"template": "crate", "id": "crateB"}]})");
    ASSERT_TRUE(r.ok) << r.error;
    SceneObject* a = r.ids.at("crateA");
    SceneObject* b = r.ids.at("crateB");
    EXPECT_EQ(a->Name(), "CrateA");
    // The second crate gives no name of its own, so it keeps the one from the template.
    EXPECT_EQ(b->Name(), "Crate");
    EXPECT_EQ(a->Transform().LocalPosition(), Vec3(5, 0, 0));
    Door* da = a->GetComponent<Door>();
    Door* db = b->GetComponent<Door>();
    // An override changes one copy and neither the template nor the other copy: the template's 1
    // becomes 7 in crateA and stays 1 in crateB.
    EXPECT_EQ(da->_code, 7);
    EXPECT_EQ(db->_code, 1);
    EXPECT_EQ(da->_twin, db) << "override fields resolve in the scene";
    EXPECT_EQ(da->_frame, &a->Transform().GetChild(0)->Owner()) << "template ids resolve within the copy";
    EXPECT_EQ(db->_frame, &b->Transform().GetChild(0)->Owner());
    // The override's target "lid" is looked up inside the copy, so it switches off the lid of
    // crateA and leaves that of crateB active.
    EXPECT_FALSE(da->_frame->ActiveSelf());
    EXPECT_TRUE(db->_frame->ActiveSelf());
    // Three objects have the id "lid" but just one wakes a Recorder: the one in the scene has no
    // components, and the one in crateA is inactive.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"lid:Awake", "lid:OnEnable"}));
}

TEST_F(SceneLoaderTest, TemplateFaultsNameTheTemplate) {
    // This template has itself as a child, so expanding it would never end. The loader has to
    // notice that and report it.
    templates.Add("loop", nlohmann::json::parse(R"({"name": "L", "children": [{"template": "loop"}]})"));
    templates.Add("broken", nlohmann::json::parse(R"({"name": "B", "components": [{"type": "Door", "fields": {"_code": "x"}}]})"));
    SceneLoadResult loop = Load(R"({"objects": [{"template": "loop"}]})");
    EXPECT_NE(loop.error.find("contains itself"), std::string::npos) << loop.error;
    SceneLoadResult broken = Load(R"({"objects": [{"template": "broken", "name": "Here"}]})");
    // The message names the object by the name the scene gave it and adds the template, because
    // the faulty field is written in the template and not in the scene.
    EXPECT_NE(broken.error.find("object 'Here' (template 'broken'), component 'Door', field '_code'"), std::string::npos)
        << broken.error;
    // A template whose root is made from another template is refused, even though an object in a
    // scene may be.
    templates.Add("variant", nlohmann::json::parse(R"({"template": "broken"})"));
    SceneLoadResult variant = Load(R"({"objects": [{"template": "variant", "name": "V"}]})");
    EXPECT_NE(variant.error.find("itself a template instance"), std::string::npos) << variant.error;
    SceneLoadResult override = Load(R"({"objects": [{"template": "broken", "overrides": [{"target": "nope", "active": false}]}]})");
    EXPECT_FALSE(override.ok);
    // Four loads have failed by now in the same runtime, and none may have left an object behind.
    EXPECT_EQ(runtime.ObjectCount(), 0u);
}

// Every prefix of a good scene, and the good scene with bytes flipped, must
// fail cleanly (or load) without crashing.
TEST_F(SceneLoaderTest, MangledScenesNeverCrash) {
    const std::string good = GoodScene;
    // A step of 7 samples the lengths to keep the test short. It starts at 0, so empty text is
    // tried as well.
    for (size_t n = 0; n < good.size(); n += 7) {
        SceneLoadResult r = Load(good.substr(0, n));
        // The scene's last character is the brace that closes the whole text, so no shorter piece
        // is complete and each must fail.
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
    // The braces hold single characters without a closing null, so sizeof is their count, 7. The
    // position moves by 11, which shares no factor with 7, so the replacements take turns: 0, 4,
    // 1, 5, 2, 6, 3.
    const char replacements[] = {'"', '{', ']', '0', 'x', ',', ':'};
    for (size_t i = 0; i < good.size(); i += 11) {
        std::string bad = good;
        bad[i] = replacements[i % sizeof(replacements)];
        SceneLoadResult r = Load(bad);
        // Some changes do no harm, such as a different letter inside a name, and the scene loads.
        // Its roots are then destroyed at once, so that scenes do not pile up and the final count
        // can be 0.
        if (r.ok) {
            for (SceneObject* root : r.roots) runtime.DestroyImmediate(root);
        } else {
            EXPECT_FALSE(r.error.empty());
        }
    }
    EXPECT_EQ(runtime.ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, DeepNestingIsRefused) {
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 300; ++i) deep += R"({"name": "n", "children": [)";
    // Each closing pair matches one opened above, so the text is valid JSON and just the depth of
    // 300 objects can be the reason for refusing it.
    for (int i = 0; i < 300; ++i) deep += "]}";
    deep += "]}";
    SceneLoadResult r = Load(deep);
    EXPECT_FALSE(r.ok);
    // A message that carries the path could be very long at this depth, so a failure prints just
    // its first 200 characters.
    EXPECT_NE(r.error.find("nested too deeply"), std::string::npos) << r.error.substr(0, 200);
}

}  // namespace
}  // namespace scenetest
