// The engine's one random generator, shared by everything that draws numbers
// (waypoint choice, item placement, shuffles). Seeded from the clock at start
// unless Seed() is called (the `--seed N` option, tests).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // Restarts the sequence from `seed`.
    static void Seed(uint32_t seed);
    // Seeds from the clock (the default at process start).
    static void SeedFromTime();
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A uniform integer in [0, n); 0 when n <= 0.
    static int Below(int n);
    // A uniform float in [0, 1].
    static float Value();
    // The generator itself, for standard distributions.
    static std::mt19937& Generator();
};

}  // namespace engine
