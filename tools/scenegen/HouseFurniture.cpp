// The furnishing of every room, grouped per room (house_furn_<room>) so an
// occlusion portal can hide a room's contents behind its shut door; the
// bumpable noise objects (PushCaller) and the falling objects with their
// placeholders on the enemy's routes.
//
// Furniture is static on the Default layer: the navmesh walks round it.
// Things the player can knock about (chairs, buckets, vases) are free bodies
// on the Pushed layer, which the player's body push shoves and the navmesh
// ignores.
#include "HouseParts.h"
#include "HouseSections.h"

namespace scenegen::house {

namespace {

// A table: a top on four legs (the legs carry no collider; the top's
// collider reaches the floor so nothing slips under it).
Obj Table(const std::string& id, V3 at, V3 size, const Paint& p) {
    Obj t(id, "Table");
    // The point passed in is the middle of the table's footprint at floor height, and all parts
    // below are offset from it. Callers can therefore pass a room's floor level unchanged.
    t.Pos(at);
    const float h = size[1];
    // The top is 0.06 thick and centred 0.03 below h, so its upper face lies exactly at size[1].
    // For the 0.45 high living room table it spans 0.39 to 0.45.
    t.Child(Box(id + "_top", "Top", {0, h - 0.03f, 0}, {size[0], 0.06f, size[2]}, p, false));
    // One box stands in for the whole table. Centred at h / 2 with height h, it runs from the
    // floor to the table top, so the space between the legs is blocked as well.
    Obj body(id + "_body", "Body");
    body.Pos({0, h / 2, 0}).Add("BoxCollider", {{"size", Json::array({size[0], h, size[2]})}});
    t.Child(std::move(body));
    // The counter only makes the leg ids unique, _leg0 to _leg3. The legs are h - 0.06 high and so
    // end at the underside of the top: at h = 0.78 they are 0.72 high, centred at 0.36. Their
    // centres are 0.05 in from the edges, which leaves the 0.06 wide legs 0.02 inside the outline.
    int n = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            t.Child(Box(id + "_leg" + std::to_string(n++), "Leg",
                        {sx * (size[0] / 2 - 0.05f), (h - 0.06f) / 2, sz * (size[2] / 2 - 0.05f)},
                        {0.06f, h - 0.06f, 0.06f}, p, false));
    return t;
}

// A cabinet, shelf unit or counter: one solid box.
Obj Cabinet(const std::string& id, const std::string& name, V3 at, V3 size, const Paint& p) {
    // The height given is that of the floor, while Box is placed by its centre, hence the lift by
    // half the height: the 0.8 high sofa is centred 0.4 above its floor. The piece is the Box
    // itself with no parent around it, so the id passed in belongs to the box.
    return Box(id, name, {at[0], at[1] + size[1] / 2, at[2]}, size, p);
}

// A shelf unit with visible boards (the collider is the whole unit).
Obj Shelves(const std::string& id, V3 at, V3 size, const Paint& p, int boards) {
    Obj s(id, "Shelves");
    s.Pos(at);
    Obj body(id + "_body", "Body");
    // The visible boards and back below are passed false and leave collision to this one box, so
    // things cannot be pushed in between the boards.
    body.Pos({0, size[1] / 2, 0}).Add("BoxCollider", {{"size", Json::array({size[0], size[1], size[2]})}});
    s.Child(std::move(body));
    // The loop includes its upper bound, so a unit gets boards + 1 boards, the first on the floor
    // and the last flush with the top. At height 2.0 with boards = 4 they are 0.49 apart, with
    // centres from 0.02 to 1.98. The count must be at least 1, since 0 would divide zero by zero
    // and give the first board a position that is not a number.
    for (int i = 0; i <= boards; ++i)
        s.Child(Box(id + "_board" + std::to_string(i), "Board", {0, 0.02f + i * (size[1] - 0.04f) / boards, 0},
                    {size[0], 0.04f, size[2]}, p, false));
    s.Child(Box(id + "_back", "Back", {0, size[1] / 2, 0}, {size[0], size[1], 0.02f}, p, false));
    return s;
}

// A chair, free on the Pushed layer: bumped, it scrapes and calls the enemy.
Obj PushChair(const std::string& id, V3 at, float yaw, const Paint& p) {
    Obj c(id, "Chair");
    // The origin is the middle of the 0.9 high collider, so it is raised by 0.45 to stand on the
    // floor without sinking in or dropping at the start. The offsets of seat, back and legs count
    // from that middle, not from the floor.
    c.Layer("Pushed").Pos({at[0], at[1] + 0.45f, at[2]}).Rot({0, yaw, 0})
        .Add("BoxCollider", {{"size", Json::array({0.45f, 0.9f, 0.45f})}})
        .Add("Rigidbody", {{"mass", 6.0f}, {"drag", 1.0f}, {"angularDrag", 1.0f}})
        .Add("PushCaller", {{"_noiseSound", "push"}})
        .Add("DropCaller", {{"_noiseSounds", Json::array({"impact"})}, {"_callEnemy", true}});
    c.Child(Box(id + "_seat", "Seat", {0, 0, 0}, {0.45f, 0.05f, 0.45f}, p, false));
    // The back is on the local -Z side, so a chair with yaw 0 faces +Z. The dining chairs show it:
    // the one at z 9.6 has yaw 0 and the one at z 11.4 has yaw 180, and both face the table at z
    // 10.5.
    c.Child(Box(id + "_back", "Back", {0, 0.25f, -0.2f}, {0.45f, 0.5f, 0.05f}, p, false));
    // The lowest bit of i picks the side in X and the next one the side in Z: i = 1 gives (+0.19,
    // -0.19) and i = 2 gives (-0.19, +0.19).
    for (int i = 0; i < 4; ++i)
        c.Child(Box(id + "_leg" + std::to_string(i), "Leg", {(i % 2 ? 0.19f : -0.19f), -0.23f, (i / 2 ? 0.19f : -0.19f)},
                    {0.04f, 0.45f, 0.04f}, p, false));
    return c;
}

// A bucket or can on the floor: bumped, it clangs and calls the enemy.
Obj PushBucket(const std::string& id, V3 at, const Paint& p, const char* sound) {
    Obj b(id, "Bucket");
    // The collider is given in units before scaling: radius 0.5 and height 2 become 0.15 and 0.36.
    // Half of that height is the 0.18 added to the floor level, so a change to the Y scale needs
    // the same change in the lift.
    b.Layer("Pushed").Pos({at[0], at[1] + 0.18f, at[2]}).Scale({0.3f, 0.18f, 0.3f})
        .Add("MeshRenderer", {{"mesh", "Cylinder"}, {"color", p.color}, {"pattern", p.pattern}})
        .Add("CapsuleCollider", {{"radius", 0.5f}, {"height", 2.0f}})
        .Add("Rigidbody", {{"mass", 2.0f}, {"drag", 0.5f}})
        .Add("PushCaller", {{"_noiseSound", sound}})
        .Add("DropCaller", {{"_noiseSounds", Json::array({"clatter"})}, {"_callEnemy", true}});
    return b;
}

// A falling object on a stand, and its placeholder: the placeholder's
// origin is the object's home, its trigger volume covers the enemy's way
// past it, so the enemy walking by puts a knocked-over object back. Homes
// overhang the stand's edge, so a player walking along bumps the object
// before the stand.
Obj Falling(const std::string& id, V3 home, V3 volumeCenter, V3 volumeSize, const char* mesh, V3 scale,
            const Paint& p) {
    Obj placeholder(id, "FallingObjectPlaceholder");
    // Only the placeholder gets a position; the object and its model hang below it. The volume's
    // centre is therefore relative to home. For the hall vase, home x 10.5 with centre -2.0 and
    // size 2.6 gives a trigger from x 7.2 to 9.8, in front of the console.
    placeholder.Layer("PlaceholderFO").Pos(home)
        .Add("BoxCollider", {{"isTrigger", true},
                             {"center", Json::array({volumeCenter[0], volumeCenter[1], volumeCenter[2]})},
                             {"size", Json::array({volumeSize[0], volumeSize[1], volumeSize[2]})}})
        .Add("FallingObjectPlaceholder");
    Obj object(id + "_object", "FallingObject");
    // A kinematic body is not moved by gravity, so the object stays at home at the start, even
    // where it overhangs its stand.
    object.Layer("Pushed").Add("Rigidbody", {{"isKinematic", true}, {"mass", 1.5f}})
        .Add("DropCaller", {{"_noiseSounds", Json::array({"glass", "clatter"})}, {"_callEnemy", true}})
        .Add("FallingObject");
    Obj model(id + "_model", "Model");
    // The collider is on this child, so the child needs the Pushed layer as well as its parent.
    // The lift by half the Y scale puts the foot of the vase's sphere at home: 0.35 high, it is
    // centred 0.175 above the console top.
    model.Layer("Pushed").Pos({0, scale[1] / 2, 0}).Scale(scale)
        .Add("MeshRenderer", {{"mesh", mesh}, {"color", p.color}, {"smoothness", 0.6f}})
        .Add("BoxCollider");
    // The model has to be attached before the object is moved into the placeholder, because object
    // must not be used after that move.
    object.Child(std::move(model));
    placeholder.Child(std::move(object));
    return placeholder;
}

Obj Room(const Ids& id, const char* base, std::vector<Obj> children) {
    // The group is given no position or rotation, so the pieces inside keep the house coordinates
    // they were built with.
    Obj g(id(base), "Furniture");
    g.Children(std::move(children));
    return g;
}

}  // namespace

std::vector<Obj> BuildFurniture(Context&, const Ids& id) {
    // These are floor levels. Table, Cabinet, Shelves, PushChair and PushBucket take them as they
    // are and add their own lift, whereas Box and Shape are placed by their centre, so those calls
    // add half the height themselves.
    const float G = kGround, U = kUpper, B = kBasement;
    const Paint dark = paint::DarkWood(), light = paint::LightWood(), metal = paint::Metal();
    std::vector<Obj> out;

    out.push_back(Room(id, "house_furn_living", {
        Cabinet(id("house_living_sofa"), "Sofa", {3, G, 0.55f}, {2.2f, 0.8f, 0.9f}, paint::Fabric(0.3f, 0.12f, 0.12f)),
        Table(id("house_living_table"), {3, G, 2.0f}, {1.2f, 0.45f, 0.6f}, dark),
        Cabinet(id("house_living_tv"), "TvCabinet", {5.6f, G, 1.2f}, {0.5f, 0.6f, 1.6f}, dark),
        Shelves(id("house_living_shelves"), {0.35f, G, 5.5f}, {0.5f, 2.0f, 1.6f}, light, 4),
        // In the corner by the kitchen door, away from the tutorial's way
        // (spawn point, table, trap, door): a bump there calls the enemy.
        PushChair(id("house_living_chair"), {4.9f, G, 6.3f}, 30, dark),
    }));
    // The chairs start clear of the table's collider, which spans z 9.55 to 10.45, while they
    // stand at z 9.1 and 10.9 and are about 0.5 deep. Bodies that overlap at the start would be
    // pushed apart by the physics.
    out.push_back(Room(id, "house_furn_kitchen", {
        Cabinet(id("house_kitchen_counter"), "Counter", {3.0f, G, 13.6f}, {4.6f, 0.9f, 0.6f}, paint::Plain(0.5f, 0.48f, 0.42f)),
        Cabinet(id("house_kitchen_fridge"), "Fridge", {5.5f, G, 12.9f}, {0.7f, 1.9f, 0.7f}, paint::Plain(0.7f, 0.72f, 0.7f, "Metal")),
        Cabinet(id("house_kitchen_stove"), "Stove", {0.5f, G, 12.6f}, {0.6f, 0.9f, 0.6f}, metal),
        Table(id("house_kitchen_table"), {3, G, 10.0f}, {1.6f, 0.78f, 0.9f}, light),
        PushChair(id("house_kitchen_chair_a"), {2.2f, G, 10.9f}, 190, light),
        PushChair(id("house_kitchen_chair_b"), {3.8f, G, 9.1f}, 10, light),
        PushBucket(id("house_kitchen_bucket"), {0.6f, G, 8.0f}, metal, "clatter"),
    }));
    // This group holds pieces of both storeys, so hiding it hides the upstairs drawers and lamp
    // too. The home of a falling object repeats the height of its stand (0.85 for the console, 0.9
    // for the drawers), and the two must change together. The console's edge is at x 10.475 and
    // the vase reaches 10.375, which is its overhang.
    out.push_back(Room(id, "house_furn_hall", {
        Cabinet(id("house_hall_console"), "Console", {10.7f, G, 1.8f}, {0.45f, 0.85f, 1.2f}, dark),
        Cabinet(id("house_hall_coats"), "CoatRack", {6.4f, G, 0.5f}, {0.5f, 1.8f, 0.5f}, dark),
        Falling(id("house_hall_vase"), {10.5f, G + 0.85f, 1.8f}, {-2.0f, 0.3f, 0}, {2.6f, 2.2f, 2.6f}, "Sphere",
                {0.25f, 0.35f, 0.25f}, paint::Plain(0.2f, 0.35f, 0.55f)),
        // Upstairs: a chest of drawers with a lamp that falls.
        Cabinet(id("house_upper_drawers"), "Drawers", {10.7f, U, 1.2f}, {0.45f, 0.9f, 1.0f}, dark),
        Falling(id("house_upper_lamp"), {10.5f, U + 0.9f, 1.2f}, {-2.0f, 0.3f, 0.5f}, {2.6f, 2.2f, 3.0f}, "Cylinder",
                {0.2f, 0.25f, 0.2f}, paint::Plain(0.6f, 0.55f, 0.4f)),
    }));
    out.push_back(Room(id, "house_furn_study", {
        Table(id("house_study_desk"), {15.0f, G, 1.2f}, {1.6f, 0.78f, 0.8f}, dark),
        Shelves(id("house_study_shelves"), {17.6f, G, 6.0f}, {0.5f, 2.2f, 1.6f}, dark, 5),
        Cabinet(id("house_study_cabinet"), "FileCabinet", {12.6f, G, 6.5f}, {0.6f, 0.9f, 0.5f}, metal),
        PushChair(id("house_study_chair"), {15.0f, G, 2.1f}, 180, dark),
    }));
    // The candlestick's home is 0.01 inside the edge of its stand at x 17.35, so with its 0.06
    // radius it juts out by 0.05. Moving the stand means moving the home with it.
    out.push_back(Room(id, "house_furn_dining", {
        Table(id("house_dining_table"), {14.5f, G, 10.5f}, {3.0f, 0.78f, 1.2f}, dark),
        Cabinet(id("house_dining_sideboard"), "Sideboard", {14.5f, G, 13.6f}, {2.4f, 0.9f, 0.5f}, dark),
        PushChair(id("house_dining_chair_a"), {13.5f, G, 9.6f}, 0, dark),
        PushChair(id("house_dining_chair_b"), {15.5f, G, 11.4f}, 180, dark),
        Falling(id("house_dining_candlestick"), {17.36f, G + 0.9f, 8.6f}, {-1.8f, 0.3f, 0.4f}, {2.6f, 2.2f, 2.6f},
                "Cylinder", {0.12f, 0.3f, 0.12f}, paint::Plain(0.7f, 0.6f, 0.3f, "Metal")),
        Cabinet(id("house_dining_stand"), "Stand", {17.6f, G, 8.6f}, {0.5f, 0.9f, 0.5f}, dark),
    }));
    // The car stands here too, its chassis covering x 21.6 to 23.4 and z 2.7 to 6.9. The bench
    // starts at z 8.15 and the shelves at x 25.3, which keeps the way round the car and to its
    // part slots open.
    out.push_back(Room(id, "house_furn_garage", {
        Cabinet(id("house_garage_bench"), "Workbench", {20.5f, G, 8.5f}, {3.0f, 0.9f, 0.7f}, light),
        Shelves(id("house_garage_shelves"), {25.6f, G, 6.5f}, {0.6f, 2.0f, 2.0f}, metal, 3),
        Cabinet(id("house_garage_drum_a"), "OilDrum", {25.4f, G, 1.0f}, {0.6f, 0.9f, 0.6f}, paint::Plain(0.25f, 0.3f, 0.2f, "Metal")),
        PushBucket(id("house_garage_can"), {19.0f, G, 6.5f}, paint::Plain(0.6f, 0.15f, 0.1f, "Metal"), "clatter"),
    }));
    out.push_back(Room(id, "house_furn_child", {
        Cabinet(id("house_child_table"), "Table", {4.5f, U, 1.0f}, {1.0f, 0.6f, 0.6f}, paint::Plain(0.5f, 0.6f, 0.7f)),
        Cabinet(id("house_child_toys"), "ToyBox", {5.3f, U, 6.2f}, {0.8f, 0.5f, 0.6f}, paint::Plain(0.7f, 0.6f, 0.2f)),
        Shape(id("house_child_ball"), "Ball", "Sphere", {3.5f, U + 0.15f, 5.0f}, {0.3f, 0.3f, 0.3f},
              paint::Plain(0.8f, 0.2f, 0.2f)),
    }));
    out.push_back(Room(id, "house_furn_bedroom", {
        Cabinet(id("house_bedroom_dresser"), "Dresser", {5.4f, U, 13.5f}, {1.0f, 0.9f, 0.5f}, dark),
        Cabinet(id("house_bedroom_nightstand"), "Nightstand", {1.0f, U, 13.6f}, {0.5f, 0.55f, 0.45f}, dark),
        Table(id("house_bedroom_vanity"), {3.0f, U, 7.5f}, {1.2f, 0.75f, 0.5f}, light),
    }));
    // The north shelves begin at z 6.4 on the same wall as the secret door's candle holder, whose
    // box reaches z 6.0. Making them more than 0.4 longer towards the door would cover that slot.
    out.push_back(Room(id, "house_furn_library", {
        Shelves(id("house_library_shelves_s"), {14.0f, U, 0.35f}, {5.0f, 2.4f, 0.5f}, dark, 5),
        Shelves(id("house_library_shelves_n"), {17.6f, U, 7.5f}, {0.5f, 2.4f, 2.2f}, dark, 5),
        Table(id("house_library_desk"), {13.0f, U, 6.0f}, {1.4f, 0.78f, 0.8f}, dark),
        Cabinet(id("house_library_armchair"), "Armchair", {15.5f, U, 2.2f}, {0.9f, 0.8f, 0.9f}, paint::Fabric(0.2f, 0.25f, 0.15f)),
    }));
    out.push_back(Room(id, "house_furn_bathroom", {
        Cabinet(id("house_bath_tub"), "Bathtub", {17.2f, U, 11.5f}, {1.2f, 0.6f, 2.2f}, paint::Plain(0.85f, 0.85f, 0.8f)),
        Cabinet(id("house_bath_sink"), "Sink", {12.0f, U, 9.5f}, {0.8f, 0.85f, 0.5f}, paint::Plain(0.8f, 0.8f, 0.78f)),
        Cabinet(id("house_bath_toilet"), "Toilet", {14.0f, U, 13.6f}, {0.5f, 0.45f, 0.6f}, paint::Plain(0.8f, 0.8f, 0.78f)),
        Cabinet(id("house_bath_cabinet"), "Cabinet", {12.0f, U, 13.6f}, {0.8f, 1.6f, 0.45f}, paint::Plain(0.6f, 0.6f, 0.58f)),
    }));
    out.push_back(Room(id, "house_furn_cellar", {
        Shelves(id("house_cellar_shelves_w"), {0.4f, B, 10.0f}, {0.6f, 2.0f, 3.0f}, light, 4),
        Shelves(id("house_cellar_shelves_n"), {4.0f, B, 13.6f}, {3.0f, 2.0f, 0.6f}, light, 4),
        Cabinet(id("house_cellar_barrel_a"), "Barrel", {10.3f, B, 11.0f}, {0.8f, 1.0f, 0.8f}, paint::Plain(0.35f, 0.22f, 0.12f, "Wood")),
        Cabinet(id("house_cellar_barrel_b"), "Barrel", {10.3f, B, 6.0f}, {0.8f, 1.0f, 0.8f}, paint::Plain(0.35f, 0.22f, 0.12f, "Wood")),
        Table(id("house_cellar_table"), {8.8f, B, 6.2f}, {1.2f, 0.8f, 0.7f}, light),
        PushBucket(id("house_cellar_bucket"), {5.5f, B, 6.3f}, metal, "clatter"),
    }));
    // The pipe hangs with its lower face 2.225 above the floor, over the 2.0 high boiler, so it is
    // a direct Box with false as its last argument instead of a Cabinet standing on the floor.
    out.push_back(Room(id, "house_furn_boiler", {
        Cabinet(id("house_boiler_boiler"), "Boiler", {9.5f, B, 1.5f}, {1.6f, 2.0f, 1.6f}, paint::Plain(0.35f, 0.3f, 0.28f, "Metal")),
        Cabinet(id("house_boiler_bench"), "Bench", {3.0f, B, 0.5f}, {2.4f, 0.85f, 0.6f}, light),
        Box(id("house_boiler_pipe"), "Pipe", {5.5f, B + 2.3f, 0.3f}, {7.0f, 0.15f, 0.15f}, metal, false),
    }));
    out.push_back(Room(id, "house_furn_shed", {
        Shelves(id("house_shed_shelves"), {-6.6f, G, -5.0f}, {0.5f, 1.8f, 2.4f}, light, 3),
        Cabinet(id("house_shed_mower"), "Mower", {-5.0f, G, -6.4f}, {1.0f, 0.6f, 0.6f}, paint::Plain(0.2f, 0.4f, 0.2f, "Metal")),
    }));
    // The candles are centred 0.1 above the altar's top at 0.9, so they must move with its height.
    // The altar starts at z 6.1, clear of the opened bookcase, whose case reaches z 5.25.
    out.push_back(Room(id, "house_furn_passage", {
        Cabinet(id("house_passage_altar"), "Altar", {19.0f, U, 6.4f}, {1.2f, 0.9f, 0.6f}, paint::Plain(0.2f, 0.15f, 0.15f)),
        Shape(id("house_passage_candle_a"), "Candle", "Cylinder", {18.7f, U + 1.0f, 6.4f}, {0.06f, 0.1f, 0.06f},
              paint::Plain(0.9f, 0.85f, 0.7f)),
        Shape(id("house_passage_candle_b"), "Candle", "Cylinder", {19.3f, U + 1.0f, 6.4f}, {0.06f, 0.1f, 0.06f},
              paint::Plain(0.9f, 0.85f, 0.7f)),
    }));
    // The crown's lowest point is 2.3 above the ground and the trunk ends at 2.4, so they overlap
    // by 0.1 and no gap shows between them.
    out.push_back(Room(id, "house_furn_yard", {
        Shape(id("house_yard_tree_crown"), "Crown", "Sphere", {-4.0f, G + 3.6f, 6.0f}, {3.0f, 2.6f, 3.0f},
              paint::Plain(0.1f, 0.14f, 0.08f)),
        Box(id("house_yard_tree_trunk"), "Trunk", {-4.0f, G + 1.2f, 6.0f}, {0.4f, 2.4f, 0.4f},
            paint::Plain(0.2f, 0.14f, 0.1f, "Wood")),
        Cabinet(id("house_yard_woodpile"), "Woodpile", {2.0f, G, -7.2f}, {2.5f, 0.9f, 0.8f}, paint::Plain(0.3f, 0.2f, 0.12f, "Wood")),
        PushBucket(id("house_yard_bucket"), {-1.5f, G, 3.0f}, metal, "clatter"),
    }));
    return out;
}

}  // namespace scenegen::house
