// Where the heads-up lines stand on the 800 by 600 window, as the player is meant to see
// them: the tests' one copy of the layout, kept apart from the game's own table so that a
// change to either shows.
#pragma once

#include <glm/glm.hpp>

namespace hud {

enum class Align { Left, Centred, Right };

struct Line {
    const char* what;
    Align align;
    float x;
    float y;  // top of the line, window pixels from the top
    float size;
    glm::vec3 color;
};

inline const Line title = {"the title", Align::Left, 20, 16, 55, {0.35f, 0.35f, 0.35f}};
inline const Line score = {"the score", Align::Right, 780, 16, 55, {0.65f, 0.65f, 0.65f}};
inline const Line gameOver = {"Game Over", Align::Centred, 400, 275, 75, {0.75f, 0.15f, 0.05f}};
inline const Line restart = {"the restart prompt", Align::Centred, 400, 350, 20, {0.5f, 0.5f, 0.5f}};
inline const Line start = {"the start prompt", Align::Centred, 400, 310, 20, {0.75f, 0.75f, 0.75f}};
inline const Line paused = {"Paused", Align::Centred, 400, 275, 75, {0.85f, 0.68f, 0.22f}};
inline const Line resume = {"the continue prompt", Align::Centred, 400, 350, 20, {0.5f, 0.5f, 0.5f}};

// Rows of the window, first included, end excluded.
struct Rows {
    int first;
    int end;
};

// The rows a line may touch: its cells' height, with a margin for glyphs that reach out.
inline Rows rowsOf(const Line& line, int margin) {
    return {static_cast<int>(line.y) - margin, static_cast<int>(line.y + line.size) + margin};
}

}  // namespace hud
