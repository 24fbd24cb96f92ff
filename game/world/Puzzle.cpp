/*
 * Runs a sliding-block board on block IDs and positions. Start may scramble the board, MovePuzzle
 * handles the player's moves, and both slide blocks through IsNextToEmpty and Swap. CheckBlocks
 * then decides whether the board is solved, which raises SolvedEvent and sets `activated`.
 */
#include "game/world/Puzzle.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/world/PuzzleBlock.h"

void Puzzle::Reflect(engine::TypeBuilder<Puzzle>& t) {
    t.Field("emptyPuzzle", &Puzzle::emptyPuzzle);
    t.Field("blocks", &Puzzle::blocks);
    t.Field("SolvedEvent", &Puzzle::SolvedEvent);
    t.Field("randomize", &Puzzle::randomize);
    t.Field("activated", &Puzzle::activated);
    t.Method("LoadState", &Puzzle::LoadState);
}

void Puzzle::Start() {
    if (randomize && !CheckBlocks()) {
        // These are 500 draws, not 500 slides: a block that is not beside the empty slot is left
        // alone.
        for (int step = 0; step < 500; ++step) {
            PuzzleBlock* block =
                blocks.empty() ? nullptr : blocks[size_t(engine::Random::Below(int(blocks.size())))].Get();
            if (block && IsNextToEmpty(*block)) Swap(*block);
        }
    }
    if (CheckBlocks()) {
        SolvedEvent.Invoke();
        activated = true;
    }
}

void Puzzle::MovePuzzle(PuzzleBlock& block) {
    if (IsNextToEmpty(block) && !activated) Swap(block);
    if (CheckBlocks() && !activated) {
        SolvedEvent.Invoke();
        activated = true;
    }
}

void Puzzle::LoadState() {
    if (activated) SolvedEvent.Invoke();
}

// An empty list counts as solved, while an unset entry keeps the board unsolved.
bool Puzzle::CheckBlocks() const {
    for (size_t i = 0; i < blocks.size(); ++i)
        if (!blocks[i] || blocks[i]->ID != int(i)) return false;
    return true;
}

// Measured in the blocks' shared parent space.
bool Puzzle::IsNextToEmpty(const PuzzleBlock& block) const {
    if (!emptyPuzzle) return false;
    const engine::Vec3 d = block.Transform().LocalPosition() - emptyPuzzle->Transform().LocalPosition();
    // The limit is a distance of about 0.316. With slots 0.25 apart, a neighbour gives 0.0625 and
    // passes, a diagonal gives 0.125 and fails.
    return glm::dot(d, d) < 0.1f;
}

// Needs `emptyPuzzle` to be set, which callers ensure through IsNextToEmpty. ID and position
// change together, so the ID keeps naming the occupied slot.
void Puzzle::Swap(PuzzleBlock& block) {
    std::swap(block.ID, emptyPuzzle->ID);
    const engine::Vec3 blockPosition = block.Transform().Position();
    block.Transform().SetPosition(emptyPuzzle->Transform().Position());
    emptyPuzzle->Transform().SetPosition(blockPosition);
}
