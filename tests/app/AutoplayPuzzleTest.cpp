// The bot's sliding-block solver on 3 x 3 boards laid out as the game's are.
#include <gtest/gtest.h>

#include <random>

#include "app/autoplay/PuzzleSolver.h"

namespace {

using autoplay::PuzzleBoard;

// Slots 0..8 in rows from the top left, `spacing` apart; blocks 0..7, the empty block last.
PuzzleBoard Board(const std::vector<int>& blockSlot, int emptySlot, float spacing = 0.3f) {
    PuzzleBoard b;
    for (int i = 0; i < 9; ++i) b.slots.push_back({float(i % 3) * spacing, -float(i / 3) * spacing, 0.0f});
    b.blockSlot = blockSlot;
    b.emptySlot = emptySlot;
    return b;
}

PuzzleBoard Solved() { return Board({0, 1, 2, 3, 4, 5, 6, 7}, 8); }

// Plays `moves` the way the game does (a block next to the empty slot swaps
// with it); false when a move is not a legal slide.
bool Play(PuzzleBoard& b, const std::vector<int>& moves) {
    for (int m : moves) {
        const engine::Vec3 d = b.slots[size_t(b.blockSlot[size_t(m)])] - b.slots[size_t(b.emptySlot)];
        if (glm::dot(d, d) >= 0.1f) return false;
        std::swap(b.blockSlot[size_t(m)], b.emptySlot);
    }
    return true;
}

bool Home(const PuzzleBoard& b) {
    for (size_t i = 0; i < b.blockSlot.size(); ++i)
        if (b.blockSlot[i] != int(i)) return false;
    return true;
}

TEST(AutoplayPuzzleTest, SolvesBoardsWithTheFewestSlides) {
    struct Case {
        const char* name;
        PuzzleBoard board;
        size_t slides;
    };
    const Case cases[] = {
        {"already home", Solved(), 0},
        {"last block out of place", Board({0, 1, 2, 3, 4, 5, 6, 8}, 7), 1},
        {"empty slot in the middle row", Board({0, 1, 2, 3, 4, 8, 6, 7}, 5), 1},
        {"two slides round the corner", Board({0, 1, 2, 3, 5, 8, 6, 7}, 4), 2},
    };
    for (const Case& c : cases) {
        const auto moves = autoplay::SolvePuzzle(c.board);
        ASSERT_TRUE(moves) << c.name;
        EXPECT_EQ(moves->size(), c.slides) << c.name;
        PuzzleBoard b = c.board;
        EXPECT_TRUE(Play(b, *moves)) << c.name;
        EXPECT_TRUE(Home(b)) << c.name;
    }
}

// Boards scrambled like the level's (a walk of legal slides) always come home,
// in no more slides than the walk took.
TEST(AutoplayPuzzleTest, ScrambledBoardsComeHome) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        PuzzleBoard b = Solved();
        int walk = 0;
        for (int step = 0; step < 60; ++step) {
            const int block = std::uniform_int_distribution<int>(0, 7)(rng);
            if (Play(b, {block})) ++walk;
        }
        const auto moves = autoplay::SolvePuzzle(b);
        ASSERT_TRUE(moves) << "round " << round;
        EXPECT_LE(int(moves->size()), walk);
        EXPECT_TRUE(Play(b, *moves));
        EXPECT_TRUE(Home(b)) << "round " << round;
    }
}

TEST(AutoplayPuzzleTest, ImpossibleBoardsHaveNoSolution) {
    // Two blocks swapped: the wrong parity for any number of slides.
    EXPECT_FALSE(autoplay::SolvePuzzle(Board({1, 0, 2, 3, 4, 5, 6, 7}, 8)));
    // Slots too far apart to be neighbours: nothing can slide.
    EXPECT_FALSE(autoplay::SolvePuzzle(Board({0, 1, 2, 3, 4, 5, 6, 8}, 7, 0.4f)));
    // No empty slot.
    EXPECT_FALSE(autoplay::SolvePuzzle(Board({0, 1, 2, 3, 4, 5, 6, 7}, -1)));
}

}  // namespace
