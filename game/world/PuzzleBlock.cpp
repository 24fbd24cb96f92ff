/*
 * Passes a touch on to the board, which decides whether the block moves and rewrites its ID when
 * it does.
 */
#include "game/world/PuzzleBlock.h"

#include "engine/scene/TypeBuilder.h"
#include "game/world/Puzzle.h"

void PuzzleBlock::Reflect(engine::TypeBuilder<PuzzleBlock>& t) {
    t.Field("puzzle", &PuzzleBlock::puzzle);
    t.Field("ID", &PuzzleBlock::ID);
    t.Method("PuzzleMoveBlock", &PuzzleBlock::PuzzleMoveBlock);
}

void PuzzleBlock::PuzzleMoveBlock() {
    if (puzzle) puzzle->MovePuzzle(*this);
}
