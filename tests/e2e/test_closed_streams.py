"""The real executable started with one of its standard streams closed, as a launcher or a
service may start it: with standard output closed, with standard error closed while a
missing font.png has a line to write there, and with standard input closed. Each game must
still play: the board at the start, the snake sent left to the grid's edge, the blurred
game-over screen, a fresh board after Space, and status 0 on Escape. The game is checked
on the scene alone, since without its atlas it draws no text."""

import os
import tempfile
import unittest

import harness
import screen
import xvfb

FONT_ERROR = "Error: Failed to load font.png!"
# The board at the start: the snake's head is seen within this many pixels of where it was.
SAME_PLACE = 4


def setUpModule():
    xvfb.own_display()


class Case:
    """closes: the shell redirection that closes the stream; lost_font: font.png removed."""

    def __init__(self, name, closes, lost_font=False):
        self.name = name
        self.closes = closes
        self.lost_font = lost_font


CASES = [
    Case("standard output closed", ">&-"),
    Case("standard error closed, font.png missing", "2>&-", lost_font=True),
    Case("standard input closed", "<&-"),
]


def blurred(image, sharp):
    """True when the bare floor has lost its fine detail against the sharp picture."""
    return all(screen.detail(image, box) * screen.BLUR_FACTOR < screen.detail(sharp, box)
               for box in screen.FLOOR_BOXES)


class ClosedStreams(unittest.TestCase):
    def test_a_game_with_a_stream_closed(self):
        for case in CASES:
            with self.subTest(case=case.name), tempfile.TemporaryDirectory(prefix="brevant-closed-") as scratch:
                executable = harness.make_resource_copy(scratch)
                font = os.path.join(scratch, "assets", "font.png")
                if case.lost_font:
                    os.remove(font)
                # The shell closes the stream and then becomes the game, with the same process id.
                command = ["sh", "-c", 'exec "$0" ' + case.closes, executable]
                with harness.Game(command=command) as game:
                    self.play(game)
                    status, out, err = game.stop()
                self.assertEqual(status, 0, err)
                lines = out.splitlines()
                if case.closes != ">&-":
                    if case.lost_font:
                        self.assertEqual(lines[:1], [FONT_ERROR], out)
                        lines = lines[1:]
                    self.assertTrue(lines, "no frame-rate lines")
                    self.assertTrue(harness.fps_lines_only("\n".join(lines)), out)
                else:
                    self.assertEqual(out, "")
                # Where standard error is open, nothing is missing that would be named there.
                self.assertEqual(err, "")

    def play(self, game):
        start = screen.grab_until(game, lambda im: all(screen.snake_centres(im)), "the snake on the board")
        start_head = screen.snake_centres(start)[0]
        game.key("Left")
        over = screen.grab_until(game, lambda im: blurred(im, start), "the blurred game-over screen")
        over_head = screen.snake_centres(over)[0]
        self.assertIsNotNone(over_head, "no snake on the game-over screen")
        self.assertLess(over_head[0], screen.LEFT_EDGE_X, "the snake did not run left to the edge")
        self.assertLess(abs(over_head[1] - start_head[1]), 8, "the snake left its row")
        game.key("space")
        again = screen.grab_until(game, lambda im: not blurred(im, start), "a sharp new board")
        head = screen.snake_centres(again)[0]
        self.assertIsNotNone(head, "no snake on the new board")
        self.assertLess(abs(head[0] - start_head[0]) + abs(head[1] - start_head[1]), SAME_PLACE,
                        "the new snake is not where the first one started")


if __name__ == "__main__":
    unittest.main()
