// Micro-benchmarks of the rules: a step through Board::update, Board::move with and without
// eating on a long snake, Board::placeFood with one free cell left, and Board::queueTurn.
// A Board builds its renderer, so main() opens a hidden window for its GL context first.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "tests/support/GlWindow.h"
#include "game/Board.h"
#include "game/Direction.h"

namespace {

constexpr int gridWidth = 30;
constexpr int gridHeight = 20;
constexpr int cells = gridWidth * gridHeight;
constexpr int ringWidth = 4;  // the band round the grid's edge that holds no wall
constexpr int mergeColumn = 12;
constexpr float frameTime = 0.016f;
constexpr CellPos innerCell = {15, 9};  // free, and off the ring: food there is never eaten

// One closed path through every cell of the wall-free band round the edge of the grid, as a
// successor per cell: the band's four concentric rectangles, each the other way round from
// the one outside it, spliced together at two neighbouring cells of their top rows.
struct EdgeRing {
    int next[cells];
    int length;

    EdgeRing() : next(), length(0) {
        for (int& n : next) n = -1;
        for (int k = 0; k < ringWidth; ++k) {
            const int right = gridWidth - 1 - k;
            const int bottom = gridHeight - 1 - k;
            int order[cells];
            int n = 0;
            for (int x = k; x <= right; ++x) order[n++] = x + k * gridWidth;
            for (int y = k + 1; y <= bottom; ++y) order[n++] = right + y * gridWidth;
            for (int x = right - 1; x >= k; --x) order[n++] = x + bottom * gridWidth;
            for (int y = bottom - 1; y > k; --y) order[n++] = k + y * gridWidth;
            for (int i = 0; i < n; ++i) {
                const int from = order[i];
                const int to = order[(i + 1) % n];
                if (k % 2 == 0) {
                    next[from] = to;
                } else {
                    next[to] = from;
                }
            }
            length += n;
        }
        for (int k = 0; k + 1 < ringWidth; ++k) {
            const int x = mergeColumn + k;
            const int left = x + k * gridWidth;
            // p -> q runs along row k, q' -> p' the other way along row k + 1 just below.
            const int p = next[left] == left + 1 ? left : left + 1;
            const int q = p == left ? left + 1 : left;
            next[p] = p + gridWidth;
            next[q + gridWidth] = q;
        }
    }

    bool closed() const {
        int steps = 0;
        int c = 0;
        do {
            const int n = next[c];
            const int dx = n % gridWidth - c % gridWidth;
            const int dy = n / gridWidth - c / gridWidth;
            if (dx * dx + dy * dy != 1) return false;
            c = n;
            ++steps;
        } while (c != 0 && steps <= length);
        return c == 0 && steps == length;
    }
};

const EdgeRing& ring() {
    static const EdgeRing r;
    return r;
}

CellPos positionOf(int cell) { return {cell % gridWidth, cell / gridWidth}; }

struct Offset {
    int dx;
    int dy;
};
int directionOf(Offset o) {
    if (o.dx == 1) return Direction::Right;
    if (o.dx == -1) return Direction::Left;
    return o.dy == 1 ? Direction::Down : Direction::Up;
}

// A running board whose snake of the given length lies along the ring, head first, with
// the ring's next cell free and the food on a cell the snake never reaches.
std::unique_ptr<Board> ringBoard(int length) {
    auto board = std::make_unique<Board>();
    int order[cells];
    int c = 0;
    for (int i = 0; i < ring().length; ++i) {
        order[i] = c;
        c = ring().next[c];
    }
    for (int i = 0; i < cells; ++i) board->snake[i] = -1;
    for (int i = 0; i < length; ++i) board->snake[i] = order[length - 1 - i];
    board->food = innerCell;
    const CellPos head = board->snakePos(0);
    const CellPos neck = board->snakePos(1);
    board->direction = directionOf({head.x - neck.x, head.y - neck.y});
    board->stepTimer = 0.0f;
    return board;
}

Offset aheadOnRing(const Board& board) {
    const CellPos head = board.snakePos(0);
    const CellPos next = positionOf(ring().next[board.snake[0]]);
    return {next.x - head.x, next.y - head.y};
}

// A frame with a step: steer along the ring through the turn queue, then update.
void BM_UpdateStep(benchmark::State& state) {
    const std::unique_ptr<Board> board = ringBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int turn = directionOf(aheadOnRing(*board));
        if (turn != board->direction) board->queueTurn(turn);
        board->stepTimer = 0.0f;
        board->update(frameTime);
        benchmark::DoNotOptimize(board->snake[0]);
    }
    if (board->gameOver) state.SkipWithError("the snake left the ring");
}
BENCHMARK(BM_UpdateStep)->Arg(10)->Arg(120)->Arg(335);

// A frame without a step: the timer only counts down.
void BM_UpdateWaiting(benchmark::State& state) {
    const std::unique_ptr<Board> board = ringBoard(10);
    for (auto _ : state) {
        board->stepTimer = 1.0f;
        board->update(frameTime);
        benchmark::DoNotOptimize(board->stepTimer);
    }
}
BENCHMARK(BM_UpdateWaiting);

void BM_MoveNoEat(benchmark::State& state) {
    const std::unique_ptr<Board> board = ringBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Offset o = aheadOnRing(*board);
        board->move(o.dx, o.dy);
        benchmark::DoNotOptimize(board->snake[0]);
    }
    if (board->gameOver) state.SkipWithError("the snake left the ring");
}
BENCHMARK(BM_MoveNoEat)->Arg(10)->Arg(335);

// Eats on every move, which places new food; the cell it grew by is then dropped again so
// that the snake keeps its length from one iteration to the next.
void BM_MoveEat(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const std::unique_ptr<Board> board = ringBoard(length);
    for (auto _ : state) {
        board->food = positionOf(ring().next[board->snake[0]]);
        const Offset o = aheadOnRing(*board);
        board->move(o.dx, o.dy);
        board->snake[length] = -1;
        board->score = 0;
        benchmark::DoNotOptimize(board->food);
    }
    if (board->gameOver) state.SkipWithError("the snake left the ring");
}
BENCHMARK(BM_MoveEat)->Arg(10)->Arg(335);

// 559 of the 560 cells that are not walls under the snake; the free one is either far from
// the head (the first draw of it is taken) or next to it (it must be drawn eleven times).
void BM_PlaceFoodOneFree(benchmark::State& state) {
    const bool nearHead = state.range(0) != 0;
    auto board = std::make_unique<Board>();
    const CellPos free = nearHead ? CellPos{1, 0} : CellPos{29, 19};
    int n = 0;
    board->snake[n++] = 0;  // the head, at (0, 0)
    for (int c = 1; c < cells; ++c) {
        if (board->walls[c] != 1 && c != board->cellIndex(free)) board->snake[n++] = c;
    }
    for (int i = n; i < cells; ++i) board->snake[i] = -1;
    for (auto _ : state) {
        board->placeFood();
        benchmark::DoNotOptimize(board->food);
    }
    if (board->food != free) state.SkipWithError("food not on the one free cell");
    state.SetLabel(nearHead ? "free cell next to the head" : "free cell far from the head");
}
BENCHMARK(BM_PlaceFoodOneFree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Four requests on a running board: three fill the queue, the fourth finds it full.
void BM_QueueTurn(benchmark::State& state) {
    const std::unique_ptr<Board> board = ringBoard(10);
    constexpr int turns[] = {Direction::Right, Direction::Down, Direction::Left, Direction::Up};
    for (auto _ : state) {
        for (int slot = 0; slot < board->queueLength; ++slot) board->turnQueue[slot] = Direction::None;
        for (const int turn : turns) board->queueTurn(turn);
        benchmark::DoNotOptimize(board->turnQueue[2]);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_QueueTurn);

}  // namespace

int main(int argc, char** argv) {
    if (!ring().closed()) {
        std::fprintf(stderr, "rules benchmark: the ring round the edge is not one closed path\n");
        return 1;
    }
    testgl::WindowOptions options;
    options.width = gridWidth;
    options.height = gridHeight;
    if (testgl::openWindow("rules benchmark", "Brevant rules benchmark", options) == nullptr) {
        glfwTerminate();
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    glfwTerminate();
    return 0;
}
