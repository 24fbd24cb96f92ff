// The two ways out.
//
// The car in the garage: six part slots (ItemInstaller for the battery,
// radiator, fan, seat and water canister; ItemBoltInstaller for the wheel,
// which spins onto its hub). The car starts on the PlayerIgnore layer, so the
// probe reaches the seat slot inside its cabin; the seat's installed view
// carries a solved-at-start Puzzle whose event plays the car's seat clip, and
// that clip's animation event calls CarConstructor.OnSeatInstalled, which
// puts the car on the Interact layer. With all six parts in, interacting
// with the car wins.
//
// The secret door: the library's bookcase (SecretDoorConstructor) asks for
// the skull in its niche, then the black candle in its holder (both
// ItemViewChangers, shown one after the other); it swings open onto the
// passage over the garage. There the sliding-block puzzle hangs on the
// wall: standing at its board (a Standing hide place whose animation opens
// the on-screen block buttons) the player slides the blocks; solved, the
// puzzle's event calls LevelLogic.GameWin.
#include "HouseSections.h"

namespace scenegen::house {

namespace {

struct SlotText {
    const char* term;
    const char* label[3];
    const char* hintTerm;
    const char* hint[3];
};

Json SlotFields(Context& context, const char* itemID, const SlotText& t, const char* analytics) {
    context.terms.Add(t.term, t.label[0], t.label[1], t.label[2]);
    context.terms.Add(t.hintTerm, t.hint[0], t.hint[1], t.hint[2]);
    return {{"_itemID", itemID},          {"_itemLabelLocalizedString", t.term}, {"_lockInfoLocalizedString", t.hintTerm},
            {"_analyticsName", analytics}, {"_isNeedRemoveAfterOpen", true},     {"_usedSound", "install"}};
}

// A part slot on the car: the slot's box on Interact, a faint outline of the
// missing part, and the part as installed (hidden until it is).
Obj Slot(Context& context, const Ids& id, const std::string& base, const char* type, const char* itemID,
         const SlotText& text, V3 at, V3 box, std::vector<Obj> installed, V3 installedFrom, bool rateUs) {
    Obj slot(id(base), "Slot");
    Json fields = SlotFields(context, itemID, text, base.c_str());
    fields["_notInstalledView"] = Ref(id(base + "_missing"));
    fields["_installedView"] = Ref(id(base + "_installed"));
    if (std::string(type) == "ItemInstaller") fields["_rateUsAfterUsed"] = rateUs;
    slot.Layer("Interact").Pos(at).Add("BoxCollider", {{"size", Json::array({box[0], box[1], box[2]})}}).Add(type, fields);
    Obj missing(id(base + "_missing"), "Missing");
    missing.Scale(box).Add("MeshRenderer", {{"mesh", "Box"}, {"color", Color(0.9f, 0.9f, 0.6f, 0.18f)}, {"unlit", true}});
    Obj view(id(base + "_installed"), "Installed");
    view.Active(false).Pos(installedFrom).Children(std::move(installed));
    slot.Child(std::move(missing)).Child(std::move(view));
    return slot;
}

Obj Part(const std::string& id, const char* mesh, V3 at, V3 scale, Json color, V3 rot = {0, 0, 0}) {
    Obj o(id, "Part");
    o.Pos(at).Rot(rot).Scale(scale).Add("MeshRenderer", {{"mesh", mesh}, {"color", std::move(color)}, {"smoothness", 0.4f}});
    return o;
}

Obj Car(Context& context, const Ids& id) {
    context.terms.Add("house/car", "Car: parts are missing", "Машина: не хватает деталей", "السيارة: تنقصها قطع");
    Json locks = Json::array();
    for (const char* s : {"house_car_slot_battery", "house_car_slot_radiator", "house_car_slot_fan",
                          "house_car_slot_seat", "house_car_slot_water", "house_car_slot_wheel"})
        locks.push_back(Ref(id(s), "ItemHandler"));
    Obj car(id("house_car"), "Car");
    // Front towards the shutter (-Z). The root's box is the cabin: reachable
    // once the car is on the Interact layer (the seat is in).
    car.Layer("PlayerIgnore").Pos({22.5f, kGround, 4.8f})
        .Add("BoxCollider", {{"center", Json::array({0, 1.15f, 0.5f})}, {"size", Json::array({1.5f, 0.7f, 1.3f})}})
        .Add("CarConstructor", {{"_locks", locks}, {"_itemLabelLocalizedString", "house/car"}})
        .Add("ClipPlayer", {{"clips", Json::array({"house_car_seat_in"})}});

    const Json paintC = Color(0.45f, 0.08f, 0.07f);  // dull red
    Obj body(id("house_car_body"), "Body");
    body.Child(Box(id("house_car_chassis"), "Chassis", {0, 0.55f, 0}, {1.8f, 0.6f, 4.2f}, {paintC, "Metal", 1.0f}));
    body.Child(Box(id("house_car_pillar_l"), "Pillar", {-0.8f, 1.25f, -0.3f}, {0.06f, 0.8f, 0.06f}, paint::Metal(), false));
    body.Child(Box(id("house_car_pillar_r"), "Pillar", {0.8f, 1.25f, -0.3f}, {0.06f, 0.8f, 0.06f}, paint::Metal(), false));
    body.Child(Box(id("house_car_windshield"), "Windshield", {0, 1.2f, -0.3f}, {1.6f, 0.6f, 0.03f},
                   paint::Plain(0.3f, 0.4f, 0.45f), false));
    body.Child(Box(id("house_car_hood"), "Hood", {0, 1.6f, -1.9f}, {1.7f, 0.04f, 1.1f}, {paintC, "Metal", 1.0f}, false));
    body.Child(Box(id("house_car_rear_seat"), "RearSeat", {0, 1.05f, 1.4f}, {1.5f, 0.4f, 0.5f},
                   paint::Fabric(0.3f, 0.2f, 0.12f), false));
    int w = 0;
    for (V3 at : {V3{0.95f, 0.35f, -1.3f}, V3{-0.95f, 0.35f, 1.4f}, V3{0.95f, 0.35f, 1.4f}})
        body.Child(Part(id("house_car_wheel_" + std::to_string(w++)), "Cylinder", at, {0.6f, 0.1f, 0.6f},
                        Color(0.08f, 0.08f, 0.08f), {0, 0, 90}));
    car.Child(std::move(body));

    const Json steel = Color(0.65f, 0.67f, 0.7f);
    car.Child(Slot(context, id, "house_car_slot_battery", "ItemInstaller", "Car_Battery",
                   {"house/car/battery", {"Battery tray", "Место для аккумулятора", "حامل البطارية"},
                    "house/car/battery_hint", {"The battery is missing.", "Нет аккумулятора.", "البطارية مفقودة."}},
                   {0.5f, 1.0f, -1.3f}, {0.4f, 0.3f, 0.3f},
                   {Part(id("house_car_battery_in"), "Box", {0, 0, 0}, {0.3f, 0.2f, 0.18f}, Color(0.12f, 0.12f, 0.16f))},
                   {0, 0, 0}, false));
    car.Child(Slot(context, id, "house_car_slot_radiator", "ItemInstaller", "Car_CoolerRadiator",
                   {"house/car/radiator", {"Radiator mount", "Крепление радиатора", "موضع المشعاع"},
                    "house/car/radiator_hint", {"The radiator is missing.", "Нет радиатора.", "المشعاع مفقود."}},
                   {0, 0.75f, -2.05f}, {1.0f, 0.5f, 0.15f},
                   {Part(id("house_car_radiator_in"), "Box", {0, 0, 0}, {0.6f, 0.4f, 0.06f}, steel)}, {0, 0, 0}, false));
    car.Child(Slot(context, id, "house_car_slot_fan", "ItemInstaller", "Car_Fan",
                   {"house/car/fan", {"Fan mount", "Крепление вентилятора", "موضع المروحة"},
                    "house/car/fan_hint", {"The radiator fan is missing.", "Нет вентилятора радиатора.",
                                           "مروحة المبرد مفقودة."}},
                   {-0.45f, 1.0f, -1.6f}, {0.4f, 0.4f, 0.2f},
                   {Part(id("house_car_fan_in"), "Cylinder", {0, 0, 0}, {0.34f, 0.02f, 0.34f}, Color(0.15f, 0.55f, 0.3f),
                         {90, 0, 0})},
                   {0, 0, 0}, false));
    car.Child(Slot(context, id, "house_car_slot_water", "ItemInstaller", "Car_Water_Container",
                   {"house/car/water", {"Washer tank", "Бачок омывателя", "خزان الماء"},
                    "house/car/water_hint", {"The water canister is missing.", "Нет канистры с водой.",
                                             "عبوة الماء مفقودة."}},
                   {-0.45f, 1.0f, -1.0f}, {0.3f, 0.35f, 0.25f},
                   {Part(id("house_car_water_in"), "Box", {0, 0, 0}, {0.22f, 0.3f, 0.14f}, Color(0.2f, 0.45f, 0.95f))},
                   {0, 0, 0}, false));
    // The seat: its installed view carries the hook that makes the car usable.
    {
        std::vector<Obj> seat;
        seat.push_back(Part(id("house_car_seat_in"), "Box", {0, 0, 0}, {0.5f, 0.16f, 0.5f}, Color(0.45f, 0.22f, 0.1f)));
        seat.push_back(Part(id("house_car_seat_back_in"), "Box", {0, 0.32f, 0.22f}, {0.5f, 0.6f, 0.12f},
                            Color(0.45f, 0.22f, 0.1f)));
        Obj hook(id("house_car_seat_hook"), "SeatHook");
        hook.Add("Puzzle", {{"SolvedEvent", List({Call(id("house_car"), "ClipPlayer", "Play", "house_car_seat_in")})}});
        seat.push_back(std::move(hook));
        car.Child(Slot(context, id, "house_car_slot_seat", "ItemInstaller", "Car_Seat",
                       {"house/car/seat", {"Driver's seat mount", "Место водителя", "موضع مقعد السائق"},
                        "house/car/seat_hint", {"There is no seat to drive from.", "Не на чем сидеть за рулём.",
                                                "لا يوجد مقعد للقيادة."}},
                       {-0.4f, 1.1f, 0.4f}, {0.6f, 0.5f, 0.6f}, std::move(seat), {0, 0, 0}, true));
    }
    // The wheel spins onto its hub along its axle.
    {
        std::vector<Obj> wheel;
        wheel.push_back(Part(id("house_car_wheel_in"), "Cylinder", {0, 0, 0}, {0.6f, 0.1f, 0.6f}, Color(0.08f, 0.08f, 0.08f),
                             {0, 0, 90}));
        wheel.push_back(Part(id("house_car_hub_in"), "Cylinder", {0, 0, 0}, {0.3f, 0.11f, 0.3f}, steel, {0, 0, 90}));
        car.Child(Slot(context, id, "house_car_slot_wheel", "ItemBoltInstaller", "Car_Wheel",
                       {"house/car/wheel", {"Wheel hub", "Ступица колеса", "محور العجلة"},
                        "house/car/wheel_hint", {"A wheel is missing.", "Не хватает колеса.", "عجلة مفقودة."}},
                       {-0.95f, 0.35f, -1.3f}, {0.4f, 0.7f, 0.7f}, std::move(wheel), {-0.4f, 0, 0}, false));
    }
    return car;
}

struct ViewText {
    const char* term;
    const char* label[3];
    const char* hintTerm;
    const char* hint[3];
};

Obj SecretSlot(Context& context, const Ids& id, const std::string& base, const char* itemID, const ViewText& t, V3 at,
               std::vector<Obj> empty, std::vector<Obj> filled) {
    context.terms.Add(t.term, t.label[0], t.label[1], t.label[2]);
    context.terms.Add(t.hintTerm, t.hint[0], t.hint[1], t.hint[2]);
    Obj slot(id(base), "SecretLock");
    slot.Active(false).Layer("Interact").Pos(at).Rot({0, -90, 0})
        .Add("BoxCollider", {{"size", Json::array({0.4f, 0.4f, 0.25f})}})
        .Add("ItemViewChanger", {{"_itemID", itemID},
                                 {"_itemLabelLocalizedString", t.term},
                                 {"_lockInfoLocalizedString", t.hintTerm},
                                 {"_analyticsName", base},
                                 {"_usedSound", "place"},
                                 {"_notUsedView", Ref(id(base + "_empty"))},
                                 {"_usedView", Ref(id(base + "_filled"))}});
    Obj e(id(base + "_empty"), "Empty");
    e.Children(std::move(empty));
    Obj f(id(base + "_filled"), "Filled");
    f.Active(false).Children(std::move(filled));
    slot.Child(std::move(e)).Child(std::move(f));
    return slot;
}

std::vector<Obj> SecretDoor(Context& context, const Ids& id) {
    const float U = kUpper;
    std::vector<Obj> out;
    const Json bone = Color(0.9f, 0.87f, 0.76f);
    out.push_back(SecretSlot(context, id, "house_secret_skull", "SecretDoor_Skull",
                             {"house/secret/niche", {"Skull-shaped niche", "Ниша в форме черепа", "تجويف على شكل جمجمة"},
                              "house/secret/niche_hint",
                              {"Something round and grim belongs here.", "Сюда просится что-то круглое и мрачное.",
                               "شيء مستدير وكئيب مكانه هنا."}},
                             {17.88f, U + 1.5f, 3.2f},
                             {Part(id("house_secret_niche"), "Box", {0, 0, 0.05f}, {0.3f, 0.3f, 0.1f}, Color(0.05f, 0.04f, 0.04f))},
                             {Part(id("house_secret_skull_in"), "Sphere", {0, 0, 0}, {0.18f, 0.2f, 0.2f}, bone)}));
    Obj flame = Part(id("house_secret_flame"), "Sphere", {0, 0.22f, 0}, {0.03f, 0.06f, 0.03f}, Color(1.0f, 0.7f, 0.3f));
    Obj flameLight(id("house_secret_flame_light"), "FlameLight");
    flameLight.Pos({0, 0.3f, -0.2f}).Add("Light", {{"type", "Point"}, {"color", Color(1.0f, 0.6f, 0.3f)},
                                                    {"intensity", 0.8f}, {"range", 3.5f}});
    out.push_back(SecretSlot(context, id, "house_secret_candle", "SecretDoor_Candle",
                             {"house/secret/holder", {"Candle holder", "Подсвечник", "حامل الشموع"},
                              "house/secret/holder_hint",
                              {"An empty candle holder. A black candle would fit.", "Пустой подсвечник. Подойдёт чёрная свеча.",
                               "حامل شموع فارغ. تناسبه شمعة سوداء."}},
                             {17.88f, U + 1.3f, 5.8f},
                             {Part(id("house_secret_dish"), "Cylinder", {0, -0.1f, 0}, {0.16f, 0.01f, 0.16f}, Color(0.6f, 0.5f, 0.25f))},
                             {Part(id("house_secret_dish_lit"), "Cylinder", {0, -0.1f, 0}, {0.16f, 0.01f, 0.16f},
                                   Color(0.6f, 0.5f, 0.25f)),
                              Part(id("house_secret_candle_in"), "Cylinder", {0, 0, 0}, {0.05f, 0.09f, 0.05f},
                                   Color(0.18f, 0.08f, 0.22f)),
                              std::move(flame), std::move(flameLight)}));
    // The bookcase: hinged on its south edge, it swings into the passage. On
    // the Door layer, like every door, so the navmesh runs into the passage
    // (a dead end the enemy only follows the player into once it is open).
    Obj bookcase(id("house_secret_door"), "SecretDoor");
    bookcase.Layer("Door").Pos({18, U, 5.15f}).Rot({0, 90, 0})
        .Add("SecretDoorConstructor", {{"_locks", List({Ref(id("house_secret_skull"), "ItemHandler"),
                                                        Ref(id("house_secret_candle"), "ItemHandler")})},
                                       {"_openedRotation", Json::array({0, 0, 0})},
                                       {"_openSound", "secret_door"},
                                       {"_duration", 3.0f}});
    Obj shelfCase = Box(id("house_secret_door_case"), "Case", {0.65f, 1.1f, 0}, {1.28f, 2.18f, 0.2f}, paint::DarkWood());
    shelfCase.Layer("Door");
    bookcase.Child(std::move(shelfCase));
    for (int shelf = 0; shelf < 4; ++shelf)
        for (int book = 0; book < 6; ++book) {
            const float hue = float((shelf * 7 + book * 3) % 5) / 5.0f;
            bookcase.Child(Box(id("house_secret_book_" + std::to_string(shelf) + "_" + std::to_string(book)), "Book",
                               {0.15f + book * 0.19f, 0.35f + shelf * 0.5f, -0.12f}, {0.15f, 0.32f, 0.05f},
                               paint::Plain(0.3f + 0.3f * hue, 0.15f + 0.1f * hue, 0.12f), false));
        }
    out.push_back(std::move(bookcase));
    return out;
}

// The sliding-block puzzle on the passage's end wall: eight blocks and the
// empty slot on a 3 x 3 board (slots 0.3 m apart: orthogonal neighbours are
// within the puzzle's reach, diagonal ones are not), scrambled at start.
std::vector<Obj> PuzzleBoard(Context& context, const Ids& id) {
    const float U = kUpper;
    std::vector<Obj> out;
    const Json colors[8] = {Color(0.85f, 0.2f, 0.15f), Color(0.9f, 0.55f, 0.1f), Color(0.9f, 0.85f, 0.2f),
                            Color(0.35f, 0.75f, 0.2f), Color(0.15f, 0.6f, 0.6f), Color(0.2f, 0.35f, 0.85f),
                            Color(0.5f, 0.25f, 0.75f), Color(0.85f, 0.35f, 0.65f)};
    // The board starts scrambled: a solved board is never shuffled and would
    // count as solved at once. The scramble is a fixed walk of legal moves
    // from the solved layout, so it stays solvable; the puzzle's own
    // shuffle then scrambles it further at every start.
    int slotOf[9];
    for (int i = 0; i < 9; ++i) slotOf[i] = i;  // entry 8 is the empty slot
    unsigned rng = 12345u;
    int previous = -1;
    for (int step = 0; step < 41; ++step) {
        const int e = slotOf[8];
        std::vector<int> next;
        for (int n : {e - 3, e + 3, (e % 3) ? e - 1 : -1, (e % 3 != 2) ? e + 1 : -1})
            if (n >= 0 && n < 9 && n != previous) next.push_back(n);
        rng = rng * 1103515245u + 12345u;
        const int to = next[(rng >> 16) % next.size()];
        for (int b = 0; b < 8; ++b)
            if (slotOf[b] == to) slotOf[b] = e;
        slotOf[8] = to;
        previous = e;
    }
    Obj board(id("house_puzzle"), "PuzzleBoard");
    board.Pos({21.86f, U + 1.5f, 4.5f}).Rot({0, -90, 0});
    Json blocks = Json::array();
    for (int i = 0; i < 9; ++i) {
        const int slot = slotOf[i], col = slot % 3, row = slot / 3;
        const bool empty = i == 8;
        const std::string bid = id(empty ? "house_puzzle_empty" : "house_puzzle_block_" + std::to_string(i));
        Obj block(bid, empty ? "EmptySlot" : "Block");
        block.Pos({(col - 1) * 0.3f, (1 - row) * 0.3f, 0}).Add("PuzzleBlock", {{"puzzle", Ref(id("house_puzzle"))}, {"ID", slot}});
        if (!empty) {
            Obj face(bid + "_face", "Face");
            face.Pos({0, 0, 0.02f}).Scale({0.27f, 0.27f, 0.05f})
                .Add("MeshRenderer", {{"mesh", "Box"}, {"color", colors[i]}, {"pattern", "Wood"}, {"patternScale", 6.0f}});
            block.Child(std::move(face));
            blocks.push_back(Ref(bid, "PuzzleBlock"));
        }
        board.Child(std::move(block));
    }
    board.Child(Box(id("house_puzzle_frame"), "Frame", {0, 0, -0.05f}, {1.0f, 1.0f, 0.04f}, paint::DarkWood(), false));
    board.Add("Puzzle", {{"emptyPuzzle", Ref(id("house_puzzle_empty"), "PuzzleBlock")},
                         {"blocks", blocks},
                         {"randomize", true},
                         {"SolvedEvent", List({Call(ids::LevelLogic, "LevelLogic", "GameWin")})}});
    out.push_back(std::move(board));

    // The stand in front of the board: stepping up to it shows the buttons,
    // one per block in the block's colour; a tap slides that block.
    context.terms.Add("house/puzzle/title", "Slide the blocks into rainbow order",
                      "Расставьте блоки в порядке радуги", "رتّب المكعبات بترتيب ألوان قوس قزح");
    Obj stand(id("house_puzzle_stand"), "PuzzleStand");
    stand.Layer("Interact").Pos({21.75f, U + 1.5f, 4.5f})
        .Add("BoxCollider", {{"size", Json::array({0.2f, 1.0f, 1.0f})}})
        .Add("HidePlace", {{"_bodyPostureType", "Standing"},
                           {"enterPlace", Ref(id("house_puzzle_enter"))},
                           {"outPlace", Ref(id("house_puzzle_out"))},
                           {"enemyPosition", Ref(id("house_puzzle_enemy"))},
                           {"enemyAnimationState", 0},
                           {"hidePlaceAnimation", Ref(id("house_puzzle_canvas"), "ClipPlayer")},
                           {"hidePlaceHideAnimationName", "house_puzzle_show"},
                           {"hidePlaceUnhideAnimationName", "house_puzzle_hide"},
                           // the panel's pieces settling, and sliding away
                           {"hideSound", "place"},
                           {"unhideSound", "slide_close"}});
    Obj enter(id("house_puzzle_enter"), "EnterPlace");
    enter.Pos({-0.95f, -1.5f, 0}).Rot({0, 90, 0});
    Obj outPlace(id("house_puzzle_out"), "OutPlace");
    outPlace.Pos({-1.6f, -1.5f, 0}).Rot({0, 90, 0});
    Obj enemy(id("house_puzzle_enemy"), "EnemyPosition");
    enemy.Pos({-2.4f, -1.5f, 0}).Rot({0, 90, 0});
    stand.Child(std::move(enter)).Child(std::move(outPlace)).Child(std::move(enemy));
    out.push_back(std::move(stand));

    // The on-screen buttons: a row along the bottom, folded to nothing (so
    // they take no touches) until the stand's clip opens the panel.
    auto ui = [](const std::string& uid, const char* name, V2 aMin, V2 aMax, V2 size) {
        Obj o(uid, name);
        o.Add("RectTransform", {{"anchorMin", Json::array({aMin[0], aMin[1]})},
                                {"anchorMax", Json::array({aMax[0], aMax[1]})},
                                {"pivot", Json::array({0.5f, 0.5f})},
                                {"anchoredPosition", Json::array({0, 0})},
                                {"sizeDelta", Json::array({size[0], size[1]})}});
        return o;
    };
    Obj canvas(id("house_puzzle_canvas"), "PuzzleCanvas");
    canvas.Add("Canvas", {{"renderMode", "ScreenSpaceOverlay"},
                          {"sortOrder", 20},
                          {"scaleMode", "ScaleWithScreenSize"},
                          {"referenceResolution", Json::array({1280, 720})},
                          {"matchWidthOrHeight", 0.5f}})
        .Add("ClipPlayer", {{"clips", Json::array({"house_puzzle_show", "house_puzzle_hide"})}});
    // Low on the screen, clear of the HUD's unhide button above it.
    Obj panel = ui(id("house_puzzle_panel"), "Panel", {0.5f, 0.15f}, {0.5f, 0.15f}, {0, 0});
    panel.Add("Image", {{"color", Color(0.05f, 0.05f, 0.06f, 0.7f)}});
    Obj title = ui(id("house_puzzle_title"), "Title", {0, 0.62f}, {1, 1}, {0, 0});
    // Text is drawn whatever its rect: its colour fades in with the panel.
    title.Add("Text", {{"color", Color(0.95f, 0.9f, 0.8f, 0.0f)}, {"raycastTarget", false}, {"fontSize", 26.0f},
                       {"alignment", "MiddleCenter"}})
        .Add("LocalizedText", {{"term", "house/puzzle/title"}});
    panel.Child(std::move(title));
    for (int i = 0; i < 8; ++i) {
        const float x0 = 0.02f + i * 0.1225f;
        Obj b = ui(id("house_puzzle_button_" + std::to_string(i)), "BlockButton", {x0, 0.08f}, {x0 + 0.11f, 0.6f}, {0, 0});
        b.Add("Image", {{"color", colors[i]}})
            .Add("Button", {{"onClick", List({Call(id("house_puzzle_block_" + std::to_string(i)), "PuzzleBlock",
                                                   "PuzzleMoveBlock")})}});
        panel.Child(std::move(b));
    }
    canvas.Child(std::move(panel));
    out.push_back(std::move(canvas));
    return out;
}

}  // namespace

std::vector<Obj> BuildEscapes(Context& context, const Ids& id) {
    std::vector<Obj> out;
    out.push_back(Car(context, id));
    for (Obj& o : SecretDoor(context, id)) out.push_back(std::move(o));
    if (id.Copy() == 0)  // one on-screen panel and one win: the playable copy's
        for (Obj& o : PuzzleBoard(context, id)) out.push_back(std::move(o));
    Obj group(id("house_escapes"), "Escapes");
    group.Children(std::move(out));
    return {group};
}

}  // namespace scenegen::house
