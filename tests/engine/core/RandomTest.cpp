/*
 * Checks that the shared random generator repeats its sequence after the same seed and stays
 * within the requested ranges.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> v;
        // Mixes integer and float draws, so both kinds must follow from the one seed.
        for (int i = 0; i < 20; ++i) v.push_back(i % 2 ? float(Random::Range(0, 1000)) : Random::Value());
        return v;
    };
    Random::Seed(7);
    const auto a = draw();
    Random::Seed(7);
    EXPECT_EQ(a, draw());
    Random::Seed(8);
    EXPECT_NE(a, draw());
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::Seed(1);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        const int r = Random::Range(0, 5);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 5);
        ++seen[r];
        const float f = Random::Range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    // 5000 draws over five values average 1000 each, so 800 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 800) << "every value of a small range comes up";
    EXPECT_EQ(Random::Range(3, 3), 3) << "an empty range gives its minimum";
    EXPECT_EQ(Random::Below(0), 0);
}
