// PuzzleBlock: one block of a sliding-block puzzle; a touch on it (wired in
// the scene to PuzzleMoveBlock) asks its board to slide it.
#pragma once

#include "engine/core/Component.h"

class Puzzle;

namespace engine {
template <typename T> class TypeBuilder;
}

class PuzzleBlock : public engine::Component {
public:
    const char* TypeName() const override { return "PuzzleBlock"; }
    static void Reflect(engine::TypeBuilder<PuzzleBlock>& t);

    void PuzzleMoveBlock();

    // The board this block belongs to.
    engine::Ref<Puzzle> puzzle;
    // Puzzle ID: the index of the slot the block currently occupies.
    int ID = 0;
};
