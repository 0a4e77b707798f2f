// Food placement with scripted candidates. The game never seeds rand, so a test may: it
// seeds, looks ahead in rand's sequence for the point from which the next candidates are
// the cells a case needs, then seeds again, skips to that point and places the food.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "game/Board.h"
#include "tests/game/BoardHelpers.h"

namespace {

using boardtest::distance;
using boardtest::isWall;
using boardtest::onSnake;
using CellTest = std::function<bool(CellPos)>;

constexpr unsigned searchSeed = 1;
constexpr long searchLimit = 20000000;

// A point in rand's sequence: after srand(seed) and skip calls, the next candidates are
// `candidates`, and the call after them returns `following`.
struct Script {
    long skip = -1;
    std::vector<CellPos> candidates;
    int following = 0;
};

Script findScript(const std::vector<CellTest>& wanted) {
    // The calls from the current point on, in a ring: value i lives at ring[i % size].
    const std::size_t calls = 2 * wanted.size();
    std::vector<int> ring(calls + 1);
    std::srand(searchSeed);
    for (int& value : ring) value = std::rand();
    const auto at = [&ring](long i) { return ring[static_cast<std::size_t>(i) % ring.size()]; };
    for (long skip = 0; skip < searchLimit; ++skip) {
        std::size_t k = 0;
        while (k < wanted.size() && wanted[k]({at(skip + 2 * static_cast<long>(k)) % 30,
                                                at(skip + 2 * static_cast<long>(k) + 1) % 20})) {
            ++k;
        }
        if (k == wanted.size()) {
            Script script;
            script.skip = skip;
            for (k = 0; k < wanted.size(); ++k) {
                const long first = skip + 2 * static_cast<long>(k);
                script.candidates.push_back({at(first) % 30, at(first + 1) % 20});
            }
            script.following = at(skip + static_cast<long>(calls));
            return script;
        }
        ring[static_cast<std::size_t>(skip) % ring.size()] = std::rand();
    }
    return {};
}

// Places the food from the scripted point; false when the placement drew other than
// exactly the scripted candidates.
bool placeScripted(Board& board, const Script& script) {
    std::srand(searchSeed);
    for (long i = 0; i < script.skip; ++i) std::rand();
    board.placeFood();
    return std::rand() == script.following;
}

CellTest cellIs(CellPos pos) {
    return [pos](CellPos c) { return c == pos; };
}
// A free cell at exactly this distance from `from`.
CellTest freeAt(const Board& board, CellPos from, int d) {
    return [&board, from, d](CellPos c) { return !isWall(board, c) && !onSnake(board, c) && distance(c, from) == d; };
}
CellTest anyWall(const Board& board) {
    return [&board](CellPos c) { return isWall(board, c); };
}

TEST(FoodPlacement, DemandOnDistanceFallsWithEachCountedCandidate) {
    Board board;  // head (15, 9), body (15, 10), tail (15, 11)
    const CellPos head = {15, 9};
    struct Case {
        const char* what;
        std::vector<CellTest> candidates;
        std::size_t accepted;  // index of the candidate that becomes the food
    };
    const Case cases[] = {
        {"distance 11 to the right is accepted first", {cellIs({26, 9})}, 0},
        {"distance 11 to the left is accepted first", {cellIs({4, 9})}, 0},
        {"distance 11 counts rows and columns together", {cellIs({20, 3})}, 0},
        {"distance 10 is turned down first and accepted second", {cellIs({25, 9}), cellIs({25, 9})}, 1},
        {"the third counted candidate needs distance 9",
         {freeAt(board, head, 10), freeAt(board, head, 9), freeAt(board, head, 9)}, 2},
        {"the wall (4, 4) does not count",
         {cellIs({4, 4}), freeAt(board, head, 10), freeAt(board, head, 10)}, 2},
        {"a wall cell does not count", {anyWall(board), freeAt(board, head, 10), freeAt(board, head, 10)}, 2},
        {"the head does not count", {cellIs(head), freeAt(board, head, 10), freeAt(board, head, 10)}, 2},
        {"the body does not count", {cellIs({15, 10}), freeAt(board, head, 10), freeAt(board, head, 10)}, 2},
        {"the tail does not count", {cellIs({15, 11}), freeAt(board, head, 10), freeAt(board, head, 10)}, 2},
    };
    for (const Case& c : cases) {
        const Script script = findScript(c.candidates);
        ASSERT_GE(script.skip, 0) << c.what << ": no such point in rand's sequence";
        EXPECT_TRUE(placeScripted(board, script)) << c.what << ": the placement drew other candidates";
        EXPECT_EQ(board.food, script.candidates[c.accepted]) << c.what;
    }
}

TEST(FoodPlacement, NewFoodAfterEatingCountsFromTheNewHeadAndAvoidsIt) {
    Board board;
    board.food = {15, 8};
    const CellPos oldHead = {15, 9};
    const CellPos newHead = {15, 8};
    // The second candidate is 11 from the old head but only 10 from the new one.
    const Script script = findScript({cellIs(newHead),
                                      [&board, oldHead, newHead](CellPos c) {
                                          return !isWall(board, c) && !onSnake(board, c) && distance(c, newHead) == 10 &&
                                                 distance(c, oldHead) == 11;
                                      },
                                      [&board, newHead](CellPos c) {
                                          return !isWall(board, c) && !onSnake(board, c) &&
                                                 distance(c, newHead) == 10;
                                      }});
    ASSERT_GE(script.skip, 0);

    std::srand(searchSeed);
    for (long i = 0; i < script.skip; ++i) std::rand();
    board.move(0, -1);
    EXPECT_EQ(std::rand(), script.following) << "the placement drew other candidates";
    EXPECT_EQ(board.food, script.candidates[2]);
    EXPECT_EQ(board.score, 100);
}

TEST(FoodPlacement, TheEleventhCountedCandidateIsAlwaysAccepted) {
    // Every free cell but (29, 0) is under the snake, whose head is next to it: each
    // candidate there is 1 from the head and is counted, every other one is not.
    Board board;
    std::vector<CellPos> route = boardtest::fillingRoute();
    const CellPos lastFree = route.back();
    route.pop_back();
    boardtest::setSnake(board, {route.rbegin(), route.rend()});
    board.score = 100 * (static_cast<int>(route.size()) - 3);
    ASSERT_EQ(board.snakePos(0), (CellPos{29, 1}));

    for (unsigned seed : {7u, 99991u}) {
        std::srand(seed);
        long calls = 0;
        for (int hits = 0; hits < 11;) {
            const CellPos candidate = {std::rand() % 30, std::rand() % 20};
            calls += 2;
            hits += candidate == lastFree;
        }
        const int following = std::rand();

        std::srand(seed);
        board.food = {-1, -1};
        board.placeFood();
        EXPECT_EQ(board.food, lastFree) << "seed " << seed;
        EXPECT_EQ(std::rand(), following) << "seed " << seed << ": the food was not taken on the eleventh hit, after "
                                          << calls << " calls";
        EXPECT_FALSE(board.gameOver);
    }
    EXPECT_EQ(boardtest::brokenInvariant(board), "");
}

}  // namespace
