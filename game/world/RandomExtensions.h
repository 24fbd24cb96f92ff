// RandomExtensions: in-place shuffles (Fisher–Yates from the end: the last
// position is settled first, and an element may stay where it is).
//
// `rng()` is the generator every shuffle shares: the engine's one generator,
// time-seeded at start unless the game is run with a seed (tests, --seed).
#pragma once

#include <random>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

class RandomExtensions {
public:
    static std::mt19937& rng() { return engine::Random::Generator(); }

    // Shuffles `array` with the shared generator.
    template <typename T> static void Shuffle(std::vector<T>& array) { Shuffle(rng(), array); }

    // Shuffles `array` with a generator of the caller's.
    template <typename Rng, typename T> static void Shuffle(Rng& generator, std::vector<T>& array) {
        int n = int(array.size());
        while (n > 1) {
            const int k = std::uniform_int_distribution<int>(0, n - 1)(generator);
            --n;
            std::swap(array[size_t(n)], array[size_t(k)]);
        }
    }
};
