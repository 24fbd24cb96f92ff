// PuzzleSolver: the shortest sequence of slides that brings a sliding-block
// board home, for the bot to tap out on the board's buttons.
//
// The board is given as the game keeps it: a position per slot (slot i is
// where a block with ID i stands) and the slot each block is in; two slots
// are neighbours when their positions are closer than the game's adjacency
// test (squared distance below 0.1). Block i belongs in slot i.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Math.h"

namespace autoplay {

struct PuzzleBoard {
    std::vector<engine::Vec3> slots;  // by slot index
    std::vector<int> blockSlot;       // by block index: the slot it is in
    int emptySlot = -1;
};

// The blocks to slide, in order (block indices); an empty list for a board
// already home; nullopt when no sequence of slides brings it home.
std::optional<std::vector<int>> SolvePuzzle(const PuzzleBoard& board);

}  // namespace autoplay
