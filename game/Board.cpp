// The rules of one game: layout, stepping, food placement, turns and the step timer.
// Nothing here calls OpenGL except through the renderer built first in the constructor,
// and nothing allocates after construction.
#include "game/Board.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/Direction.h"
#include "render/BoardRenderer.h"

namespace {

constexpr int gridWidth = 30;
constexpr int gridHeight = 20;
constexpr int turnSlots = 3;
constexpr float startDelay = 0.1f;
constexpr int foodPoints = 100;
constexpr int firstFoodDistance = 11;
constexpr int startSnake[] = {285, 315, 345};
constexpr CellPos noCell = {-1, -1};

// The eight straight runs of wall: four L-shaped brackets, one near each corner.
struct WallRun {
    CellPos first;
    int dx;
    int dy;
    int length;
};
constexpr WallRun wallRuns[] = {
    {{5, 4}, 1, 0, 6},  {{19, 4}, 1, 0, 6},  {{5, 15}, 1, 0, 6},  {{19, 15}, 1, 0, 6},
    {{4, 4}, 0, 1, 4},  {{4, 12}, 0, 1, 4},  {{25, 4}, 0, 1, 4},  {{25, 12}, 0, 1, 4},
};

int absolute(int v) { return v < 0 ? -v : v; }

}  // namespace

Board::Board()
    : renderer(std::make_unique<BoardRenderer>()),
      stepTimer(startDelay),
      food(noCell),
      width(gridWidth),
      height(gridHeight),
      queueLength(turnSlots),
      turnQueue(new int[turnSlots]),
      direction(Direction::None),
      gameOver(false),
      score(0) {
    for (int i = 0; i < queueLength; ++i) turnQueue[i] = Direction::None;

    const int cells = width * height;
    snake.reset(new int[cells]);
    for (int i = 0; i < cells; ++i) snake[i] = -1;
    for (int i = 0; i < 3; ++i) snake[i] = startSnake[i];

    walls.reset(new int[cells]);
    for (int i = 0; i < cells; ++i) walls[i] = -1;
    for (const WallRun& run : wallRuns) {
        for (int k = 0; k < run.length; ++k) {
            walls[cellIndex({run.first.x + k * run.dx, run.first.y + k * run.dy})] = 1;
        }
    }

    placeFood();
}

Board::~Board() = default;

CellPos Board::snakePos(int i) const {
    const int c = snake[i];
    if (c == -1) return noCell;
    return {c % width, c / width};
}

void Board::move(int dx, int dy) {
    const CellPos head = snakePos(0);
    const CellPos next = {head.x + dx, head.y + dy};

    if (next.x < 0 || next.x >= width || next.y < 0 || next.y >= height) {
        gameOver = true;
        return;
    }
    if (walls[cellIndex(next)] == 1) {
        gameOver = true;
        return;
    }
    // The tail may be entered: it leaves its cell in this same step. Inside the grid a cell
    // and its index are one to one, so the scan compares indices and divides nothing; the
    // cells are distinct, so at most one entry matches, and the scan also finds the length.
    const int nextCell = cellIndex(next);
    int length = 0;
    for (; snake[length] != -1; ++length) {
        if (snake[length] == nextCell && snake[length + 1] != -1) {
            gameOver = true;
            return;
        }
    }

    // Every cell moves one entry towards the tail and the new head goes in front; the old
    // tail stays only when the snake has eaten.
    const bool eats = next == food;
    const int oldTail = snake[length - 1];
    std::memmove(&snake[1], &snake[0], static_cast<std::size_t>(length - 1) * sizeof(int));
    snake[0] = nextCell;
    snake[length] = eats ? oldTail : -1;

    if (eats) {
        score += foodPoints;
        placeFood();
    }
}

void Board::placeFood() {
    const CellPos head = snakePos(0);

    // With every non-wall cell under the snake there is nowhere left: the game is won.
    const int cells = width * height;
    int taken = 0;
    for (int c = 0; c < cells; ++c) {
        if (walls[c] == 1) ++taken;
    }
    // The snake's cells, marked once, so that each candidate costs one look-up instead of a
    // walk along the snake: on a nearly full board most candidates land on it.
    bool onSnake[gridWidth * gridHeight] = {};
    for (int i = 0; snake[i] != -1; ++i) {
        onSnake[snake[i]] = true;
        ++taken;
    }
    if (taken >= cells) {
        food = noCell;
        gameOver = true;
        return;
    }

    int counted = 0;
    for (;;) {
        const int x = std::rand() % width;
        const int y = std::rand() % height;
        const CellPos candidate = {x, y};
        if (walls[cellIndex(candidate)] == 1) continue;
        if (onSnake[cellIndex(candidate)]) continue;

        // The demand on the distance falls with every candidate that reaches this test.
        const int distance = absolute(head.x - x) + absolute(head.y - y);
        const int threshold = firstFoodDistance - counted;
        ++counted;
        if (distance < threshold) continue;

        food = candidate;
        return;
    }
}

void Board::queueTurn(int turn) {
    if (direction == Direction::None && turnQueue[0] == Direction::None) {
        // The new snake faces up with its body below: only Down would reverse it.
        if (turn != Direction::Down) turnQueue[0] = turn;
        return;
    }
    int slot = 0;
    while (slot < queueLength && turnQueue[slot] != Direction::None) ++slot;
    if (slot == queueLength) return;

    const int reference = slot == 0 ? direction : turnQueue[slot - 1];
    if (turn % 2 == reference % 2) return;
    turnQueue[slot] = turn;
}

void Board::update(float dt) {
    if (stepTimer > 0.0f) {
        stepTimer -= dt;
        return;
    }
    if ((direction == Direction::None && turnQueue[0] == Direction::None) || gameOver) {
        stepTimer -= dt;
        return;
    }

    if (turnQueue[0] != Direction::None) {
        direction = turnQueue[0];
        for (int j = 0; j < queueLength - 1; ++j) turnQueue[j] = turnQueue[j + 1];
        turnQueue[queueLength - 1] = Direction::None;
    }

    switch (direction) {
        case Direction::Up: move(0, -1); break;
        case Direction::Right: move(1, 0); break;
        case Direction::Down: move(0, 1); break;
        case Direction::Left: move(-1, 0); break;
        default: break;
    }
    stepTimer = stepInterval;
}

float Board::stepPeriod(float frameTime) {
    // A frame of no time would never run the timer out.
    constexpr float shortestFrame = 1e-6f;
    const float frame = std::max(frameTime, shortestFrame);
    float timer = stepInterval;
    int frames = 1;
    while (timer > 0.0f) {
        timer -= frame;
        ++frames;
    }
    return static_cast<float>(frames) * frame;
}

void Board::draw() const { renderer->draw(*this); }
