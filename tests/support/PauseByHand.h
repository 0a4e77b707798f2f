// Pausing or resuming a game whose board a test sets by hand, through the game's own calls:
// a pause acts only on a game under way, so the board is put under way for the call and then
// given back as it was.
#pragma once

#include "app/Game.h"
#include "game/Direction.h"

namespace testgame {

inline void setPaused(Game& game, bool paused) {
    Board& board = *game.board;
    const int direction = board.direction;
    const bool over = board.gameOver;
    board.direction = Direction::Up;
    board.gameOver = false;
    if ((game.phase() == Phase::Paused) != paused) game.togglePause();
    board.direction = direction;
    board.gameOver = over;
}

}  // namespace testgame
