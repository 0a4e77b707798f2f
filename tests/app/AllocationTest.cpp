// Counts the heap allocations made through operator new while the game is played for a
// thousand frames: steps, turns, eating, the game's end and every frame's drawing must all
// run on what was allocated before play began. Mesa and the X libraries allocate with
// malloc, so what is counted here is the program's own C++ code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/Game.h"
#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<std::size_t> firstSize{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed) && allocations.fetch_add(1, std::memory_order_relaxed) == 0) {
        firstSize.store(size, std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (counting.load(std::memory_order_relaxed) && allocations.fetch_add(1, std::memory_order_relaxed) == 0) {
        firstSize.store(size, std::memory_order_relaxed);
    }
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* orThrow(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

// Every form is replaced, so that no allocation or release goes past the count or reaches
// another allocator than the one it came from.
void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int frames = 1000;
constexpr int steerUntil = 800;  // then the snake runs straight on into a wall or the edge
constexpr int feedEvery = 40;
constexpr float frameTime = 0.02f;
// A loop through the open middle of the board, clear of every wall.
constexpr int loopLeft = 7;
constexpr int loopRight = 22;
constexpr int loopTop = 6;
constexpr int loopBottom = 13;

// Clockwise round the loop; the new snake, heading up the middle, joins it at the top.
void steer(Board& board) {
    if (board.direction == Direction::None) {
        board.queueTurn(Direction::Up);
        return;
    }
    if (board.turnQueue[0] != Direction::None) return;
    const CellPos head = board.snakePos(0);
    if (board.direction == Direction::Up && head.y == loopTop) board.queueTurn(Direction::Right);
    if (board.direction == Direction::Right && head.x == loopRight) board.queueTurn(Direction::Down);
    if (board.direction == Direction::Down && head.y == loopBottom) board.queueTurn(Direction::Left);
    if (board.direction == Direction::Left && head.x == loopLeft) board.queueTurn(Direction::Up);
}

// Puts the food just ahead of the head, when that cell is free, so that eating is certain.
void feed(Board& board) {
    const CellPos cell = boardtest::ahead(board, board.direction);
    if (cell.x < 0 || cell.x >= board.width || cell.y < 0 || cell.y >= board.height) return;
    if (board.walls[board.cellIndex(cell)] == 1) return;
    for (int i = 0; board.snake[i] != -1; ++i) {
        if (board.snake[i] == board.cellIndex(cell)) return;
    }
    board.food = cell;
}

// Drawn afresh every frame, and with the pictures of a board standing still kept (the
// browser's way), whose record and backdrop are made in the first frames that need them.
class Allocation : public ::testing::TestWithParam<bool> {};

TEST_P(Allocation, NoneDuringAThousandFramesOfPlay) {
    Game game;
    game.keepStillPictures(GetParam());
    // A finished board of its own, to show the blurred game-over frame once before counting.
    auto finished = std::make_unique<Board>();
    finished->queueTurn(Direction::Left);
    for (int i = 0; i < frames && !finished->gameOver; ++i) finished->update(frameTime);
    ASSERT_TRUE(finished->gameOver);

    // The driver compiles a shader's machine code when it is first drawn, in C++ code of its
    // own; drawing every kind of frame once first keeps that out of the count.
    game.render();
    game.board.swap(finished);
    game.render();
    game.board.swap(finished);
    ASSERT_EQ(game.board->direction, Direction::None);

    int steps = 0;
    allocations = 0;
    counting = true;
    for (int frame = 0; frame < frames; ++frame) {
        Board& board = *game.board;
        if (frame < steerUntil) steer(board);
        if (board.gameOver) board.queueTurn(Direction::Right);  // still taken in, to no effect
        if (frame % feedEvery == feedEvery - 1 && !board.gameOver) feed(board);
        const int before = board.snake[0];
        game.update(frameTime);
        if (board.snake[0] != before) ++steps;
        game.render();
    }
    glFinish();
    counting = false;

    EXPECT_EQ(allocations.load(), 0) << "the first one asked for " << firstSize.load() << " bytes";
    // The span really covered what it claims: many steps, several meals and the game's end.
    EXPECT_GT(steps, 150);
    EXPECT_GE(game.board->score, 500);
    EXPECT_TRUE(game.board->gameOver);
}

INSTANTIATE_TEST_SUITE_P(DrawnAfreshOrKept, Allocation, ::testing::Bool());

}  // namespace
