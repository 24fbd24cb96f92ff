/*
 * All draws and reseeds go through one function-local generator, so a fixed seed repeats the same
 * results for the same order of calls.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {
namespace {

std::mt19937& Engine() {
    static std::mt19937 gen(static_cast<uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return gen;
}

}  // namespace

void Random::Seed(uint32_t seed) { Engine().seed(seed); }

void Random::SeedFromTime() {
    Engine().seed(static_cast<uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Also keeps the distribution valid, which requires its lower bound not to exceed its upper.
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends, hence the minus one: Range(2, 5) yields 2, 3 or 4.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Engine());
}

int Random::Below(int n) { return n <= 0 ? 0 : Range(0, n); }

float Random::Value() { return Range(0.0f, 1.0f); }

std::mt19937& Random::Generator() { return Engine(); }

}  // namespace engine
