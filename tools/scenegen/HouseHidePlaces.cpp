// Hide places: wardrobes and a garage locker (Standing), low cupboards
// (Sitting: the player crouches inside), under the beds and in the cellar's
// chest (Lying: the enemy drags a seen player out with its lying attacks).
// Besides the rooms', the halls have their own: a wardrobe in the vestibule
// by the front door's and the study's locks, a cupboard in the nook at the
// north end of the stair hall by the cellar door and the stairs, a wardrobe
// in the upper hall by the bathroom's lock. The halls are where every route
// crosses the enemy's round; a player working a lock there can get in
// before the enemy comes down the stairs or through the archway.
//
// The HidePlace sits on the piece's front (on Interact, the probe's target);
// the carcass round the hollow is static Default furniture. A clip player on
// the hide place swings its door or lid when the player gets in or out.
// enterPlace is where the player's feet go: under a bed it is below the
// floor, so the eye (1.6 m above the feet) looks out from under the frame;
// the hidden player does not move, so nothing pushes him out.
#include "HouseSections.h"

namespace scenegen::house {

namespace {

struct Poses {
    V3 enter;
    float enterYaw;
    V3 out;
    V3 enemy;
};

Obj Pose(const std::string& id, const char* name, V3 at, float yaw) {
    Obj o(id, name);
    o.Pos(at).Rot({0, yaw, 0});
    return o;
}

// A hide place at `at` (its front's middle at floor height), facing `yaw`
// (the way out); `front` is the size of its interactive front, `carcass`
// the static body behind it. Poses are local to the place.
Obj Place(const Ids& id, const std::string& base, const char* name, const char* posture, int enemyAnimation,
          V3 at, float yaw, V3 frontCenter, V3 front, std::vector<Obj> parts, const Poses& p, const char* clipStem) {
    Obj place(id(base), name);
    Json fields{{"_bodyPostureType", posture},
                {"enterPlace", Ref(id(base + "_enter"))},
                {"outPlace", Ref(id(base + "_out"))},
                {"enemyPosition", Ref(id(base + "_enemy"))},
                {"enemyAnimationState", enemyAnimation},
                {"clampCameraX", Json::array({-10, 10})},
                {"clampCameraY", Json::array({-10, 10})},
                {"hideSound", "hide"},
                {"unhideSound", "unhide"}};
    place.Layer("Interact").Pos(at).Rot({0, yaw, 0})
        .Add("BoxCollider", {{"center", Json::array({frontCenter[0], frontCenter[1], frontCenter[2]})},
                             {"size", Json::array({front[0], front[1], front[2]})}});
    if (*clipStem) {
        const std::string hide = std::string(clipStem) + "_hide", unhide = std::string(clipStem) + "_unhide";
        place.Add("ClipPlayer", {{"clips", Json::array({hide, unhide})}});
        fields["hidePlaceAnimation"] = Ref(id(base), "ClipPlayer");
        fields["hidePlaceHideAnimationName"] = hide;
        fields["hidePlaceUnhideAnimationName"] = unhide;
    }
    place.Add("HidePlace", fields);
    place.Children(std::move(parts));
    place.Child(Pose(id(base + "_enter"), "EnterPlace", p.enter, p.enterYaw));
    place.Child(Pose(id(base + "_out"), "OutPlace", p.out, 0));
    place.Child(Pose(id(base + "_enemy"), "EnemyPosition", p.enemy, 180));
    return place;
}

// A wardrobe 1.1 wide, 0.8 deep, 2.1 tall, hollow; its door (hinged on the
// left) is the named child "Door" the wardrobe clips swing.
Obj Wardrobe(const Ids& id, const std::string& base, V3 at, float yaw, const Paint& p) {
    std::vector<Obj> parts;
    parts.push_back(Box(id(base + "_back"), "Back", {0, 1.05f, -0.75f}, {1.1f, 2.1f, 0.05f}, p));
    parts.push_back(Box(id(base + "_left"), "Side", {-0.53f, 1.05f, -0.4f}, {0.05f, 2.1f, 0.75f}, p));
    parts.push_back(Box(id(base + "_right"), "Side", {0.53f, 1.05f, -0.4f}, {0.05f, 2.1f, 0.75f}, p));
    parts.push_back(Box(id(base + "_top"), "Top", {0, 2.08f, -0.4f}, {1.1f, 0.05f, 0.75f}, p));
    Obj door(id(base + "_door"), "Door");
    door.Pos({-0.53f, 0, 0});
    door.Child(Box(id(base + "_door_leaf"), "Leaf", {0.53f, 1.05f, 0}, {1.06f, 2.05f, 0.04f}, p, false));
    door.Child(Shape(id(base + "_door_knob"), "Knob", "Sphere", {0.95f, 1.05f, 0.04f}, {0.05f, 0.05f, 0.05f},
                     paint::Metal()));
    parts.push_back(std::move(door));
    return Place(id, base, "Wardrobe", "Standing", 0, at, yaw, {0, 1.05f, 0}, {1.1f, 2.1f, 0.08f}, std::move(parts),
                 {{0, 0, -0.4f}, 0, {0, 0, 0.8f}, {0, 0, 1.2f}}, "house_wardrobe");
}

// A low cupboard 1.2 wide, 0.9 tall, 0.7 deep: the player crouches inside.
Obj Cupboard(const Ids& id, const std::string& base, V3 at, float yaw, const Paint& p) {
    std::vector<Obj> parts;
    parts.push_back(Box(id(base + "_back"), "Back", {0, 0.45f, -0.65f}, {1.2f, 0.9f, 0.05f}, p));
    parts.push_back(Box(id(base + "_left"), "Side", {-0.58f, 0.45f, -0.35f}, {0.05f, 0.9f, 0.65f}, p));
    parts.push_back(Box(id(base + "_right"), "Side", {0.58f, 0.45f, -0.35f}, {0.05f, 0.9f, 0.65f}, p));
    parts.push_back(Box(id(base + "_top"), "Top", {0, 0.92f, -0.35f}, {1.25f, 0.05f, 0.72f}, p));
    Obj door(id(base + "_door"), "Door");
    door.Pos({-0.58f, 0, 0});
    door.Child(Box(id(base + "_door_leaf"), "Leaf", {0.58f, 0.45f, 0}, {1.15f, 0.85f, 0.04f}, p, false));
    parts.push_back(std::move(door));
    return Place(id, base, "Cupboard", "Sitting", 0, at, yaw, {0, 0.45f, 0}, {1.2f, 0.9f, 0.08f}, std::move(parts),
                 {{0, 0, -0.35f}, 0, {0, 0, 0.8f}, {0, 0, 1.2f}}, "house_cupboard");
}

// A bed on a high frame: the rails and boards are solid, the mattress is
// not; the player lies under it (feet below the floor, eye under the frame).
Obj Bed(const Ids& id, const std::string& base, V3 at, float yaw, float width, const Paint& frame, Json sheet,
        int enemyAnimation) {
    std::vector<Obj> parts;
    const float len = 2.0f;
    parts.push_back(Box(id(base + "_head"), "Headboard", {0, 0.6f, -len}, {width, 1.2f, 0.08f}, frame));
    parts.push_back(Box(id(base + "_foot"), "Footboard", {0, 0.4f, 0}, {width, 0.8f, 0.08f}, frame));
    parts.push_back(Box(id(base + "_rail_far"), "Rail", {width / 2, 0.55f, -len / 2}, {0.06f, 0.3f, len}, frame));
    parts.push_back(Box(id(base + "_mattress"), "Mattress", {0, 0.72f, -len / 2}, {width - 0.1f, 0.2f, len - 0.1f},
                        {std::move(sheet), "None"}, false));
    parts.push_back(Box(id(base + "_pillow"), "Pillow", {0, 0.86f, -len + 0.3f}, {width * 0.6f, 0.1f, 0.35f},
                        paint::Plain(0.8f, 0.78f, 0.72f), false));
    // The near rail is the place's front (the collider on the HidePlace), on the bed's -X side.
    parts.push_back(Box(id(base + "_rail_near"), "Rail", {-width / 2, 0.55f, -len / 2}, {0.06f, 0.3f, len}, frame, false));
    return Place(id, base, "Bed", "Lying", enemyAnimation, at, yaw, {-width / 2, 0.45f, -len / 2}, {0.1f, 0.9f, len},
                 std::move(parts), {{0, -1.15f, -len / 2}, 90, {-width / 2 - 0.7f, 0, -len / 2}, {-width / 2 - 1.1f, 0, -len / 2}},
                 "");
}

// The cellar's chest: the player lies inside; its lid opens and shuts.
Obj Chest(const Ids& id, const std::string& base, V3 at, float yaw) {
    const Paint wood = paint::Plain(0.32f, 0.2f, 0.1f, "Wood");
    std::vector<Obj> parts;
    parts.push_back(Box(id(base + "_back"), "Back", {0, 0.35f, -0.75f}, {1.9f, 0.7f, 0.05f}, wood));
    parts.push_back(Box(id(base + "_left"), "Side", {-0.93f, 0.35f, -0.38f}, {0.05f, 0.7f, 0.75f}, wood));
    parts.push_back(Box(id(base + "_right"), "Side", {0.93f, 0.35f, -0.38f}, {0.05f, 0.7f, 0.75f}, wood));
    parts.push_back(Box(id(base + "_front"), "Front", {0, 0.35f, 0}, {1.9f, 0.7f, 0.05f}, wood, false));
    Obj lid(id(base + "_lid"), "Lid");
    lid.Pos({0, 0.7f, -0.75f});
    lid.Child(Box(id(base + "_lid_board"), "Board", {0, 0.03f, 0.38f}, {1.9f, 0.06f, 0.78f}, wood, false));
    lid.Child(Box(id(base + "_lid_band"), "Band", {0, 0.065f, 0.38f}, {0.1f, 0.01f, 0.8f}, paint::Metal(), false));
    parts.push_back(std::move(lid));
    return Place(id, base, "Chest", "Lying", 2, at, yaw, {0, 0.4f, -0.38f}, {1.9f, 0.8f, 0.8f}, std::move(parts),
                 {{0, -1.2f, -0.38f}, 90, {0, 0, 0.8f}, {0, 0, 1.2f}}, "house_chest");
}

}  // namespace

std::vector<Obj> BuildHidePlaces(Context&, const Ids& id) {
    const float G = kGround, U = kUpper, B = kBasement;
    std::vector<Obj> places;
    // Standing.
    places.push_back(Wardrobe(id, "house_hide_bedroom_wardrobe", {0.85f, U, 8.3f}, 90, paint::DarkWood()));
    places.push_back(Wardrobe(id, "house_hide_child_wardrobe", {0.85f, U, 5.6f}, 90, paint::Plain(0.55f, 0.45f, 0.35f, "Wood")));
    places.push_back(Wardrobe(id, "house_hide_garage_locker", {25.15f, G, 3.3f}, -90, paint::Metal()));
    // Against the archway wall, west of the archway, its door to the vestibule.
    places.push_back(Wardrobe(id, "house_hide_hall_wardrobe", {8.4f, G, 4.6f}, 180, paint::DarkWood()));
    // Against the upper hall's west wall, north of the bedroom door.
    places.push_back(Wardrobe(id, "house_hide_upper_wardrobe", {6.85f, U, 11.9f}, 90, paint::DarkWood()));
    // Sitting.
    places.push_back(Cupboard(id, "house_hide_dining_cupboard", {11.8f, G, 8.6f}, 90, paint::DarkWood()));
    places.push_back(Cupboard(id, "house_hide_cellar_cupboard", {0.8f, B, 6.8f}, 90, paint::LightWood()));
    // In the nook west of the cellar stairs' railing, against the hall's west wall.
    places.push_back(Cupboard(id, "house_hide_hall_cupboard", {6.75f, G, 13.2f}, 90, paint::DarkWood()));
    // Lying.
    places.push_back(Bed(id, "house_hide_bedroom_bed", {2.6f, U, 11.85f}, 180, 1.6f, paint::DarkWood(),
                         Color(0.55f, 0.5f, 0.45f), 1));
    places.push_back(Bed(id, "house_hide_child_bed", {1.9f, U, 0.15f}, 180, 1.0f, paint::Plain(0.5f, 0.6f, 0.75f),
                         Color(0.6f, 0.45f, 0.5f), 1));
    places.push_back(Chest(id, "house_hide_cellar_chest", {8.9f, B, 13.05f}, 180));
    Obj group(id("house_hide_places"), "HidePlaces");
    group.Children(std::move(places));
    return {group};
}

}  // namespace scenegen::house
