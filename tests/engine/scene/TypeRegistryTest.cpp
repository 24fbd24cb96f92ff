/*
 * Checks the registry from both sides: finding types and calling methods by name, and moving field
 * values between JSON and live components. Each test starts with a registry already filled with
 * the test types, then either adds components directly or has a SceneLoader build them from scene
 * text. The loader works on the same runtime and registry as the test, so what it creates can be
 * inspected through plain pointers or dumped again with DumpState. Log output is captured where a
 * refusal is expected, since some refusals show only there.
 */
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace scenetest {
namespace {

class TypeRegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so types registered inside one test do not
    // reach the next. Members are destroyed in reverse order: the registry goes before the runtime
    // and its objects.
    TypeRegistryTest() { RegisterTestTypes(types); }
    Runtime runtime;
    TypeRegistry types;
};

TEST_F(TypeRegistryTest, NamesComeFromTheRegistryByDynamicType) {
    SceneObject* o = runtime.CreateObject("o");
    Door* door = o->AddComponent<Door>();
    LockedDoor* locked = o->AddComponent<LockedDoor>();
    Unregistered* other = o->AddComponent<Unregistered>();
    // A LockedDoor is also a Door, yet it gets its own name, not its base's. A type that was never
    // registered yields an empty string.
    EXPECT_EQ(types.NameOf(*door), "Door");
    EXPECT_EQ(types.NameOf(*locked), "LockedDoor");
    EXPECT_EQ(types.NameOf(*other), "");
    // An assertion, because the lines below dereference the result.
    ASSERT_NE(types.Find("LockedDoor"), nullptr);
    // A subclass lists its base's fields first, then its own.
    const auto& fields = types.Find("LockedDoor")->fields;
    EXPECT_EQ(fields.front().name, "_itemID");
    EXPECT_EQ(fields.back().name, "_hits");
    EXPECT_NE(types.Find("LockedDoor")->FindMethod("Unlock"), nullptr);
}

TEST_F(TypeRegistryTest, RegisteringANameOrTypeTwiceKeepsTheFirst) {
    LogCapture log;
    // Two different clashes: here the name is taken, while on the next line the name "Door2" is
    // free but the type is already known as "Door". Neither call may change the first entry.
    types.Register<Hand>("Door");
    types.Register<Door>("Door2");
    EXPECT_TRUE(log.ContainsError("'Door' is already registered"));
    EXPECT_TRUE(log.ContainsError("already registered as 'Door'"));
    EXPECT_EQ(types.Find("Door2"), nullptr);
    EXPECT_EQ(types.Find("Door")->type, std::type_index(typeid(Door)));
}

TEST_F(TypeRegistryTest, InvokeByNameConvertsTheArgument) {
    SceneObject* o = runtime.CreateObject("o");
    Door* door = o->AddComponent<Door>();
    LevelLogic* logic = o->AddComponent<LevelLogic>();
    EXPECT_TRUE(types.Invoke(*door, "Unlock"));
    EXPECT_EQ(door->unlocks, 1);
    // Misspelt on purpose: false means that the component's type has no method of this name.
    EXPECT_FALSE(types.Invoke(*door, "Unlok"));
    struct Case {
        const char* method;
        CallArgument arg;
        const char* expected;
    };
    // Conversions follow the parameter's type. 2.9 to an int is cut to 2, not rounded to 3; a
    // missing argument becomes 0; the number 0 becomes false; and the int 2 reaches a float
    // parameter as 2.0.
    const Case cases[] = {
        {"ShowWin", 3, "ShowWin(3)"},
        {"ShowWin", 2.9f, "ShowWin(2)"},
        {"ShowWin", CallArgument{}, "ShowWin(0)"},
        {"SetMusic", true, "SetMusic(true)"},
        {"SetMusic", 0, "SetMusic(false)"},
        {"SetVolume", 0.5f, "SetVolume(0.500000)"},
        {"SetVolume", 2, "SetVolume(2.000000)"},
    };
    for (const Case& c : cases) {
        logic->calls.clear();
        EXPECT_TRUE(types.Invoke(*logic, c.method, c.arg));
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_EQ(logic->calls.size(), 1u) << c.method;
        EXPECT_EQ(logic->calls[0], c.expected);
    }
    // A string to a number parameter is refused, not guessed.
    LogCapture log;
    logic->calls.clear();
    // Still true, because the method was found. The refused argument shows only in the log and in
    // the call that never happened.
    EXPECT_TRUE(types.Invoke(*logic, "ShowWin", std::string("one")));
    EXPECT_TRUE(logic->calls.empty());
    EXPECT_TRUE(log.ContainsError("'ShowWin'"));
    EXPECT_TRUE(types.Invoke(*door, "Say", std::string("hello")));
    EXPECT_EQ(door->said, "hello");
}

TEST_F(TypeRegistryTest, InvokeOnObjectCallsEveryComponentThatHasTheMethod) {
    SceneObject* o = runtime.CreateObject("o");
    Door* a = o->AddComponent<Door>();
    o->AddComponent<LevelLogic>();
    LockedDoor* b = o->AddComponent<LockedDoor>();
    o->AddComponent<Unregistered>();
    // The result counts the components called: Door and LockedDoor, which inherits SetCode.
    // LevelLogic has no such method, and the unregistered component is passed over.
    EXPECT_EQ(types.InvokeOnObject(*o, "SetCode", 9), 2);
    EXPECT_EQ(a->lastCode, 9);
    EXPECT_EQ(b->lastCode, 9);
    EXPECT_EQ(types.InvokeOnObject(*o, "Nothing"), 0);
}

TEST_F(TypeRegistryTest, DumpStateWritesEveryFieldWithReferencesAsPaths) {
    SceneLoader loader(runtime, types, nullptr);
    // References in the scene use ids, and "d" names "d2" before the text has reached it, so they
    // can only be resolved once the later object exists. An index counts components of the named
    // type alone: index 1 on "d2" is the second Door, though it is the third component there.
    SceneLoadResult r = loader.Load(R"({"objects": [{"id": "room", "name": "Room", "children": [
        {"id": "d", "name": "Door", "components": [{"type": "Door", "fields": {"_itemID": "MainDoorKey", "_code": 5,
          "_accepted": [3, 77], "_frame": {"ref": "room"}, "_twin": {"ref": "d2"}, "_mask": 260,
          "_onOpened": [{"target": "d2", "component": "Door", "method": "SetCode", "arg": 4}]}}]},
        {"id": "d2", "name": "Door2", "components": [{"type": "Recorder"}, {"type": "Door"}, {"type": "Door", "enabled": false}]}]},
        {"id": "x", "components": [{"type": "Door", "fields": {"_twin": {"ref": "d2", "component": "Door", "index": 1}}}]}]})",
                                    "dump.json", 0);
    ASSERT_TRUE(r.ok) << r.error;
    const Json door = types.DumpState(*r.ids.at("d")->GetComponent<Door>());
    EXPECT_EQ(door["type"], "Door");
    EXPECT_EQ(door["enabled"], true);
    const Json& f = door["fields"];
    EXPECT_EQ(f.size(), types.Find("Door")->fields.size());
    EXPECT_EQ(f["_itemID"], "MainDoorKey");
    EXPECT_EQ(f["_accepted"], Json::parse(R"(["Crowbar", 77])"));  // a number without a name stays a number
    EXPECT_EQ(f["_code"], 5);
    // Dumps replace ids with the path of object names from the root, so "d2" comes out as
    // "Room/Door2". A component reference adds its type, and its index only when it is not the
    // first.
    EXPECT_EQ(f["_frame"], Json::parse(R"({"ref": "Room"})"));
    EXPECT_EQ(f["_twin"], Json::parse(R"({"ref": "Room/Door2", "component": "Door"})"));
    EXPECT_EQ(f["_hinge"], nullptr);
    // 260 is 256 + 4, layers 8 and 2. The mask is written as a number even though layer 8 has a
    // name.
    EXPECT_EQ(f["_mask"], 260);
    EXPECT_EQ(f["_onOpened"], Json::parse(R"([{"target": "Room/Door2", "component": "Door", "method": "SetCode", "arg": 4}])"));
    // The scene leaves the tint out, so this is the colour's own default, opaque white.
    EXPECT_EQ(f["_tint"], Json::parse("[1.0, 1.0, 1.0, 1.0]"));
    // Run-time state is dumped beside the fields: a member and a getter.
    r.ids.at("d")->GetComponent<Door>()->Unlock();
    // A dump is a snapshot, so the change made by Unlock needs a new one.
    const Json unlocked = types.DumpState(*r.ids.at("d")->GetComponent<Door>());
    EXPECT_EQ(unlocked["fields"]["unlocks"], 1);
    EXPECT_EQ(unlocked["fields"]["IsLocked"], false);
    // The second Door on d2 is written with its index, so it can be found again.
    const Json x = types.DumpState(*r.ids.at("x")->GetComponent<Door>());
    EXPECT_EQ(x["fields"]["_twin"], Json::parse(R"({"ref": "Room/Door2", "component": "Door", "index": 1})"));
    EXPECT_EQ(r.ids.at("x")->GetComponent<Door>()->_twin, r.ids.at("d2")->GetComponents<Door>()[1]);

    // Needs only a type name, not a component in the scene; an unknown name gives null.
    const Json defaults = types.DefaultState("Door");
    EXPECT_EQ(defaults["fields"]["_itemID"], "Empty");
    EXPECT_EQ(defaults["fields"]["_isLocked"], true);
    EXPECT_EQ(defaults["fields"]["_speed"], 1.0);
    EXPECT_TRUE(types.DefaultState("Nothing").is_null());

    // Dumping an object takes in its children and their components, disabled ones included.
    const Json room = types.DumpState(*r.ids.at("room"));
    EXPECT_EQ(room["name"], "Room");
    ASSERT_EQ(room["children"].size(), 2u);
    EXPECT_EQ(room["children"][1]["components"].size(), 3u);
    EXPECT_EQ(room["children"][1]["components"][2]["enabled"], false);
}

// Each field type reads its documented forms.
TEST_F(TypeRegistryTest, FieldFormsReadAsDocumented) {
    struct Case {
        const char* field;
        const char* json;
        std::function<bool(const Door&)> check;
    };
    // Numbers without an enum name, such as 500, are kept. Three colour values leave alpha at 1,
    // and the hex form ends with alpha: 80 is 128, so 128/255. Masks use all 32 bits, and a list
    // may mix names and layer numbers: "Default" and 31 give 1 + 2147483648. A quaternion has its
    // scalar part last.
    const Case cases[] = {
        {"_itemID", "\"Crowbar\"", [](const Door& d) { return d._itemID == ItemID::Crowbar; }},
        {"_itemID", "21", [](const Door& d) { return d._itemID == ItemID::MainDoorKey; }},
        {"_itemID", "500", [](const Door& d) { return int(d._itemID) == 500; }},
        {"_code", "-7", [](const Door& d) { return d._code == -7; }},
        {"_code", "3.0", [](const Door& d) { return d._code == 3; }},
        {"_speed", "2", [](const Door& d) { return d._speed == 2.0f; }},
        {"_tint", "[0.5, 0.25, 0]", [](const Door& d) { return d._tint == Color{0.5f, 0.25f, 0.0f, 1.0f}; }},
        {"_tint", "\"#00ff0080\"", [](const Door& d) { return d._tint.g == 1.0f && std::abs(d._tint.a - 128 / 255.0f) < 1e-6f; }},
        {"_mask", "4294967295", [](const Door& d) { return d._mask.value == 0xFFFFFFFFu; }},
        {"_mask", "[\"Default\", 31]", [](const Door& d) { return d._mask.value == (1u | (1u << 31)); }},
        {"_mask", "[]", [](const Door& d) { return d._mask.value == 0u; }},
        {"_closed", "[0, 0, 0, 1]", [](const Door& d) { return math::Approximately(d._closed, math::Identity()); }},
        {"_frame", "null", [](const Door& d) { return d._frame == nullptr; }},
        {"_combination", "[]", [](const Door& d) { return d._combination.empty(); }},
        {"_onOpened", "[]", [](const Door& d) { return d._onOpened.PersistentCallCount() == 0; }},
    };
    for (const Case& c : cases) {
        SceneLoader loader(runtime, types, nullptr);
        // The first piece ends with the quote that opens the field name and the next literal
        // closes it, giving for example {"_code": -7} inside "fields".
        const std::string scene = std::string(R"({"objects": [{"components": [{"type": "Door", "fields": {")") + c.field +
                                  "\": " + c.json + "}}]}]}";
        SceneLoadResult r = loader.Load(scene, "forms.json", 0);
        ASSERT_TRUE(r.ok) << c.field << " = " << c.json << ": " << r.error;
        EXPECT_TRUE(c.check(*r.roots[0]->GetComponent<Door>())) << c.field << " = " << c.json;
        // The runtime is shared by all cases, so each door is removed before the next scene loads.
        // This comes after the check, which still reads the component.
        runtime.DestroyImmediate(r.roots[0]);
    }
}

}  // namespace
}  // namespace scenetest
