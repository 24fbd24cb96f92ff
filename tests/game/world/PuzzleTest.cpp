// The sliding-block puzzle on a 2 x 2 board with slots 0.25 apart (so
// orthogonal neighbours are adjacent and diagonal ones are not).
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/world/Puzzle.h"
#include "game/world/PuzzleBlock.h"
#include "tests/game/world/WorldFixture.h"

using engine::SceneObject;
using engine::Vec3;
using worldtest::Ref;
using worldtest::WorldFixture;

namespace {

// Slots: 0 (0,0)  1 (0.25,0)
//        2 (0,-0.25)  3 (0.25,-0.25)
Vec3 Slot(int i) { return {0.25f * float(i % 2), -0.25f * float(i / 2), 0.0f}; }

// Blocks 0..2 and the empty block (home slot 3). `layout[k]` is the slot the
// k-th of blocks 0, 1, 2, empty starts in.
struct Board {
    WorldFixture w;
    Puzzle* puzzle = nullptr;
    std::vector<PuzzleBlock*> blocks;  // 0, 1, 2, then the empty one
    int solved = 0;

    Board(std::vector<int> layout, bool randomize = false) {
        SceneObject* board = w.Object("Board", nullptr, {2.0f, 1.0f, 4.0f});
        puzzle = board->AddComponent<Puzzle>();
        puzzle->SolvedEvent.AddListener([this] { ++solved; });
        engine::Json refs = engine::Json::array();
        for (int k = 0; k < 4; ++k) {
            const std::string name = k < 3 ? "Block" + std::to_string(k) : "Empty";
            SceneObject* o = w.Object(name, board, Slot(layout[size_t(k)]));
            PuzzleBlock* block = o->AddComponent<PuzzleBlock>();
            w.Set(*block, "puzzle", Ref("Board"));
            w.Set(*block, "ID", layout[size_t(k)]);
            blocks.push_back(block);
        }
        // The empty block is the last entry of the solved order (slot 3).
        for (int k = 0; k < 4; ++k) refs.push_back(Ref(k < 3 ? "Block" + std::to_string(k) : "Empty"));
        w.Set(*puzzle, "blocks", refs);
        w.Set(*puzzle, "emptyPuzzle", Ref("Empty"));
        w.Set(*puzzle, "randomize", randomize);
        w.Build();
    }
    PuzzleBlock& Empty() { return *blocks[3]; }
};

}  // namespace

TEST(Puzzle, SolvedLayoutFiresBeforeTheFirstFrame) {
    Board b({0, 1, 2, 3});
    EXPECT_EQ(b.solved, 1);
    EXPECT_TRUE(b.puzzle->activated);
}

// Block 1 is one move from home: 0 1 / 2 _ with 1 and the empty slot swapped.
TEST(Puzzle, MovesSwapIdAndPositionAndSolveOnce) {
    Board b({0, 3, 2, 1});
    EXPECT_EQ(b.solved, 0);
    // Block 2 (slot 2) is diagonal to the empty slot (slot 1): nothing happens.
    b.blocks[2]->PuzzleMoveBlock();
    EXPECT_EQ(b.blocks[2]->ID, 2);
    EXPECT_LT(glm::length(b.blocks[2]->Transform().LocalPosition() - Slot(2)), 1e-5f);
    // The empty block itself: swaps with itself, nothing changes.
    b.Empty().PuzzleMoveBlock();
    EXPECT_EQ(b.Empty().ID, 1);
    EXPECT_EQ(b.solved, 0);
    // Block 1 (slot 3) is below the empty slot (slot 1): it slides up, the board is solved.
    b.blocks[1]->PuzzleMoveBlock();
    EXPECT_EQ(b.blocks[1]->ID, 1);
    EXPECT_EQ(b.Empty().ID, 3);
    EXPECT_LT(glm::length(b.blocks[1]->Transform().LocalPosition() - Slot(1)), 1e-5f);
    EXPECT_LT(glm::length(b.Empty().Transform().LocalPosition() - Slot(3)), 1e-5f);
    EXPECT_EQ(b.solved, 1);
    EXPECT_TRUE(b.puzzle->activated);

    // After the solution moves are ignored and the event does not fire again.
    b.blocks[1]->PuzzleMoveBlock();
    b.blocks[2]->PuzzleMoveBlock();
    EXPECT_EQ(b.blocks[1]->ID, 1);
    EXPECT_EQ(b.blocks[2]->ID, 2);
    EXPECT_EQ(b.solved, 1);
    // Only LoadState fires it again.
    b.puzzle->LoadState();
    EXPECT_EQ(b.solved, 2);
}

TEST(Puzzle, LoadStateOfAnUnsolvedPuzzleDoesNothing) {
    Board b({0, 3, 2, 1});
    b.puzzle->LoadState();
    EXPECT_EQ(b.solved, 0);
}

// The scramble makes only legal moves: every slot is held by exactly one
// block, each where its ID says; a scrambled board can still be solved.
TEST(Puzzle, RandomizeKeepsTheBoardConsistent) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        engine::Random::Seed(seed);
        Board b({0, 1, 3, 2}, true);  // one move from home: the scramble runs
        std::vector<int> ids;
        for (PuzzleBlock* block : b.blocks) {
            EXPECT_LT(glm::length(block->Transform().LocalPosition() - Slot(block->ID)), 1e-4f) << "seed " << seed;
            ids.push_back(block->ID);
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3})) << "seed " << seed;
        EXPECT_EQ(b.solved, b.puzzle->activated ? 1 : 0);
    }
}
