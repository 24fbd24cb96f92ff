// Puzzle: a sliding-block board with one empty slot. A block next to the
// empty slot (squared local distance below 0.1) trades places with it: their
// IDs and world positions are swapped at once. When every block is back home
// (block i has ID i) the scene's SolvedEvent fires, once; moves after that
// are ignored. With `randomize` the board is scrambled before the first
// frame by 500 random legal moves, so it always stays solvable.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/SceneEvent.h"

class PuzzleBlock;

namespace engine {
template <typename T> class TypeBuilder;
}

class Puzzle : public engine::Component {
public:
    const char* TypeName() const override { return "Puzzle"; }
    static void Reflect(engine::TypeBuilder<Puzzle>& t);

    // Slides `block` into the empty slot if it is next to it, unless solved.
    void MovePuzzle(PuzzleBlock& block);
    // Fires SolvedEvent again for a puzzle solved before (restoring what it unlocked).
    void LoadState();

    // Puzzle Settings: the invisible block that marks the empty slot.
    engine::Ref<PuzzleBlock> emptyPuzzle;
    // All puzzle blocks, in solved order: entry i belongs in slot i.
    std::vector<engine::Ref<PuzzleBlock>> blocks;
    // Event that will occur after solving the puzzle.
    engine::SceneEvent SolvedEvent;
    // Sets all puzzles to a random position at the start of the game.
    bool randomize = false;
    // Solved; stored with the scene.
    bool activated = false;

protected:
    void Start() override;

private:
    bool CheckBlocks() const;
    bool IsNextToEmpty(const PuzzleBlock& block) const;
    void Swap(PuzzleBlock& block);
};
