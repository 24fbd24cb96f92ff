// The doors of the house (D1..D14 in the plan in House.cpp), the broken door
// in the upper hall, and the dungeon door's first-opening analytics.
//
// A door object stands at its hinge (rotating) or at the doorway's middle
// (sliding), on the Door layer, with a kinematic body so the trigger volume
// below it reports to the Door; the leaf and the handle are its children.
// Doors that are the only way into a room carry an occlusion portal whose
// forward points into that room and hides the room's furniture while shut.
// Doors with locks also shut the navmesh in their doorway while they are
// closed and locked (a NavMeshGate beside the door, kept by the door's
// DoorNavGate): the navmesh runs through every doorway, and without the gate
// the enemy's agent would walk through a locked door.
#include "HouseParts.h"
#include "HouseSections.h"

namespace scenegen::house {

namespace {

struct DoorSpec {
    const char* id;
    V3 at;             // hinge (rotating) or doorway middle (sliding), at floor height
    float closedYaw;   // the door's forward points into the room its portal hides
    float openedYaw;   // rotating doors
    V3 slideTo{0, 0, 0};  // sliding doors: the opened position
    bool sliding = false;
    float width = kDoorWidth - 0.05f;
    std::vector<const char*> locks = {};  // item handler ids (HouseItems.cpp)
    bool autoOpen = true;
    bool autoCloseAfter = false;
    const char* lockTerm = "";       // the hint shown while locked
    std::vector<const char*> hides = {};  // furniture groups (HouseFurniture.cpp) behind the portal
    Paint paint = paint::DarkWood();
};

Obj MakeDoor(const Ids& id, const DoorSpec& d) {
    Obj door(id(d.id), "Door");
    door.Layer("Door").Pos(d.at).Rot({0, d.closedYaw, 0});
    Json locks = Json::array();
    for (const char* lock : d.locks) locks.push_back(id.R(lock));
    Json fields{{"_rotatable", !d.sliding},
                {"_openSound", "door_open"},
                {"_closeSound", "door_close"},
                {"_isLockedSound", "door_locked"},
                {"_locks", locks},
                {"_autoOpen", d.autoOpen},
                {"_autoCloseBefore", true},
                {"_autoCloseAfter", d.autoCloseAfter},
                {"_duration", d.sliding ? 0.6f : 0.5f}};
    if (d.sliding) {
        fields["_openedPosition"] = Json::array({d.slideTo[0], d.slideTo[1], d.slideTo[2]});
        fields["_closedPosition"] = Json::array({d.at[0], d.at[1], d.at[2]});
        fields["_openSound"] = "slide_open";
        fields["_closeSound"] = "slide_close";
    } else {
        fields["_closedRotation"] = Json::array({0, d.closedYaw, 0});
        fields["_openedRotation"] = Json::array({0, d.openedYaw, 0});
    }
    if (*d.lockTerm) fields["_lockInfoLocalizedString"] = d.lockTerm;
    door.Add("Rigidbody", {{"isKinematic", true}, {"useGravity", false}, {"mass", 20.0f}});
    door.Add("Door", fields);
    if (!d.hides.empty()) {
        Json hides = Json::array();
        for (const char* h : d.hides) hides.push_back(id.R(h));
        door.Add("OcclusionPortal", {{"open", false}});
        door.Add("PortalOcclusion", {{"hides", hides}});
    }
    // The leaf runs along the door's local X: from the hinge for a rotating
    // door, centred for a sliding one.
    const float mid = d.sliding ? 0.0f : d.width / 2;
    Obj leaf = Box(id(std::string(d.id) + "_leaf"), "Leaf", {mid, 1.09f, 0}, {d.width, 2.16f, 0.06f}, d.paint);
    leaf.Layer("Door");
    door.Child(std::move(leaf));
    const float handleX = d.sliding ? d.width / 2 - 0.12f : d.width - 0.1f;
    for (float side : {-1.0f, 1.0f}) {
        Obj knob = Shape(id(std::string(d.id) + (side < 0 ? "_knob_a" : "_knob_b")), "Knob", "Sphere",
                         {handleX, 1.0f, side * 0.06f}, {0.07f, 0.07f, 0.07f}, paint::Metal());
        knob.Layer("Door");
        door.Child(std::move(knob));
    }
    // The enemy's approach: a volume round the doorway, reporting to the Door.
    Obj trigger(id(std::string(d.id) + "_trigger"), "Trigger");
    trigger.Layer("Trigger").Pos({mid, 1.2f, 0}).Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({2.6f, 2.4f, 2.6f})}});
    door.Child(std::move(trigger));
    return door;
}

// The gate over a locked door's doorway: the door's pose (not its child, so
// it does not swing with the leaf), the doorway's width and the wall's
// thickness plus a margin, from below the floor (the cellar stairs start
// right behind their door) to well under the floor above.
Obj MakeNavGate(const Ids& id, const DoorSpec& d) {
    const float mid = d.sliding ? 0.0f : d.width / 2;
    Obj gate(id(std::string(d.id) + "_navgate"), "NavGate");
    gate.Pos(d.at).Rot({0, d.closedYaw, 0});
    gate.Add("NavMeshGate", {{"center", Json::array({mid, 0.35f, 0.0f})},
                             {"size", Json::array({d.width + 0.5f, 1.7f, kWall + 0.4f})}});
    return gate;
}

void DeclareTerms(Terms& t) {
    t.Add("house/door/padlocked", "The door is padlocked.", "Дверь заперта на навесной замок.",
          "الباب مقفل بقفل معلّق.");
    t.Add("house/door/front", "The front door is locked. Where is its key?", "Входная дверь заперта. Где же ключ?",
          "الباب الأمامي مقفل. أين مفتاحه؟");
    t.Add("house/door/back", "The back door is locked from the inside. It needs its key.",
          "Задняя дверь заперта изнутри. Нужен её ключ.", "الباب الخلفي مقفل من الداخل. يحتاج إلى مفتاحه.");
    t.Add("house/door/study", "The study is locked. The lock plate is screwed on.",
          "Кабинет заперт. Накладка замка привинчена.", "المكتب مقفل. صفيحة القفل مثبّتة بالبراغي.");
    t.Add("house/door/garage", "Chained and bolted. It will take more than one tool.",
          "На цепи и на засове. Одного инструмента тут мало.", "مقيّد بسلسلة ومثبّت بمزلاج. يحتاج إلى أكثر من أداة.");
    t.Add("house/door/cellar", "Thick cobwebs cover the cellar door.", "Дверь в подвал затянута густой паутиной.",
          "خيوط عنكبوت كثيفة تغطي باب القبو.");
    t.Add("house/door/bathroom", "The bathroom is locked. A small key would fit.",
          "Ванная заперта. Подойдёт маленький ключ.", "الحمّام مقفل. يناسبه مفتاح صغير.");
    t.Add("house/door/shed", "The shed is locked.", "Сарай заперт.", "السقيفة مقفلة.");
}

}  // namespace

std::vector<Obj> BuildDoors(Context& context, const Ids& id) {
    DeclareTerms(context.terms);
    const float G = kGround, U = kUpper;
    std::vector<DoorSpec> specs;
    // Ground floor.
    specs.push_back({.id = "house_door_living", .at = {6, G, 2.85f}, .closedYaw = -90, .openedYaw = 0,
                     .locks = {"house_lock_tutorial_padlock"}, .lockTerm = "house/door/padlocked"});
    specs.push_back({.id = "house_door_kitchen", .at = {3, G, 7.13f}, .closedYaw = 0, .openedYaw = 0,
                     .slideTo = {4.3f, G, 7.13f}, .sliding = true, .hides = {"house_furn_kitchen"},
                     .paint = paint::LightWood()});
    specs.push_back({.id = "house_door_front", .at = {9.2f, G, 0}, .closedYaw = 180, .openedYaw = 270,
                     .width = 1.35f, .locks = {"house_lock_front"}, .autoOpen = false, .lockTerm = "house/door/front"});
    specs.push_back({.id = "house_door_back", .at = {0, G, 9.85f}, .closedYaw = -90, .openedYaw = 0,
                     .locks = {"house_lock_back"}, .autoOpen = false, .lockTerm = "house/door/back"});
    specs.push_back({.id = "house_door_study", .at = {11, G, 4.15f}, .closedYaw = 90, .openedYaw = 0,
                     .locks = {"house_lock_study"}, .lockTerm = "house/door/study"});
    specs.push_back({.id = "house_door_study_dining", .at = {14.5f, G, 7.13f}, .closedYaw = 0, .openedYaw = 0,
                     .slideTo = {15.8f, G, 7.13f}, .sliding = true, .paint = paint::LightWood()});
    specs.push_back({.id = "house_door_dining", .at = {11, G, 13.9f}, .closedYaw = 90, .openedYaw = 0,
                     .autoCloseAfter = true});
    specs.push_back({.id = "house_door_garage", .at = {18, G, 4.15f}, .closedYaw = 90, .openedYaw = 0,
                     .locks = {"house_lock_garage_chain", "house_lock_garage_nut"}, .autoOpen = false,
                     .lockTerm = "house/door/garage", .hides = {"house_furn_garage", "house_car"},
                     .paint = paint::Metal()});
    specs.push_back({.id = "house_door_cellar", .at = {6.12f, G, 8}, .closedYaw = 0, .openedYaw = -90, .width = 1.36f,
                     .locks = {"house_lock_cobweb"}, .lockTerm = "house/door/cellar",
                     .paint = paint::Plain(0.22f, 0.16f, 0.12f, "Wood")});
    // Upper floor.
    specs.push_back({.id = "house_door_child", .at = {6, U, 2.85f}, .closedYaw = -90, .openedYaw = -180,
                     .autoCloseAfter = true, .hides = {"house_furn_child"}});
    specs.push_back({.id = "house_door_bedroom", .at = {6, U, 9.35f}, .closedYaw = -90, .openedYaw = -180,
                     .hides = {"house_furn_bedroom"}});
    specs.push_back({.id = "house_door_library", .at = {11.13f, U, 3.5f}, .closedYaw = 90, .openedYaw = 90,
                     .slideTo = {11.13f, U, 4.85f}, .sliding = true, .hides = {"house_furn_library", "house_furn_passage"},
                     .paint = paint::LightWood()});
    specs.push_back({.id = "house_door_bathroom", .at = {11, U, 13.9f}, .closedYaw = 90, .openedYaw = 0,
                     .locks = {"house_lock_bathroom"}, .autoOpen = false, .lockTerm = "house/door/bathroom",
                     .hides = {"house_furn_bathroom"}, .paint = paint::Plain(0.5f, 0.5f, 0.45f)});
    // The shed.
    specs.push_back({.id = "house_door_shed", .at = {-3, G, -5.65f}, .closedYaw = -90, .openedYaw = -180,
                     .locks = {"house_lock_shed"}, .autoOpen = false, .lockTerm = "house/door/shed",
                     .hides = {"house_furn_shed"}, .paint = paint::Plain(0.3f, 0.24f, 0.18f, "Wood")});

    std::vector<Obj> doors;
    for (const DoorSpec& d : specs) {
        Obj door = MakeDoor(id, d);
        // The dungeon door reports its first opening once per installation.
        if (std::string(d.id) == "house_door_cellar")
            door.Add("DoorOpenAnalyticsSender", {{"_door", id.R("house_door_cellar", "Door")}});
        if (!d.locks.empty()) door.Add("DoorNavGate", {{"_gate", id.R(std::string(d.id) + "_navgate", "NavMeshGate")}});
        doors.push_back(std::move(door));
        if (!d.locks.empty()) doors.push_back(MakeNavGate(id, d));
    }
    // The cellar door stands in the open hall: give it a frame and a head.
    doors.push_back(Box(id("house_cellar_door_head"), "DoorHead", {6.8f, G + 2.5f, 8}, {1.5f, 0.6f, kWall},
                        paint::Plaster()));

    // The broken door: an old leaf leaning on the upper hall's wall; touched,
    // it falls flat with a bang that calls the enemy.
    Obj broken(id("house_broken_door"), "BrokenDoor");
    broken.Pos({6.3f, U + 1.08f, 6.6f}).Rot({0, 90, -8}).Scale({1.2f, 2.1f, 0.06f})
        .Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.28f, 0.2f, 0.14f)}, {"pattern", "Wood"}, {"patternScale", 2.0f}})
        .Add("BoxCollider")
        .Add("Rigidbody", {{"isKinematic", true}, {"mass", 15.0f}})
        .Add("DropCaller", {{"_noiseSounds", Json::array({"impact", "wall_hit"})}, {"_callEnemy", true}})
        .Add("BrokenDoor");
    doors.push_back(std::move(broken));

    Obj group(id("house_doors"), "Doors");
    group.Children(std::move(doors));
    return {group};
}

}  // namespace scenegen::house
