/*
 * Solves the board by breadth-first search over arrangements, each a string with one character per
 * slot. Slot distances give the neighbour lists, and the block positions give the start and goal
 * strings. One map holds each arrangement found with its predecessor and the block moved, so it is
 * both the visited set and the trail back.
 */
#include "app/autoplay/PuzzleSolver.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace autoplay {

namespace {

constexpr float kNeighbour = 0.1f;  // the game's adjacency test, squared distance
constexpr char kEmpty = '.';

}  // namespace

std::optional<std::vector<int>> SolvePuzzle(const PuzzleBoard& board) {
    const int n = int(board.slots.size());
    if (board.emptySlot < 0 || board.emptySlot >= n) return std::nullopt;
    std::vector<std::vector<int>> neighbours(static_cast<size_t>(n));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const engine::Vec3 d = board.slots[size_t(a)] - board.slots[size_t(b)];
            if (a != b && glm::dot(d, d) < kNeighbour) neighbours[size_t(a)].push_back(b);
        }
    // A state: the occupant of each slot ('A' + block index, or '.').
    std::string start(size_t(n), kEmpty), goal(size_t(n), kEmpty);
    for (size_t b = 0; b < board.blockSlot.size(); ++b) {
        const int s = board.blockSlot[b];
        if (s < 0 || s >= n) return std::nullopt;
        start[size_t(s)] = char('A' + b);
        if (int(b) < n) goal[b] = char('A' + b);
    }
    // The search tests only newly found states against the goal, and the start is already in the
    // map, so a solved board would otherwise end as nullopt.
    if (start == goal) return std::vector<int>{};
    // Breadth first: the first time the goal is met, the way there is shortest.
    std::unordered_map<std::string, std::pair<std::string, int>> from;  // state -> (previous, block moved)
    from.emplace(start, std::make_pair(std::string(), -1));
    std::deque<std::string> queue{start};
    while (!queue.empty()) {
        const std::string state = queue.front();
        queue.pop_front();
        const int empty = int(state.find(kEmpty));
        for (int s : neighbours[size_t(empty)]) {
            std::string next = state;
            std::swap(next[size_t(s)], next[size_t(empty)]);
            if (from.count(next)) continue;
            // With three slots in a row, "A.B" becomes "AB." by swapping slots 2 and 1, and the
            // move recorded is 'B' - 'A' = 1.
            from.emplace(next, std::make_pair(state, int(state[size_t(s)] - 'A')));
            if (next == goal) {
                std::vector<int> moves;
                // Only the start has an empty predecessor, so the walk stops there; the moves come
                // out last first and are reversed below.
                for (std::string at = next; !from[at].first.empty(); at = from[at].first) moves.push_back(from[at].second);
                return std::vector<int>(moves.rbegin(), moves.rend());
            }
            queue.push_back(std::move(next));
        }
    }
    return std::nullopt;
}

}  // namespace autoplay
