// The interact button's icon says what a tap does to what is aimed at: take
// an item, use the held item on a handler, open a door, hide in a hide place;
// exactly one icon shows while something is aimed at, none otherwise.
#include <gtest/gtest.h>

#include "game/player/InteractIcon.h"
#include "game/world/Door.h"
#include "tests/game/fixtures/PlayerFixture.h"

using gametest::PlayerFixture;

namespace {

TEST(InteractIcon, ShowsWhatATapDoesToWhatIsAimedAt) {
    PlayerFixture f(false);
    f.MakeItem("Key", ItemID::MainDoorKey, {-1.5f, 1.6f, 1.5f});
    f.MakeHandler("Lock", ItemID::MainDoorKey, {-0.5f, 1.6f, 1.5f});
    f.Box("Door", {0.5f, 1.6f, 1.5f}, {0.6f, 0.6f, 0.1f})->AddComponent<Door>();
    f.MakeHidePlace("Wardrobe", {1.6f, 1.6f, 1.5f}, BodyPostureType::Standing, {1.6f, 0.0f, 2.5f}, {1.6f, 0.0f, 0.5f});
    const char* names[] = {"TakeIcon", "UseIcon", "OpenIcon", "HideIcon"};
    std::map<std::string, engine::SceneObject*> icons;
    for (const char* name : names) {
        engine::SceneObject* o = f.runtime.CreateObject(name);
        o->SetParent(f.interactButton, false);
        f.fields.Name(*o);
        icons[name] = o;
    }
    auto* icon = f.interactButton->AddComponent<InteractIcon>();
    f.Set(*icon, "_takeIcon", engine::Json{{"ref", "TakeIcon"}});
    f.Set(*icon, "_useIcon", engine::Json{{"ref", "UseIcon"}});
    f.Set(*icon, "_openIcon", engine::Json{{"ref", "OpenIcon"}});
    f.Set(*icon, "_hideIcon", engine::Json{{"ref", "HideIcon"}});
    f.Build();

    struct Case {
        engine::Vec3 aim;
        const char* shown;  // null: none
    };
    for (const Case& c : {Case{{-1.5f, 1.6f, 1.5f}, "TakeIcon"}, Case{{-0.5f, 1.6f, 1.5f}, "UseIcon"},
                          Case{{0.5f, 1.6f, 1.5f}, "OpenIcon"}, Case{{1.6f, 1.6f, 1.5f}, "HideIcon"},
                          Case{{0.0f, 1.6f, -1.5f}, nullptr}}) {
        f.LookAt(c.aim);
        f.Frame();
        for (const char* name : names)
            EXPECT_EQ(icons[name]->ActiveSelf(), c.shown && std::string(c.shown) == name)
                << name << " while aiming at (" << c.aim.x << ", " << c.aim.z << ")";
    }
}

}  // namespace
