// What a scene gets when it sets nothing: the designer-set defaults of the
// world and audio components, read back through the type registry.
#include <gtest/gtest.h>

#include "engine/scene/TypeRegistry.h"
#include "game/audio/GameAudioTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/world/WorldTypes.h"

namespace {

// One expectation: a freshly defaulted component of `type` holds `value` in `field`. The value is
// Json, so one table can mix flags, numbers, text and arrays.
struct DefaultCase {
    const char* type;
    const char* field;
    engine::Json value;
};

class WorldDefaults : public ::testing::TestWithParam<DefaultCase> {};

// Built on the first call and shared by both kinds of test here. It is deliberately not deleted,
// so it stays valid until the process ends; callers should only read from it.
engine::TypeRegistry& Registry() {
    static engine::TypeRegistry* registry = [] {
        auto* r = new engine::TypeRegistry;
        RegisterPlayerTypes(*r);
        RegisterWorldTypes(*r);
        RegisterGameAudioTypes(*r);
        return r;
    }();
    return *registry;
}

}  // namespace

TEST_P(WorldDefaults, FieldHoldsItsDefault) {
    const DefaultCase& c = GetParam();
    const engine::Json state = Registry().DefaultState(c.type);
    // Both checks are fatal because the lookup below needs them: `state` is const, so indexing a
    // missing key cannot insert it. They also tell an unregistered type from a missing field.
    ASSERT_FALSE(state.is_null()) << c.type << " is not registered";
    ASSERT_TRUE(state["fields"].contains(c.field)) << c.type << " has no field " << c.field;
    EXPECT_EQ(state["fields"][c.field], c.value) << c.type << "." << c.field;
}

// Each row becomes its own test. Numbers are compared exactly, so a float default needs a float
// literal where the decimal is inexact: 0.1f widened to double is about 0.1000000015, not 0.1,
// while 0.5 and 3.0 are the same in both.
INSTANTIATE_TEST_SUITE_P(
    Registry, WorldDefaults,
    ::testing::Values(DefaultCase{"Lock", "_itemID", "Empty"}, DefaultCase{"Lock", "_isNeedRemoveAfterOpen", true},
                      DefaultCase{"Padlock", "_isLocked", true}, DefaultCase{"ItemInstaller", "_rateUsAfterUsed", true},
                      DefaultCase{"ItemBreaker", "_callEnemy", false},
                      DefaultCase{"ItemBreaker", "_destroyGameObject", true},
                      DefaultCase{"WallBreaker", "_usageCount", 3},
                      DefaultCase{"WallBreaker", "_destroyGameObject", true},
                      DefaultCase{"Door", "_rotatable", true}, DefaultCase{"Door", "_autoCloseBefore", true},
                      DefaultCase{"Door", "_autoCloseAfter", false}, DefaultCase{"Door", "_autoOpen", false},
                      DefaultCase{"Door", "_canEnemyUnlock", false}, DefaultCase{"Door", "_duration", 0.5},
                      DefaultCase{"Door", "_locks", engine::Json::array()},
                      DefaultCase{"SecretDoorConstructor", "_duration", 3.0},
                      DefaultCase{"SecretDoorConstructor", "_lockIndex", 0},
                      DefaultCase{"CarConstructor", "_canEscape", false}, DefaultCase{"DropCaller", "_callEnemy", true},
                      DefaultCase{"DropCaller", "_cooldown", 0.1f}, DefaultCase{"DropCaller", "_inProcess", false},
                      DefaultCase{"FallingObject", "_inProcess", false}, DefaultCase{"Puzzle", "randomize", false},
                      DefaultCase{"Puzzle", "activated", false}, DefaultCase{"Stash", "_stashType", "Small"},
                      DefaultCase{"PooledAudioSource", "_autoDisable", false}),
    [](const auto& info) {
        // Drops one leading underscore so the joined name has a single separator: Lock and _itemID
        // give Lock_itemID, Puzzle and randomize give Puzzle_randomize. Names must be unique
        // within the suite, so the same type and field cannot be listed twice.
        const char* field = info.param.field[0] == '_' ? info.param.field + 1 : info.param.field;
        return std::string(info.param.type) + "_" + field;
    });

// The scene hooks reachable by name.
TEST(WorldTypes, SceneCallableMethods) {
    const std::pair<const char*, const char*> methods[] = {
        {"CarConstructor", "OnSeatInstalled"}, {"CarConstructor", "Interact"}, {"Door", "Interact"},
        {"BrokenDoor", "Interact"},           {"HidePlace", "EnemyPulls"},   {"FallingObject", "GetBack"},
        {"FallingObjectPlaceholder", "PutItBack"}, {"PuzzleBlock", "PuzzleMoveBlock"}, {"Puzzle", "LoadState"},
        {"PushCaller", "Push"},               {"Item", "BackToDropPosition"}};
    for (const auto& [type, method] : methods) {
        const engine::TypeInfo* info = Registry().Find(type);
        // Fatal, since `info` is dereferenced next; an unknown type ends the loop, whereas a
        // missing method is reported and the remaining pairs are still checked.
        ASSERT_NE(info, nullptr) << type;
        EXPECT_NE(info->FindMethod(method), nullptr) << type << "." << method;
    }
}
