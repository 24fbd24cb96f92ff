// The game's sound effects as recipes: each one builds its clip from the
// blocks in Dsp.h. Same recipe, same samples, on every run.
#pragma once

#include <vector>

#include "Dsp.h"

namespace soundsynth {

struct Recipe {
    const char* name;
    const char* description;
    bool loops;  // built to repeat without a seam
    Buffer (*make)(Rng& rng);
};

// Every recipe, in the order they are written.
const std::vector<Recipe>& Recipes();

}  // namespace soundsynth
