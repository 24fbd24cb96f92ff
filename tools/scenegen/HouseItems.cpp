// Items, the stashes they are spread over, the four placement generators,
// the item handlers that lock doors or hold things (padlocks, locks, the
// safe, the cobwebs, the mouse trap, the crate, the boiler-room wall), the
// tutorial, and the item keeper under the house. What opens what, and why
// every random placement stays solvable, is in the plan in House.cpp.
//
// An item is a root with the Item, a kinematic Rigidbody and a DropCaller on
// the Item layer; its models (children) carry the colliders, so the carried
// item's colliders move to the Hand layer with the models and touch nothing.
#include "HouseItems.h"

#include "HouseSections.h"

namespace scenegen::house {

namespace {

// Turns a numeric size into the string the components store. MakeItem and MakeStash both go
// through it, so an item's _stashType and a stash's are spelled the same. Anything other than 0
// and 1 becomes "Big", so a wrong number is not reported.
const char* StashName(int type) { return type == 0 ? "Small" : type == 1 ? "Middle" : "Big"; }

}  // namespace

// Builds one item from its design: a root at `at`, with one child per part. kind.id names the
// scene object, while kind.itemID is the string the handlers in BuildItems ask for. `at` is local
// to whatever parent the caller adds the item to: Generator passes zero and moves the parent,
// while the fixed items get their real place here.
Obj MakeItem(const Ids& id, const ItemDesign& kind, V3 at) {
    Obj item(id(kind.id), "Item");
    item.Layer("Item").Pos(at);
    Json models = Json::array();
    int n = 0;
    for (const ItemPart& p : kind.parts) {
        // Part ids follow the order of the design's parts, so the hammer's handle is
        // house_item_hammer_m0 and its head house_item_hammer_m1 (before id() maps the base).
        // Reordering the parts in ItemDesigns therefore changes which model an id means.
        const std::string partId = id(kind.id) + "_m" + std::to_string(n++);
        Obj m(partId, "Model");
        m.Layer("Item").Pos(p.at).Rot(p.rot).Scale(p.scale);
        Json renderer{{"mesh", p.mesh}, {"color", p.color}, {"smoothness", 0.4f}};
        if (p.glow) renderer["emission"] = Color(0.35f, 0.3f, 0.2f);
        // The mesh may be a cylinder or a sphere, but the collider is a box for each part, so a
        // wheel or a skull rests on flat faces.
        m.Add("MeshRenderer", renderer).Add("BoxCollider");
        // _models has to list the same parts that become children. Filling both in one loop keeps
        // them in step; a part missing from the list would be a child the Item does not know as
        // its model.
        models.push_back(Ref(partId));
        item.Child(std::move(m));
    }
    // Kinematic from the start, so a placed item stays exactly where it was put and does not fall
    // or slide off its surface when the scene loads. The mass also picks the landing sounds below.
    item.Add("Rigidbody", {{"isKinematic", true}, {"mass", kind.mass}, {"drag", 0.2f}, {"angularDrag", 0.5f}});
    // A thrown or dropped item lands with a noise the enemy hears; in the hand
    // (Hand layer, kinematic) it touches nothing and stays quiet.
    item.Add("DropCaller", {{"_noiseSounds", kind.mass >= 1.0f ? Json::array({"impact", "clatter"}) : Json::array({"clatter"})},
                            {"_callEnemy", true}});
    // Ties the item to the rest of the scene: _itemID is matched by name with a handler's _itemID,
    // the label is a term key and not a text, and _stashType uses the same words as the stashes.
    // The hand offsets are plain arrays copied from the design.
    item.Add("Item", {{"_itemID", kind.itemID},
                      {"_itemLabelLocalizedString", kind.term},
                      {"_handPositionOffset", Json::array({kind.hand[0], kind.hand[1], kind.hand[2]})},
                      {"_handRotationOffset", Json::array({kind.handRot[0], kind.handRot[1], kind.handRot[2]})},
                      {"_models", models},
                      {"_stashType", StashName(kind.stash)},
                      // Stash anchors sit on the surface; the item rests on it.
                      {"_placementPositionOffset", Json::array({0, 0.01f, 0})},
                      {"_placementRotationOffset", Json::array({0, kind.stashYaw, 0})}});
    return item;
}

// The table of item designs, built on the first call and kept for the rest of the program, so
// references into it (FindItem returns one) stay valid. Each call also declares the item labels in
// the given Terms, which means Terms::Add receives the same terms many times: FindItem comes
// through here for each lookup.
const std::vector<ItemDesign>& ItemDesigns(Terms& t) {
    static std::vector<ItemDesign> specs;
    // The table is filled just once, but the labels must still reach the Terms passed this time,
    // which may be another object than on the first call. Returning without the loop would leave
    // that one without item labels.
    if (!specs.empty()) {
        for (const ItemDesign& s : specs) t.Add(s.term, s.en, s.ru, s.ar);
        return specs;
    }
    // Colours shared by several designs below; a colour used by one item is written in place.
    const Json steel = Color(0.72f, 0.74f, 0.78f), wood = Color(0.45f, 0.3f, 0.18f), black = Color(0.08f, 0.08f, 0.08f);
    // Keys: a ring, a shaft and a bit, each key its own colour.
    auto key = [](Json c) {
        // Laid out along Z: the ring is centred at -0.05, the shaft runs from -0.03 to 0.07 and
        // the bit sits near its far end at 0.06, pushed out to +X. Only the colour differs between
        // keys, so that is what tells them apart by sight.
        return std::vector<ItemPart>{{"Cylinder", {0, 0.01f, -0.05f}, {0.05f, 0.01f, 0.05f}, c},
                                     {"Box", {0, 0.01f, 0.02f}, {0.015f, 0.012f, 0.1f}, c},
                                     {"Box", {0.012f, 0.01f, 0.06f}, {0.025f, 0.012f, 0.02f}, c}};
    };
    // The values in each entry are, in order: scene id, item ID, term, English, Russian and Arabic
    // label, stash size (0, 1 or 2), parts, mass, hand offset, hand rotation. Trailing values an
    // entry leaves out keep the defaults of ItemDesign. Inside a part the order is mesh, position,
    // scale, colour, then rotation.
    auto add = [&](ItemDesign s) { specs.push_back(std::move(s)); };
    // No generator or fixed place in BuildItems holds the pick. It comes out of the mouse trap,
    // whose _itemPrefab names it, and opens the tutorial padlock.
    add({"house_item_picklock", "Picklock", "house/item/picklock", "Lock pick", "Отмычка", "أداة فتح الأقفال", 0,
         {{"Box", {0, 0.01f, 0}, {0.012f, 0.012f, 0.16f}, steel}, {"Box", {0, 0.01f, -0.07f}, {0.03f, 0.02f, 0.04f}, black}}});
    add({"house_item_main_key", "MainDoorKey", "house/item/main_key", "Front door key", "Ключ от входной двери",
         "مفتاح الباب الأمامي", 0, key(Color(0.95f, 0.78f, 0.2f))});
    add({"house_item_back_key", "BackDoorKey", "house/item/back_key", "Back door key", "Ключ от задней двери",
         "مفتاح الباب الخلفي", 0, key(Color(0.8f, 0.42f, 0.2f))});
    add({"house_item_bathroom_key", "SecretBathroomKey", "house/item/bathroom_key", "Small bathroom key",
         "Маленький ключ от ванной", "مفتاح الحمّام الصغير", 0, key(Color(0.35f, 0.85f, 0.85f))});
    add({"house_item_shed_key", "ShedKey", "house/item/shed_key", "Rusty shed key", "Ржавый ключ от сарая",
         "مفتاح السقيفة الصدئ", 0, key(Color(0.45f, 0.6f, 0.3f))});
    // The digits are label text and nothing more: the safe asks for the item ID "SafeCode" and has
    // no code among its fields. Whoever changes the digits has to change them in all three
    // languages.
    add({"house_item_safe_code", "SafeCode", "house/item/safe_code", "Note with the safe code: 4-7-1-9",
         "Записка с кодом сейфа: 4-7-1-9", "ورقة برمز الخزنة: 4-7-1-9", 0,
         {{"Box", {0, 0.003f, 0}, {0.15f, 0.006f, 0.2f}, Color(0.95f, 0.92f, 0.75f)},
          {"Box", {0, 0.007f, 0.03f}, {0.1f, 0.002f, 0.02f}, Color(0.8f, 0.1f, 0.1f)}}});
    add({"house_item_lighter", "Lighter", "house/item/lighter", "Lighter", "Зажигалка", "ولاعة", 0,
         {{"Box", {0, 0.04f, 0}, {0.035f, 0.08f, 0.018f}, Color(0.9f, 0.12f, 0.1f)},
          {"Box", {0, 0.088f, 0}, {0.03f, 0.015f, 0.016f}, steel}}});
    // A mass of 1.0 lies exactly on the limit in MakeItem (>= 1.0), so the saw lands with both
    // "impact" and "clatter". At 0.9 it would keep just the clatter.
    add({"house_item_hacksaw", "Hacksaw", "house/item/hacksaw", "Hacksaw", "Ножовка по металлу", "منشار حديد", 1,
         {{"Box", {0, 0.06f, 0}, {0.02f, 0.02f, 0.4f}, Color(0.2f, 0.35f, 0.85f)},
          {"Box", {0, 0.015f, 0}, {0.005f, 0.02f, 0.38f}, steel},
          {"Box", {0, 0.04f, -0.22f}, {0.03f, 0.09f, 0.05f}, Color(0.2f, 0.35f, 0.85f)}}, 1.0f, {0, 0, 0.1f}});
    add({"house_item_spanner", "Spanner", "house/item/spanner", "Spanner", "Гаечный ключ", "مفتاح ربط", 1,
         {{"Box", {0, 0.01f, 0}, {0.04f, 0.02f, 0.3f}, Color(0.95f, 0.55f, 0.1f)},
          {"Box", {0, 0.01f, 0.16f}, {0.08f, 0.02f, 0.05f}, Color(0.95f, 0.55f, 0.1f)}}, 1.0f, {0, 0, 0.1f}});
    add({"house_item_screwdriver", "ScrewDriver", "house/item/screwdriver", "Screwdriver", "Отвёртка", "مفك براغي", 0,
         {{"Box", {0, 0.02f, -0.05f}, {0.035f, 0.035f, 0.1f}, Color(0.95f, 0.85f, 0.1f)},
          {"Box", {0, 0.02f, 0.06f}, {0.008f, 0.008f, 0.13f}, steel}}});
    add({"house_item_hammer", "Hammer", "house/item/hammer", "Hammer", "Молоток", "مطرقة", 1,
         {{"Box", {0, 0.02f, 0}, {0.035f, 0.035f, 0.32f}, wood},
          {"Box", {0, 0.03f, 0.16f}, {0.12f, 0.05f, 0.05f}, Color(0.25f, 0.25f, 0.28f)}}, 1.0f, {0, -0.05f, 0.1f}});
    // Its size is Big, but it goes on the garage workbench as a fixed item and is in no
    // generator's list, so the size has no say in where BuildItems puts it. The same holds for the
    // skull and the brick.
    add({"house_item_sledgehammer", "Sledgehammer", "house/item/sledgehammer", "Sledgehammer", "Кувалда",
         "مطرقة ثقيلة", 2,
         {{"Box", {0, 0.03f, 0}, {0.05f, 0.05f, 0.8f}, wood},
          {"Box", {0, 0.07f, 0.4f}, {0.25f, 0.13f, 0.13f}, Color(0.2f, 0.2f, 0.22f)}}, 4.0f, {0.05f, -0.15f, 0.2f},
         {-20, 0, 0}});
    add({"house_item_skull", "SecretDoor_Skull", "house/item/skull", "Skull", "Череп", "جمجمة", 1,
         {{"Sphere", {0, 0.1f, 0}, {0.18f, 0.2f, 0.2f}, Color(0.9f, 0.87f, 0.76f)},
          {"Box", {0, 0.03f, 0.04f}, {0.1f, 0.05f, 0.1f}, Color(0.85f, 0.82f, 0.7f)}}});
    add({"house_item_candle", "SecretDoor_Candle", "house/item/candle", "Black candle", "Чёрная свеча",
         "شمعة سوداء", 0,
         {{"Cylinder", {0, 0.09f, 0}, {0.05f, 0.09f, 0.05f}, Color(0.18f, 0.08f, 0.22f)},
          {"Box", {0, 0.185f, 0}, {0.01f, 0.02f, 0.01f}, black}}});
    // The item IDs beginning with Car_ or SecretDoor_ are not asked for by any handler in
    // BuildItems, so a misspelt one would not show up against the handlers there.
    add({"house_item_battery", "Car_Battery", "house/item/battery", "Car battery", "Автомобильный аккумулятор",
         "بطارية السيارة", 2,
         {{"Box", {0, 0.1f, 0}, {0.3f, 0.2f, 0.18f}, Color(0.12f, 0.12f, 0.16f)},
          {"Box", {0, 0.2f, 0}, {0.2f, 0.02f, 0.12f}, Color(0.95f, 0.8f, 0.1f)},
          {"Cylinder", {0.1f, 0.22f, 0}, {0.03f, 0.02f, 0.03f}, Color(0.85f, 0.1f, 0.1f)}}, 6.0f, {0.05f, -0.25f, 0.3f}});
    add({"house_item_radiator", "Car_CoolerRadiator", "house/item/radiator", "Radiator", "Радиатор",
         "مشعاع السيارة", 2,
         {{"Box", {0, 0.2f, 0}, {0.6f, 0.4f, 0.06f}, Color(0.65f, 0.67f, 0.7f)},
          {"Box", {0, 0.42f, 0}, {0.62f, 0.04f, 0.08f}, Color(0.3f, 0.3f, 0.32f)}}, 4.0f, {0.05f, -0.35f, 0.45f}});
    // Two thin blades cross at right angles on top of a flat disc. The disc lies flat in a stash
    // pose, and the hand rotation of -70 about X tips it up when carried. Like the picklock, the
    // fan is not placed by BuildItems; the nailed crate names it as its _itemPrefab.
    add({"house_item_fan", "Car_Fan", "house/item/fan", "Radiator fan", "Вентилятор радиатора", "مروحة المبرد", 1,
         {{"Cylinder", {0, 0.02f, 0}, {0.34f, 0.02f, 0.34f}, Color(0.15f, 0.55f, 0.3f)},
          {"Box", {0, 0.04f, 0}, {0.32f, 0.01f, 0.06f}, Color(0.1f, 0.35f, 0.2f)},
          {"Box", {0, 0.04f, 0}, {0.06f, 0.01f, 0.32f}, Color(0.1f, 0.35f, 0.2f)}}, 1.5f, {0, -0.1f, 0.15f}, {-70, 0, 0}});
    // The backrest stands at -Z, so the hand rotation of 180 about Y turns the seat round when it
    // is carried. The backrest reaches 0.7 above the base (centre 0.4, height 0.6), which is why
    // the hand offset drops it by 0.6.
    add({"house_item_seat", "Car_Seat", "house/item/seat", "Driver's seat", "Водительское сиденье", "مقعد السائق", 2,
         {{"Box", {0, 0.08f, 0}, {0.5f, 0.16f, 0.5f}, Color(0.45f, 0.22f, 0.1f)},
          {"Box", {0, 0.4f, -0.22f}, {0.5f, 0.6f, 0.12f}, Color(0.45f, 0.22f, 0.1f)}}, 8.0f, {0.05f, -0.6f, 0.55f},
         {0, 180, 0}});
    add({"house_item_water", "Car_Water_Container", "house/item/water", "Water canister", "Канистра с водой",
         "عبوة ماء", 1,
         {{"Box", {0, 0.15f, 0}, {0.22f, 0.3f, 0.14f}, Color(0.2f, 0.45f, 0.95f)},
          {"Cylinder", {0.06f, 0.32f, 0}, {0.05f, 0.02f, 0.05f}, Color(0.9f, 0.9f, 0.9f)}}, 3.0f, {0, -0.15f, 0.1f}});
    // The 90 degrees about Z lay the cylinder's axis along X, so the wheel stands on its tread.
    // With a diameter of 0.6 and its centre at 0.3 the tread just touches the surface at 0; a
    // change of diameter needs the centre moved to half of it. The hub is a little thicker, 0.11
    // against 0.1, so it shows on both sides.
    add({"house_item_wheel", "Car_Wheel", "house/item/wheel", "Wheel", "Колесо", "عجلة", 2,
         {{"Cylinder", {0, 0.3f, 0}, {0.6f, 0.1f, 0.6f}, black, {0, 0, 90}},
          {"Cylinder", {0, 0.3f, 0}, {0.3f, 0.11f, 0.3f}, Color(0.6f, 0.6f, 0.62f), {0, 0, 90}}}, 8.0f,
         {0.15f, -0.5f, 0.6f}, {0, 90, 0}});
    add({"house_item_brick", "Brick", "house/item/brick", "Brick", "Кирпич", "طوبة", 1,
         {{"Box", {0, 0.035f, 0}, {0.2f, 0.07f, 0.1f}, Color(0.72f, 0.3f, 0.2f)}}, 2.0f});
    // The first call has to declare the labels as well, since the early return above is not taken
    // then.
    for (const ItemDesign& s : specs) t.Add(s.term, s.en, s.ru, s.ar);
    return specs;
}

// Looks a design up by its scene id, such as "house_item_hammer", not by its item ID "Hammer". The
// search is linear, which is enough for some twenty designs. As a side effect it declares the
// labels in `t`, through ItemDesigns.
const ItemDesign& FindItem(Terms& t, const std::string& id) {
    for (const ItemDesign& s : ItemDesigns(t))
        if (id == s.id) return s;
    // An unknown id is not an error: the caller gets one shared, default-made design with no
    // parts. Being static, it outlives the call, so the returned reference stays valid.
    static ItemDesign none;
    return none;
}

namespace {

// --- stashes --------------------------------------------------------------------------

struct StashSpot {
    // Base of two ids: the stash itself and its marker, which adds "_footing". It has to be unique
    // across the four tables.
    const char* id;
    V3 at;      // the surface the item rests on
    int type;   // 0 Small, 1 Middle, 2 Big
    // Turn about the vertical axis in degrees. None of the tables in BuildItems sets it, so those
    // stashes keep the world's axes.
    float yaw = 0;
};

// Builds a stash anchor with a flat square marker as its child. The marker's side grows with the
// stash size, 0.4, 0.7 or 1.1, using the same numbers as StashName: 0, 1 and anything else. The
// anchor sits on the surface itself, so the position in a table is the height of the table top or
// floor.
Obj MakeStash(const Ids& id, const StashSpot& s) {
    Obj stash(id(s.id), "Stash");
    stash.Pos(s.at).Rot({0, s.yaw, 0});
    const float size = s.type == 0 ? 0.4f : s.type == 1 ? 0.7f : 1.1f;
    Obj footing(id(std::string(s.id) + "_footing"), "Footing");
    // A slab 5 mm thick centred 3 mm up spans 0.5 mm to 5.5 mm above the surface. It stays clear
    // of the surface, so the two do not flicker, and below the 10 mm at which MakeItem's placement
    // offset rests an item.
    footing.Pos({0, 0.003f, 0}).Scale({size, 0.005f, size})
        .Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.9f, 0.2f, 0.9f, 0.5f)}, {"unlit", true}});
    stash.Add("Stash", {{"_stashType", StashName(s.type)}, {"_footing", Ref(id(std::string(s.id) + "_footing"))}});
    stash.Child(std::move(footing));
    return stash;
}

// One generator: its stashes (under one parent) and the items it spreads.
Obj Generator(Context& context, const Ids& id, const std::string& name, const std::vector<StashSpot>& spots,
              const std::vector<const char*>& items, V3 holding) {
    // The name is part of four ids: the generator, its stashes' parent, its items' parent, and the
    // object's visible name. Two generators with one name would collide.
    Obj root(id("house_gen_" + name), "Placement_" + name);
    Obj stashes(id("house_stashes_" + name), "Stashes");
    Json stashRefs = Json::array();
    for (const StashSpot& s : spots) {
        // The child and the reference are made in the same pass, so _stashes has the order of the
        // table and holds nothing that is not under the stashes' parent.
        stashes.Child(MakeStash(id, s));
        stashRefs.push_back(Ref(id(s.id), "Stash"));
    }
    Obj itemsParent(id("house_items_" + name), "Items");
    // The items begin in one pile: each is made at zero under this parent, so they share the
    // holding point until the generator spreads them.
    itemsParent.Pos(holding);
    Json itemRefs = Json::array();
    for (const char* item : items) {
        // The strings are scene ids and must be spelled as in ItemDesigns. A misspelt one is not
        // reported by FindItem.
        itemsParent.Child(MakeItem(id, FindItem(context.terms, item), {0, 0, 0}));
        itemRefs.push_back(Ref(id(item), "Item"));
    }
    // References are made from ids, so the parents can be named here although they are attached to
    // the root a few lines further down.
    root.Add("ItemPlacementGenerator", {{"_stashesParent", Ref(id("house_stashes_" + name))},
                                        {"_itemsParent", Ref(id("house_items_" + name))},
                                        {"_stashes", stashRefs},
                                        {"_items", itemRefs}});
    root.Child(std::move(stashes)).Child(std::move(itemsParent));
    return root;
}

// --- handlers -----------------------------------------------------------------------------

struct HandlerText {
    // Key under which the handler's name is declared; it must be unique among the terms, since
    // HandlerFields declares the texts under it.
    const char* labelTerm;
    // English, Russian, Arabic, in that order: HandlerFields passes them on by index.
    const char* label[3];
    // Key of the text stored as _lockInfoLocalizedString; the hints below tell the player what is
    // needed.
    const char* hintTerm;
    const char* hint[3];
};

// Declares a handler's two texts and returns the six fields that locks, padlocks, breakers and the
// rest have in common. Callers with more to say (_shackle, _handle, _itemPrefab and so on) add
// their own keys to the result before handing it to the component. The item ID must equal the
// itemID of a design in ItemDesigns; nothing here checks that.
Json HandlerFields(Context& context, const char* itemID, const HandlerText& text, const char* analytics,
                   bool removeItem, const char* sound) {
    context.terms.Add(text.labelTerm, text.label[0], text.label[1], text.label[2]);
    context.terms.Add(text.hintTerm, text.hint[0], text.hint[1], text.hint[2]);
    // _isNeedRemoveAfterOpen decides whether the item is used up. In BuildItems the keys, the
    // picklock, the safe's note and the brick are; the screwdriver, hacksaw, spanner, lighter,
    // hammer and sledgehammer are kept. An item that serves two handlers must not be removed by
    // the first.
    return {{"_itemID", itemID},
            {"_itemLabelLocalizedString", text.labelTerm},
            {"_lockInfoLocalizedString", text.hintTerm},
            {"_analyticsName", analytics},
            {"_isNeedRemoveAfterOpen", removeItem},
            {"_usedSound", sound}};
}

// A lock plate on a door frame: a brass plate with a keyhole, on Interact.
Obj LockPlate(Context& context, const Ids& id, const char* base, V3 at, float yaw, const char* itemID,
              const HandlerText& text, const char* analytics, bool removeItem) {
    Obj lock(id(base), "Lock");
    // The collider is larger than the visible plate, 0.22 by 0.3 against 0.1 by 0.22, so the
    // player need not aim exactly. The plate and keyhole are made without colliders, which leaves
    // this one on the Interact layer as what the probe meets.
    lock.Layer("Interact").Pos(at).Rot({0, yaw, 0})
        .Add("BoxCollider", {{"size", Json::array({0.22f, 0.3f, 0.1f})}})
        .Add("Lock", HandlerFields(context, itemID, text, analytics, removeItem, "unlock"));
    lock.Child(Box(id(std::string(base) + "_plate"), "Plate", {0, 0, 0}, {0.1f, 0.22f, 0.02f},
                   paint::Plain(0.75f, 0.6f, 0.25f, "Metal"), false));
    lock.Child(Box(id(std::string(base) + "_hole"), "Keyhole", {0, -0.03f, -0.012f}, {0.02f, 0.05f, 0.01f},
                   paint::Plain(0.02f, 0.02f, 0.02f), false));
    return lock;
}

// A padlock hanging on a hasp: the body falls when opened; the shackle turns.
Obj PadlockOn(Context& context, const Ids& id, const char* base, V3 at, float yaw, const char* itemID,
              const HandlerText& text, const char* analytics, bool removeItem, Json color) {
    Obj lock(id(base), "Padlock");
    Json fields = HandlerFields(context, itemID, text, analytics, removeItem, "padlock_open");
    // Extra key on top of the shared fields: the part that turns. It must be the shackle's parent
    // object, not one of its bars, or the bars would come apart.
    fields["_shackle"] = Ref(id(std::string(base) + "_shackle"));
    // The body is kinematic so that the padlock hangs still while locked; without that, gravity
    // would pull it off the door at once.
    lock.Layer("Interact").Pos(at).Rot({0, yaw, 0})
        .Add("BoxCollider", {{"size", Json::array({0.2f, 0.26f, 0.14f})}})
        .Add("Rigidbody", {{"isKinematic", true}, {"mass", 0.5f}})
        .Add("Padlock", fields);
    lock.Child(Box(id(std::string(base) + "_body"), "Body", {0, -0.04f, 0}, {0.11f, 0.1f, 0.04f},
                   {color, "Metal", 2.0f}, false));
    Obj shackle(id(std::string(base) + "_shackle"), "Shackle");
    // The pivot is the left leg, so the shackle turns about that leg. The legs stand at 0 and 0.07
    // from it, which is -0.035 and 0.035 on the body, even on both sides. The cross bar, 0.085
    // long and centred at 0.035, runs from -0.0075 to 0.0775 and so ends flush with the legs'
    // outer faces.
    shackle.Pos({-0.035f, 0.01f, 0});
    shackle.Child(Box(id(std::string(base) + "_shackle_a"), "Bar", {0, 0.04f, 0}, {0.015f, 0.08f, 0.015f},
                      paint::Metal(), false));
    shackle.Child(Box(id(std::string(base) + "_shackle_b"), "Bar", {0.07f, 0.04f, 0}, {0.015f, 0.08f, 0.015f},
                      paint::Metal(), false));
    shackle.Child(Box(id(std::string(base) + "_shackle_c"), "Bar", {0.035f, 0.08f, 0}, {0.085f, 0.015f, 0.015f},
                      paint::Metal(), false));
    lock.Child(std::move(shackle));
    return lock;
}

// A glowing ring the tutorial shows round what to do next.
Obj Highlight(const std::string& id, V3 at, float size) {
    Obj fx(id, "Highlight");
    // Starts inactive; the Tutorial gets a reference to it and switches it. It has no collider, so
    // it does not come between the probe and the thing it marks. The id is taken ready-made here,
    // already passed through Ids by the caller.
    fx.Active(false).Pos(at).Scale({size, 0.02f, size})
        .Add("MeshRenderer", {{"mesh", "Cylinder"}, {"color", Color(1.0f, 0.9f, 0.3f, 0.6f)},
                              {"emission", Color(0.9f, 0.7f, 0.2f)}, {"unlit", true}});
    return fx;
}

}  // namespace

// Returns the roots in this order: the four generators, the fixed items, the handlers, the
// tutorial (first copy only) and the item keeper. The objects refer to each other by id, so the
// order does not matter for the references, but each id used in a Ref has to be built somewhere
// under the same Ids.
std::vector<Obj> BuildItems(Context& context, const Ids& id) {
    // Floor heights, so that a position reads as floor plus height above it: G + 0.78 is a table
    // top on the ground floor, U + 0.78 one upstairs.
    const float G = kGround, U = kUpper, B = kBasement;
    ItemDesigns(context.terms);  // declares every item's label
    std::vector<Obj> out;

    // --- the four generators --------------------------------------------------------
    // G1: the open house.
    const std::vector<StashSpot> g1 = {
        {"house_stash_kitchen_counter", {1.8f, G + 0.9f, 13.6f}, 1},
        {"house_stash_kitchen_table", {3.3f, G + 0.78f, 10.1f}, 0},
        {"house_stash_kitchen_floor", {5.4f, G, 8.0f}, 2},
        {"house_stash_hall_coats", {6.5f, G, 1.3f}, 1},
        {"house_stash_dining_table", {15.2f, G + 0.78f, 10.4f}, 0},
        {"house_stash_dining_sideboard", {13.8f, G + 0.9f, 13.6f}, 1},
        {"house_stash_dining_corner", {17.2f, G, 13.3f}, 2},
        {"house_stash_child_table", {4.5f, U + 0.6f, 1.0f}, 0},
        {"house_stash_child_toys", {5.3f, U + 0.5f, 6.2f}, 1},
        {"house_stash_bedroom_dresser", {5.4f, U + 0.9f, 13.5f}, 0},
        {"house_stash_bedroom_vanity", {3.0f, U + 0.75f, 7.5f}, 1},
        {"house_stash_upper_hall_end", {7.0f, U, 13.3f}, 2},
        {"house_stash_library_desk", {13.0f, U + 0.78f, 6.0f}, 0},
        {"house_stash_library_floor", {12.0f, U, 8.3f}, 2},
    };
    // Seven items for fourteen stashes: four Small items for five Small stashes, two Middle for
    // five, one Big (the seat) for four. The screwdriver, the lighter and the bathroom key must
    // stay in this list, because they open the rooms where the next generator puts its things.
    out.push_back(Generator(context, id, "open_house", g1,
                            {"house_item_screwdriver", "house_item_lighter", "house_item_main_key",
                             "house_item_bathroom_key", "house_item_hammer", "house_item_seat", "house_item_water"},
                            {8.5f, G, 6}));
    // G2: behind the study, cellar and bathroom doors (opened by G1 items).
    const std::vector<StashSpot> g2 = {
        {"house_stash_study_desk", {15.4f, G + 0.78f, 1.2f}, 0},
        {"house_stash_study_cabinet", {12.6f, G + 0.9f, 6.45f}, 1},
        {"house_stash_study_floor", {12.0f, G, 3.8f}, 2},
        {"house_stash_cellar_table", {8.8f, B + 0.8f, 6.2f}, 0},
        {"house_stash_cellar_barrel_b", {10.3f, B + 1.0f, 6.0f}, 1},
        {"house_stash_cellar_floor", {2.5f, B, 8.6f}, 2},
        {"house_stash_cellar_barrel", {10.3f, B + 1.0f, 11.0f}, 1},
        {"house_stash_bath_sink", {12.0f, U + 0.85f, 9.5f}, 0},
        {"house_stash_bath_floor", {15.5f, U, 12.8f}, 2},
    };
    // The Small items fill their size exactly: code, back door key and candle for the study desk,
    // the cellar table and the sink. One more Small item needs one more Small stash. Two Middle
    // items share three stashes and the battery has three Big ones.
    out.push_back(Generator(context, id, "locked_rooms", g2,
                            {"house_item_hacksaw", "house_item_spanner", "house_item_safe_code",
                             "house_item_back_key", "house_item_candle", "house_item_battery"},
                            {14.5f, G, 4}));
    // G3: the yard, the garage and the boiler room.
    const std::vector<StashSpot> g3 = {
        {"house_stash_yard_woodpile", {2.0f, G + 0.9f, -7.2f}, 1},
        {"house_stash_yard_tree", {-3.0f, G, 7.2f}, 2},
        {"house_stash_garage_drum", {25.4f, G + 0.9f, 1.0f}, 1},
        {"house_stash_garage_floor", {19.2f, G, 1.2f}, 2},
        {"house_stash_boiler_bench", {3.0f, B + 0.85f, 0.5f}, 0},
    };
    // The shed key is Small and the one Small stash here is the boiler bench, behind the cracked
    // wall. The radiator is Big and has two places, by the yard's tree and on the garage floor.
    out.push_back(Generator(context, id, "outbuildings", g3, {"house_item_shed_key", "house_item_radiator"},
                            {22, G, 7}));
    // G4: the shed (opened by the G3 shed key).
    const std::vector<StashSpot> g4 = {
        {"house_stash_shed_floor", {-5.0f, G, -4.2f}, 2},
        {"house_stash_shed_mower", {-5.0f, G + 0.6f, -6.4f}, 2},
    };
    // One Big item and two Big stashes. The shed key must not be put in this list, or it could lie
    // behind the lock it opens.
    out.push_back(Generator(context, id, "shed", g4, {"house_item_wheel"}, {-5, G, -5}));

    // --- fixed items --------------------------------------------------------------------
    Obj fixed(id("house_items_fixed"), "FixedItems");
    // The tutorial's brick on the living-room table, straight ahead of the
    // spawn point and low in the first view (not at the player's feet).
    fixed.Child(MakeItem(id, FindItem(context.terms, "house_item_brick"), {2.8f, G + 0.45f, 2.0f}));
    // The skull waits inside the safe.
    fixed.Child(MakeItem(id, FindItem(context.terms, "house_item_skull"), {12.2f, G + 0.12f, 0.45f}));
    // The sledgehammer on the garage workbench.
    fixed.Child(MakeItem(id, FindItem(context.terms, "house_item_sledgehammer"), {20.5f, G + 0.9f, 8.4f}));
    // These items sit outside the generators, so they are at the same place in each game.
    out.push_back(std::move(fixed));

    // --- handlers on doors ------------------------------------------------------------------
    Obj handlers(id("house_handlers"), "ItemHandlers");
    // Opened with the pick from the mouse trap, which is then used up. The Tutorial below refers
    // to this object's Padlock component by id, so the id and the component must stay as they are.
    handlers.Child(PadlockOn(context, id, "house_lock_tutorial_padlock", {5.84f, G + 1.05f, 4.32f}, -90, "Picklock",
                             {"house/handler/padlock", {"Padlock", "Навесной замок", "قفل معلّق"},
                              "house/handler/padlock_hint",
                              {"Locked. Something thin could pick it.", "Заперто. Можно вскрыть чем-то тонким.",
                               "مقفل. يمكن فتحه بأداة رفيعة."}},
                             "tutorial_padlock", true, Color(0.75f, 0.6f, 0.2f)));
    // The key is one of the open house's items, so it can be found without opening a locked room.
    handlers.Child(LockPlate(context, id, "house_lock_front", {7.62f, G + 1.05f, 0.14f}, 0, "MainDoorKey",
                             {"house/handler/front_lock", {"Front door lock", "Замок входной двери", "قفل الباب الأمامي"},
                              "house/handler/front_lock_hint",
                              {"It needs the front door key.", "Нужен ключ от входной двери.",
                               "يحتاج إلى مفتاح الباب الأمامي."}},
                             "front_door", true));
    // The key comes from the second generator, so one of the study, the cellar or the bathroom has
    // to be opened before this door.
    handlers.Child(LockPlate(context, id, "house_lock_back", {0.14f, G + 1.05f, 11.32f}, 90, "BackDoorKey",
                             {"house/handler/back_lock", {"Back door lock", "Замок задней двери", "قفل الباب الخلفي"},
                              "house/handler/back_lock_hint",
                              {"It needs the back door key.", "Нужен ключ от задней двери.",
                               "يحتاج إلى مفتاح الباب الخلفي."}},
                             "back_door", true));
    // The tool is kept here, unlike a key. The screwdriver is spread by the open house's
    // generator; moved to the locked rooms' list, it could end up inside this very study.
    handlers.Child(LockPlate(context, id, "house_lock_study", {10.86f, G + 1.05f, 2.68f}, -90, "ScrewDriver",
                             {"house/handler/study_lock", {"Lock plate", "Накладка замка", "صفيحة القفل"},
                              "house/handler/study_lock_hint",
                              {"Four screws hold the plate. A screwdriver would take it off.",
                               "Накладку держат четыре винта. Её можно снять отвёрткой.",
                               "أربعة براغٍ تثبّت الصفيحة. يمكن فكّها بمفك براغي."}},
                             "study_door", false));
    // A padlock in all but its item and colour. It shares the garage door with the nut below it:
    // the colliders span 1.17 to 1.43 and 0.625 to 0.875 above the floor, so they do not overlap
    // and the probe can tell the two apart. Hacksaw and spanner both come from the locked rooms.
    handlers.Child(PadlockOn(context, id, "house_lock_garage_chain", {17.84f, G + 1.3f, 2.66f}, -90, "Hacksaw",
                             {"house/handler/chain", {"Chain and padlock", "Цепь с замком", "سلسلة وقفل"},
                              "house/handler/chain_hint",
                              {"A heavy padlock on a chain. Saw through it.", "Тяжёлый замок на цепи. Распилите её.",
                               "قفل ثقيل على سلسلة. انشرها."}},
                             "garage_chain", false, Color(0.35f, 0.35f, 0.38f)));
    {
        // Built by hand and not with LockPlate, since it has its own look, collider and sound, but
        // the component is the same Lock with the same fields.
        Obj nut(id("house_lock_garage_nut"), "RustyNut");
        nut.Layer("Interact").Pos({17.86f, G + 0.75f, 2.66f}).Rot({0, -90, 0})
            .Add("BoxCollider", {{"size", Json::array({0.25f, 0.25f, 0.12f})}})
            .Add("Lock", HandlerFields(context, "Spanner",
                                       {"house/handler/nut", {"Rusty nut", "Ржавая гайка", "صامولة صدئة"},
                                        "house/handler/nut_hint",
                                        {"A rusty nut holds the bar. It needs a spanner.",
                                         "Засов держит ржавая гайка. Нужен гаечный ключ.",
                                         "صامولة صدئة تثبّت المزلاج. تحتاج إلى مفتاح ربط."}},
                                       "garage_nut", false, "install"));
        // The bar starts at the nut and reaches out to one side, from -0.05 to 0.65. It has no
        // collider, so the player has to aim at the nut and not at the bar.
        nut.Child(Box(id("house_lock_garage_bar"), "Bar", {0.3f, 0, 0.02f}, {0.7f, 0.06f, 0.03f}, paint::Metal(), false));
        nut.Child(Shape(id("house_lock_garage_nut_model"), "Nut", "Cylinder", {0, 0, 0}, {0.08f, 0.02f, 0.08f},
                        paint::Plain(0.45f, 0.25f, 0.15f, "Metal")));
        handlers.Child(std::move(nut));
    }
    // The key is among the open house's items and the bathroom holds two stashes of the locked
    // rooms, so the key cannot land behind this lock.
    handlers.Child(LockPlate(context, id, "house_lock_bathroom", {10.86f, U + 1.05f, 12.45f}, -90, "SecretBathroomKey",
                             {"house/handler/bathroom_lock", {"Bathroom lock", "Замок ванной", "قفل الحمّام"},
                              "house/handler/bathroom_lock_hint",
                              {"A small keyhole. It needs a small key.", "Маленькая замочная скважина. Нужен маленький ключ.",
                               "ثقب مفتاح صغير. يحتاج إلى مفتاح صغير."}},
                             "bathroom_door", true));
    // The key is spread by the outbuildings' generator, none of whose stashes is in the shed.
    handlers.Child(LockPlate(context, id, "house_lock_shed", {-2.84f, G + 1.05f, -4.2f}, 90, "ShedKey",
                             {"house/handler/shed_lock", {"Shed lock", "Замок сарая", "قفل السقيفة"},
                              "house/handler/shed_lock_hint",
                              {"It needs the shed key.", "Нужен ключ от сарая.", "يحتاج إلى مفتاح السقيفة."}},
                             "shed_door", true));
    // The cobwebs across the cellar door: the web (with the collider) goes,
    // a scorched frame stays. A kinematic body keeps the web out of the
    // navmesh and makes the handler the object the probe reports.
    {
        Obj web(id("house_lock_cobweb"), "Cobwebs");
        Json fields = HandlerFields(context, "Lighter",
                                    {"house/handler/cobweb", {"Thick cobwebs", "Густая паутина", "خيوط عنكبوت كثيفة"},
                                     "house/handler/cobweb_hint",
                                     {"Cobwebs block the way. Burn them.", "Паутина преграждает путь. Сожгите её.",
                                      "خيوط العنكبوت تسد الطريق. أحرقها."}},
                                    "cellar_cobweb", false, "burn");
        // The two views are exchanged when the lighter is used, so the web must start active and
        // the scorch inactive, as they are set below.
        fields["_notUsedView"] = Ref(id("house_lock_cobweb_web"));
        fields["_usedView"] = Ref(id("house_lock_cobweb_scorch"));
        web.Layer("Interact").Pos({6.8f, G, 7.86f})
            .Add("Rigidbody", {{"isKinematic", true}, {"useGravity", false}})
            .Add("ItemViewChanger", fields);
        // Its centre at 1.1 with a height of 2.2 makes the web reach from the floor to the top of
        // the opening. The scale is set on this view and not on the handler, because a scale on
        // the parent would also stretch the scorch.
        Obj webView(id("house_lock_cobweb_web"), "Web");
        webView.Layer("Interact").Pos({0, 1.1f, 0}).Scale({1.4f, 2.2f, 0.02f})
            .Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.8f, 0.8f, 0.78f, 0.35f)}, {"unlit", true}})
            .Add("BoxCollider");
        Obj scorch(id("house_lock_cobweb_scorch"), "Scorch");
        // A strip from 2.025 to 2.175 above the floor, where the web's upper edge was. It has no
        // collider, so the way is free once the web is gone.
        scorch.Active(false).Pos({0, 2.1f, 0.02f}).Scale({1.4f, 0.15f, 0.02f})
            .Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.05f, 0.04f, 0.03f)}});
        web.Child(std::move(webView)).Child(std::move(scorch));
        handlers.Child(std::move(web));
    }
    // The study's safe: the handler is its front; opened, the door swings on
    // its vertical hinge (the handle turns about its parent's Z, which the
    // hinge frame points up) and the front goes to PlayerIgnore, so the
    // probe reaches the skull inside.
    {
        Json fields = HandlerFields(context, "SafeCode",
                                    {"house/handler/safe", {"Safe", "Сейф", "خزنة"}, "house/handler/safe_hint",
                                     {"A code lock with four dials. The code must be written down somewhere.",
                                      "Кодовый замок с четырьмя дисками. Код где-то записан.",
                                      "قفل برمز من أربعة أقراص. لا بد أن الرمز مكتوب في مكان ما."}},
                                    "study_safe", true, "safe_open");
        // The object to turn is the door, not the hinge: the hinge's own rotation sets the axis
        // and must stay as it is.
        fields["_handle"] = Ref(id("house_safe_door"));
        Obj safe(id("house_safe"), "Safe");
        // The collider covers the open front, from 0.33 to 0.41 in Z, just ahead of the panels
        // that end at 0.35. The skull is not a child of the safe but a fixed item with a position
        // of its own, 0.05 behind the safe's middle and 0.12 above the floor, so moving the safe
        // means moving the skull too.
        safe.Layer("Interact").Pos({12.2f, G, 0.5f})
            .Add("BoxCollider", {{"center", Json::array({0, 0.45f, 0.37f})}, {"size", Json::array({0.8f, 0.9f, 0.08f})}})
            .Add("Safe", fields);
        // The body's panels are the safe's own colliders, so that the probe
        // finds the safe wherever it meets it (a side seen past the front).
        const Paint steel = paint::Plain(0.25f, 0.27f, 0.3f, "Metal");
        struct Panel {
            // Ending of nothing but the full base id; it goes through id() when the panel's model
            // is made.
            const char* id;
            const char* name;
            // Both in the safe's own space, and used twice: for the collider and for the model, so
            // the two cannot drift apart.
            V3 centre, size;
        };
        // Five panels and no front, which leaves the hollow open towards +Z. The sides are centred
        // at 0.37 and 0.06 thick, so their outer faces lie at 0.4, half the width of 0.8; a new
        // width has to move them as well. The bottom's upper face is at 0.06, under the skull.
        for (const Panel& p : {Panel{"house_safe_back", "Back", {0, 0.45f, -0.32f}, {0.8f, 0.9f, 0.06f}},
                               Panel{"house_safe_left", "Side", {-0.37f, 0.45f, 0}, {0.06f, 0.9f, 0.7f}},
                               Panel{"house_safe_right", "Side", {0.37f, 0.45f, 0}, {0.06f, 0.9f, 0.7f}},
                               Panel{"house_safe_top", "Top", {0, 0.87f, 0}, {0.8f, 0.06f, 0.7f}},
                               Panel{"house_safe_bottom", "Bottom", {0, 0.03f, 0}, {0.8f, 0.06f, 0.7f}}}) {
            safe.Add("BoxCollider", {{"center", Json::array({p.centre[0], p.centre[1], p.centre[2]})},
                                     {"size", Json::array({p.size[0], p.size[1], p.size[2]})}});
            // The model gets no collider of its own, since the safe has just received one of the
            // same size. A second one on the child would be met by the probe as a separate object.
            safe.Child(Box(id(p.id), p.name, p.centre, p.size, steel, false));
        }
        Obj hinge(id("house_safe_hinge"), "Hinge");
        // The -90 about X turns the hinge's Z up and its Y towards the back of the safe. The hinge
        // stands at the right edge of the front, half-way up, so a turn about Z swings the door on
        // a vertical line there.
        hinge.Pos({0.38f, 0.45f, 0.36f}).Rot({-90, 0, 0});
        // The door has no rotation of its own while shut, so its turn starts from zero; the tilt
        // stays in the hinge above it. Its children are placed from the hinge line: the leaf runs
        // from -0.76 to 0, which is -0.38 to 0.38 on the safe, and from 0.02 to 0.88 in height.
        Obj door(id("house_safe_door"), "Door");
        // In the hinge frame: X along the front, Y out of the wall's face (negative), Z up.
        door.Child(Box(id("house_safe_door_leaf"), "Leaf", {-0.38f, 0, 0}, {0.76f, 0.05f, 0.86f}, steel, false));
        // At -0.04 in the hinge's Y the dial lies outside the leaf. A cylinder's axis is Y, which
        // points through the front here, so the dial faces the player without a rotation.
        door.Child(Shape(id("house_safe_dial"), "Dial", "Cylinder", {-0.5f, -0.04f, 0.1f}, {0.14f, 0.02f, 0.14f},
                         paint::Plain(0.7f, 0.65f, 0.4f, "Metal")));
        hinge.Child(std::move(door));
        safe.Child(std::move(hinge));
        handlers.Child(std::move(safe));
    }
    // The nailed crate in the cellar: a hammer knocks it apart and frees the fan.
    {
        Json fields = HandlerFields(context, "Hammer",
                                    {"house/handler/crate", {"Nailed crate", "Заколоченный ящик", "صندوق مسمّر"},
                                     "house/handler/crate_hint",
                                     {"Something rattles inside. It is nailed shut; knock it open with a hammer.",
                                      "Внутри что-то гремит. Ящик заколочен, вскройте его молотком.",
                                      "شيء يخشخش في الداخل. الصندوق مسمّر؛ افتحه بمطرقة."}},
                                    "cellar_crate", false, "break");
        // BuildItems puts the fan nowhere else, so this prefab is what makes it available to the
        // player.
        fields["_itemPrefab"] = "world/item_car_fan";
        fields["_fxPrefab"] = "world/fx_splinters";
        // Breaking the crate draws the enemy, while the tutorial's trap below sets the same field
        // to false.
        fields["_callEnemy"] = true;
        // The whole crate goes, with its collider; it has no broken view to leave behind, unlike
        // the wall.
        fields["_destroyGameObject"] = true;
        Obj crate(id("house_crate"), "Crate");
        // The origin is the crate's middle: 0.4 above the cellar floor with a height of 0.8 puts
        // its bottom on the floor. The collider has the size of the box model, which therefore
        // needs none.
        crate.Layer("Interact").Pos({8.6f, B + 0.4f, 9.5f})
            .Add("BoxCollider", {{"size", Json::array({0.8f, 0.8f, 0.8f})}})
            .Add("ItemBreaker", fields);
        crate.Child(Box(id("house_crate_box"), "Box", {0, 0, 0}, {0.8f, 0.8f, 0.8f}, paint::Plain(0.5f, 0.38f, 0.22f, "Wood"), false));
        // The slat begins at 0.4, exactly on the box's face, and stands 0.02 out from it, so the
        // two faces do not flicker.
        crate.Child(Box(id("house_crate_slat"), "Slat", {0, 0, 0.41f}, {0.82f, 0.12f, 0.02f}, paint::DarkWood(), false));
        handlers.Child(std::move(crate));
    }
    // The boiler room's cracked wall: three blows with the sledgehammer. The
    // whole view carries the collider, so the broken wall lets the player
    // through; the kinematic body keeps the doorway in the navmesh and makes
    // the wall the object the probe reports. Its portal hides the boiler
    // room until it is broken.
    {
        Json fields = HandlerFields(context, "Sledgehammer",
                                    {"house/handler/wall", {"Cracked wall", "Треснувшая стена", "جدار متصدّع"},
                                     "house/handler/wall_hint",
                                     {"The wall sounds hollow here. Something heavy could break it.",
                                      "Здесь стена звучит гулко. Её можно пробить чем-то тяжёлым.",
                                      "الجدار أجوف هنا. يمكن كسره بشيء ثقيل."}},
                                    "boiler_wall", false, "break");
        // The view shown until the last blow; the rubble view takes its place. They are siblings
        // under the handler, so one can be hidden without the other.
        fields["_originalView"] = Ref(id("house_boiler_wall_whole"));
        fields["_breakedView"] = Ref(id("house_boiler_wall_rubble"));
        fields["_breakClips"] = Json::array({"wall_hit"});
        fields["_fxPrefab"] = "world/fx_brick_dust";
        fields["_usageCount"] = 3;
        // The object has to stay, because the rubble is its child and would vanish with it.
        fields["_destroyGameObject"] = false;
        Obj wall(id("house_boiler_wall"), "CrackedWall");
        wall.Layer("Interact").Pos({3.0f, B, 5.0f}).Rot({0, 180, 0})
            .Add("Rigidbody", {{"isKinematic", true}, {"useGravity", false}})
            .Add("WallBreaker", fields)
            .Add("OcclusionPortal", {{"open", false}})
            .Add("PortalOcclusion", {{"hides", List({Ref(id("house_furn_boiler"))})}});
        // Fills the doorway from the floor to 2.8. Scale and collider are on this child, so hiding
        // the child removes the obstacle together with the picture.
        Obj whole(id("house_boiler_wall_whole"), "Whole");
        whole.Layer("Interact").Pos({0, 1.4f, 0}).Scale({1.4f, 2.8f, 0.2f})
            .Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.5f, 0.34f, 0.28f)}, {"pattern", "Tiles"}, {"patternScale", 3.0f}})
            .Add("BoxCollider");
        Obj rubble(id("house_boiler_wall_rubble"), "Rubble");
        rubble.Active(false);
        rubble.Child(Box(id("house_boiler_rubble_a"), "Rubble", {-0.4f, 0.12f, 0.3f}, {0.5f, 0.24f, 0.4f}, paint::Brick(), false));
        rubble.Child(Box(id("house_boiler_rubble_b"), "Rubble", {0.45f, 0.08f, -0.3f}, {0.4f, 0.16f, 0.3f}, paint::Brick(), false));
        // Hangs from 2.2 to 2.8, so the broken opening is 2.2 high. None of the rubble pieces has
        // a collider, so they do not block the way.
        rubble.Child(Box(id("house_boiler_rubble_top"), "Broken", {0, 2.5f, 0}, {1.4f, 0.6f, 0.2f}, paint::Brick(), false));
        wall.Child(std::move(whole)).Child(std::move(rubble));
        handlers.Child(std::move(wall));
    }
    // --- the tutorial: brick -> mouse trap -> padlock -------------------------------------
    {
        Json fields = HandlerFields(context, "Brick",
                                    {"house/handler/mouse_trap", {"Mouse trap", "Мышеловка", "مصيدة فئران"},
                                     "house/handler/mouse_trap_hint",
                                     {"Something is caught in the trap. Smash it with something heavy.",
                                      "В мышеловке что-то застряло. Разбейте её чем-нибудь тяжёлым.",
                                      "شيء عالق في المصيدة. حطّمها بشيء ثقيل."}},
                                    "mouse_trap", true, "break");
        // The picklock comes from here and from no stash, so the first padlock cannot be opened
        // before the trap is smashed.
        fields["_itemPrefab"] = "world/item_picklock";
        fields["_fxPrefab"] = "world/fx_splinters";
        // The tutorial's trap snaps quietly: the enemy is not called to it.
        fields["_callEnemy"] = false;
        fields["_destroyGameObject"] = true;
        Obj trap(id("house_mouse_trap"), "MouseTrap");
        // The trap itself is a few centimetres high; the collider goes up to 0.16 and is wider
        // than the base, which makes it easier to aim at from standing height.
        trap.Layer("Interact").Pos({1.2f, G, 3.0f}).Rot({0, 20, 0})
            .Add("BoxCollider", {{"center", Json::array({0, 0.08f, 0})}, {"size", Json::array({0.4f, 0.16f, 0.3f})}})
            .Add("ItemBreaker", fields);
        trap.Child(Box(id("house_mouse_trap_base"), "Base", {0, 0.01f, 0}, {0.3f, 0.02f, 0.16f}, paint::LightWood(), false));
        trap.Child(Box(id("house_mouse_trap_bar"), "Bar", {0, 0.03f, 0.02f}, {0.26f, 0.01f, 0.01f}, paint::Metal(), false));
        // A mere picture of the pick, in the item's steel colour and without a collider. It goes
        // when the trap is destroyed and the real item takes its place.
        trap.Child(Box(id("house_mouse_trap_pick"), "CaughtPick", {0.02f, 0.03f, -0.02f}, {0.012f, 0.012f, 0.14f},
                       paint::Plain(0.72f, 0.74f, 0.78f, "Metal"), false));
        handlers.Child(std::move(trap));
    }
    out.push_back(std::move(handlers));

    // The tutorial belongs to the first copy of the house. Other copies still get the brick, the
    // trap and the padlock, but nothing that points the player to them.
    if (id.Copy() == 0) {
        Obj tutorial(id("house_tutorial"), "Tutorial");
        // _dropButton is a fixed id and does not go through id(), since the button belongs to the
        // HUD and not to a copy of the house. _padlock refers to the Padlock component, while the
        // other references name whole objects.
        tutorial.Add("Tutorial", {{"_brickFX", Ref(id("house_tutorial_fx_brick"))},
                                  {"_dropButton", Ref(ids::HudDropButton)},
                                  {"_mouseTrapFX", Ref(id("house_tutorial_fx_trap"))},
                                  {"_mouseTrap", Ref(id("house_mouse_trap"))},
                                  {"_padlockFX", Ref(id("house_tutorial_fx_padlock"))},
                                  {"_padlock", Ref(id("house_lock_tutorial_padlock"), "Padlock")}});
        // The marker positions are written out again and not read from the objects: this one
        // repeats the brick's, the next the trap's, the last the padlock's. Moving one of those
        // objects means moving its marker too.
        tutorial.Child(Highlight(id("house_tutorial_fx_brick"), {2.8f, G + 0.46f, 2.0f}, 0.3f));
        tutorial.Child(Highlight(id("house_tutorial_fx_trap"), {1.2f, G + 0.01f, 3.0f}, 0.6f));
        Obj padFx = Highlight(id("house_tutorial_fx_padlock"), {5.8f, G + 1.05f, 4.32f}, 0.4f);
        // A quarter turn about Z stands the disc on edge with its axis along X, so it faces the
        // room round the padlock and does not lie flat like the other two.
        padFx.Rot({0, 0, 90});
        tutorial.Child(std::move(padFx));
        out.push_back(std::move(tutorial));
    }

    // The item keeper: anything that falls through the floor comes back to the player.
    Obj keeper(id("house_item_keeper"), "ItemKeeper");
    // A slab from -9 to -7 in height, spanning -21 to 39 in X and -17 to 23 in Z, so it reaches
    // past the house into the yard. It must stay below the cellar floor and be a trigger, or it
    // would stop falling things in place of reporting them. It is made for each copy, unlike the
    // tutorial.
    keeper.Layer("Trigger").Pos({9, -8, 3})
        .Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({60.0f, 2.0f, 40.0f})}})
        .Add("ItemKeeper");
    out.push_back(std::move(keeper));
    return out;
}

}  // namespace scenegen::house
