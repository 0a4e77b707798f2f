// One game: the grid with its walls, the snake, the food, the score, the turn queue and
// the step timer, plus the renderer that draws it. A new game is always a new Board.
#pragma once

#include <memory>

#include "game/CellPos.h"

class BoardRenderer;

class Board {
public:
    // Needs a current OpenGL context: the board builds its own mesh and program first.
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    int cellIndex(CellPos pos) const { return pos.x + pos.y * width; }
    CellPos snakePos(int i) const;

    // One step of the snake by (dx, dy); ends the game on the edge, a wall or the body.
    void move(int dx, int dy);
    // Puts the food on a random free cell, far from the head for the first candidates.
    void placeFood();
    // A turn request from the player; filtered and kept in order.
    void queueTurn(int turn);
    // Counts the step timer down by dt seconds and takes at most one step.
    void update(float dt);
    // The time from one step to the next when every frame takes frameTime: the frames that
    // run the step timer out, then the frame that steps, as update counts them. Never less
    // than frameTime + stepInterval.
    static float stepPeriod(float frameTime);
    // What the step timer starts from after a step.
    static constexpr float stepInterval = 0.05f;
    // Draws the scene into the bound framebuffer; changes no game state.
    void draw() const;

    std::unique_ptr<BoardRenderer> renderer;
    float stepTimer;
    std::unique_ptr<int[]> snake;
    CellPos food;
    std::unique_ptr<int[]> walls;
    int width;
    int height;
    int queueLength;
    std::unique_ptr<int[]> turnQueue;
    int direction;
    bool gameOver;
    int score;
};
