// Random placement: the shuffle, and items spread over stashes at level start.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/ItemPlacementGenerator.h"
#include "game/world/RandomExtensions.h"
#include "game/world/Stash.h"
#include "tests/game/world/WorldFixture.h"

using engine::SceneObject;
using engine::Vec3;
using worldtest::Ref;
using worldtest::WorldFixture;

TEST(RandomExtensions, ShortArraysStayAndLongOnesArePermuted) {
    std::vector<int> empty;
    RandomExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{7};
    RandomExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> many(20);
    std::iota(many.begin(), many.end(), 0);
    std::mt19937 generator(5);
    RandomExtensions::Shuffle(generator, many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(many, expected);
}

// The shared generator follows the engine's seed: the same seed, the same order.
TEST(RandomExtensions, SharedGeneratorFollowsTheSeed) {
    std::vector<int> a(10), b(10);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 0);
    engine::Random::Seed(42);
    RandomExtensions::Shuffle(a);
    engine::Random::Seed(42);
    RandomExtensions::Shuffle(b);
    EXPECT_EQ(a, b);
}

// Every element reaches every position about equally often (also its own:
// Fisher–Yates lets an element stay).
TEST(RandomExtensions, EveryPositionEquallyLikely) {
    std::mt19937 generator(11);
    const int runs = 12000;
    int counts[4][4] = {};
    for (int r = 0; r < runs; ++r) {
        std::vector<int> v{0, 1, 2, 3};
        RandomExtensions::Shuffle(generator, v);
        for (int pos = 0; pos < 4; ++pos) ++counts[v[size_t(pos)]][pos];
    }
    for (auto& row : counts)
        for (int count : row) EXPECT_NEAR(count, runs / 4, runs / 4 * 0.08);
}

namespace {

// Items and stashes as the level stores them: stashes spread along x, items
// lying elsewhere; the generator's lists filled as the level stores them.
struct Placement {
    WorldFixture w;
    ItemPlacementGenerator* generator = nullptr;
    std::vector<Item*> items;
    std::vector<Stash*> stashes;

    Placement(int itemCount, int stashCount) {
        SceneObject* stashParent = w.Object("Stashes");
        for (int i = 0; i < stashCount; ++i) {
            SceneObject* s = w.Object("S" + std::to_string(i), stashParent, {3.0f * float(i), 0.5f, 8.0f});
            w.Object("S" + std::to_string(i) + "Footing", s);
            Stash* stash = s->AddComponent<Stash>();
            w.Set(*stash, "_footing", Ref("S" + std::to_string(i) + "Footing"));
            stashes.push_back(stash);
        }
        engine::Json itemRefs = engine::Json::array(), stashRefs = engine::Json::array();
        for (int i = 0; i < itemCount; ++i) {
            items.push_back(w.MakeItem("I" + std::to_string(i), ItemID::Brick, {-5.0f, 0.5f, float(i)}));
            itemRefs.push_back(Ref("I" + std::to_string(i)));
        }
        for (int i = 0; i < stashCount; ++i) stashRefs.push_back(Ref("S" + std::to_string(i)));
        generator = w.Object("Placement")->AddComponent<ItemPlacementGenerator>();
        w.Set(*generator, "_stashesParent", Ref("Stashes"));
        w.Set(*generator, "_stashes", stashRefs);
        w.Set(*generator, "_items", itemRefs);
    }
    // The stash index each item sits in (-1: none).
    std::vector<int> Assignment() const {
        std::vector<int> out;
        for (const Item* item : items) {
            int at = -1;
            for (size_t s = 0; s < stashes.size(); ++s)
                if (item->Owner().Parent() == &stashes[s]->Owner()) at = int(s);
            out.push_back(at);
        }
        return out;
    }
};

}  // namespace

TEST(ItemPlacementGenerator, OneItemOneStash) {
    engine::Random::Seed(3);
    Placement p(1, 1);
    p.w.Build();
    EXPECT_EQ(p.Assignment(), std::vector<int>{0});
    Item* item = p.items[0];
    EXPECT_TRUE(item->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_LT(glm::length(item->Transform().Position() - p.stashes[0]->Transform().Position()), 1e-4f);
    // The footprint marker is hidden in play.
    EXPECT_FALSE(p.w.f.runtime.FindObject("S0Footing", true)->ActiveSelf());
}

// Items are shuffled first, then the stashes, with the shared generator, and
// the i-th item goes into the i-th stash.
TEST(ItemPlacementGenerator, ItemsShuffledBeforeStashes) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::Random::Seed(seed);
        Placement p(3, 4);
        p.w.Build();
        engine::Random::Seed(seed);
        std::vector<int> items{0, 1, 2}, stashes{0, 1, 2, 3};
        RandomExtensions::Shuffle(items);
        RandomExtensions::Shuffle(stashes);
        std::vector<int> expected(3);
        for (size_t i = 0; i < 3; ++i) expected[size_t(items[i])] = stashes[i];
        EXPECT_EQ(p.Assignment(), expected) << "seed " << seed;
    }
}

// Items A, B over stashes S1..S3: all six assignments occur, each about a
// sixth of the time (within 15% over 1200 seeded starts).
TEST(ItemPlacementGenerator, AssignmentsAreUniformOverSeeds) {
    std::map<std::vector<int>, int> seen;
    const int starts = 1200;
    for (int seed = 0; seed < starts; ++seed) {
        engine::Random::Seed(uint32_t(seed));
        Placement p(2, 3);
        p.w.Build();
        const std::vector<int> a = p.Assignment();
        ASSERT_NE(a[0], a[1]);
        ++seen[a];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [assignment, count] : seen) EXPECT_NEAR(count, starts / 6, starts / 6 * 0.15);
}

TEST(ItemPlacementGenerator, ItemsBeyondTheStashesStayPut) {
    Placement p(3, 2);
    engine::LogCapture log;
    p.w.Build();
    const std::vector<int> a = p.Assignment();
    EXPECT_EQ(std::count(a.begin(), a.end(), -1), 1);
    EXPECT_TRUE(log.ContainsError("only 2 stashes"));
}

// Leaving a stash for good: picked up and dropped, the item is a free body.
TEST(ItemPlacementGenerator, PickedFromAStashItBecomesAFreeObject) {
    Placement p(1, 1);
    p.stashes[0]->Owner().Transform().SetPosition({0.0f, worldtest::kEye, 1.2f});
    p.w.Build();
    Item* item = p.items[0];
    p.w.Hold(item);
    p.w.f.Tap(p.w.f.dropButton);
    p.w.Frame();
    EXPECT_FALSE(item->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_EQ(item->Owner().Parent(), nullptr);
}

TEST(ItemPlacementGenerator, RefreshListsFindsActiveStashesAndAllItems) {
    WorldFixture w;
    SceneObject* stashes = w.Object("Stashes");
    w.Object("A", stashes)->AddComponent<Stash>();
    SceneObject* off = w.Object("Off", stashes);
    off->AddComponent<Stash>();
    off->SetActive(false);
    SceneObject* items = w.Object("Items");
    auto makeItem = [&](const std::string& name) {
        SceneObject* o = w.Object(name, items);
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        return o->AddComponent<Item>();
    };
    Item* lying = makeItem("Lying");
    Item* hidden = makeItem("Hidden");
    hidden->Owner().SetActive(false);
    auto* generator = w.Object("Placement")->AddComponent<ItemPlacementGenerator>();
    w.Set(*generator, "_stashesParent", Ref("Stashes"));
    w.Set(*generator, "_itemsParent", Ref("Items"));
    w.Build();
    generator->RefreshLists();
    EXPECT_EQ(generator->Stashes().size(), 1u);
    EXPECT_EQ(generator->Items(), (std::vector<engine::Ref<Item>>{lying, hidden}));
}
