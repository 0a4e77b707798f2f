"""Checks the two grabs of tools/screenshots.sh: the first a running game with a score above
0, the second the game-over screen. Exits with 1, saying what is wrong, otherwise."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import png  # noqa: E402  (the tests' small PNG reader)

SCORE = (166, 166, 166)         # the score's grey
GAME_OVER = (191, 38, 13)       # "Game Over" red
SCORE_BOX = (600, 16, 790, 71)  # left, top, right, bottom
GAME_OVER_BOX = (200, 280, 600, 335)
TOLERANCE = 30
ZERO_COLUMNS = 45  # "0" covers fewer columns than this, "100" more


def count(path, colour, box):
    """Pixels of about the colour in the box, and the columns that hold any."""
    width, _, channels, pixels = png.decode(open(path, "rb").read())
    left, top, right, bottom = box
    hits, columns = 0, set()
    for y in range(top, bottom):
        for x in range(left, right):
            i = (y * width + x) * channels
            if all(abs(pixels[i + c] - colour[c]) <= TOLERANCE for c in range(3)):
                hits += 1
                columns.add(x)
    return hits, len(columns)


def main(running, over):
    _, score_columns = count(running, SCORE, SCORE_BOX)
    if score_columns < ZERO_COLUMNS:
        print(f"{running}: the score still reads 0 ({score_columns} columns)")
        return 1
    if count(running, GAME_OVER, GAME_OVER_BOX)[0] > 0:
        print(f"{running}: the game is already over")
        return 1
    if count(over, GAME_OVER, GAME_OVER_BOX)[0] == 0:
        print(f"{over}: no \"Game Over\"")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
