"""The real executable started with one of its standard streams closed, as a launcher or a
service may start it: with standard output closed, with standard error closed while a
missing font.png has a line to write there, and with standard input closed; and with its
standard output read by a program that goes away after the first line (`brevant | head -n 1`).
Each game must still play: the board at the start, the snake sent left to the grid's edge,
the blurred game-over screen, a fresh board after Space, and status 0 on Escape. The game is
checked on the scene alone, since without its atlas it draws no text."""

import os
import select
import tempfile
import time
import unittest

import harness
import screen
import wait
import xvfb

FONT_ERROR = "Error: Failed to load font.png!"
# The board at the start: the snake's head is seen within this many pixels of where it was.
SAME_PLACE = 4
# Longer than the game's second between two frame-rate lines.
REPORT_SECONDS = 1.5


def setUpModule():
    xvfb.own_display()


class Case:
    """closes: the shell redirection that closes the stream ("$1" names a pipe); lost_font:
    font.png removed; reader_leaves: the pipe's reader closes its end after the first line."""

    def __init__(self, name, closes, lost_font=False, reader_leaves=False):
        self.name = name
        self.closes = closes
        self.lost_font = lost_font
        self.reader_leaves = reader_leaves


CASES = [
    Case("standard output closed", ">&-"),
    Case("standard error closed, font.png missing", "2>&-", lost_font=True),
    Case("standard input closed", "<&-"),
    Case("standard output's reader gone after the first line", '>"$1"', reader_leaves=True),
]


def first_line(reader):
    """Reads from a pipe's non-blocking read end until a whole line has come; returns it."""
    data = bytearray()
    ended = []

    def look():
        if not ended and select.select([reader], [], [], 0)[0]:
            chunk = os.read(reader, 4096)
            data.extend(chunk)
            ended.extend([True] if not chunk else [])
        return bytes(data)

    wait.within(look, lambda seen: b"\n" in seen, give_up=lambda: bool(ended))
    return bytes(data).decode("utf-8", "replace").partition("\n")[0]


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
                pipe = os.path.join(scratch, "pipe")
                reader = None
                if case.reader_leaves:
                    # The reader is there before the game, so the shell's opening of the pipe
                    # does not wait.
                    os.mkfifo(pipe)
                    reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
                try:
                    # The shell closes the stream and then becomes the game, with the same process id.
                    command = ["sh", "-c", 'exec "$0" ' + case.closes, executable, pipe]
                    with harness.Game(command=command) as game:
                        if reader is not None:
                            line = first_line(reader)
                            self.assertTrue(line.isdigit(), "no frame-rate line in the pipe: " + repr(line))
                            os.close(reader)
                            reader = None
                            # Past a report's interval, the next frame the game draws writes a
                            # line into the pipe with no reader, before the snake has moved.
                            time.sleep(REPORT_SECONDS)
                            self.assertIsNone(game.process.poll(), "the game ended when its reader went away")
                        self.play(game)
                        status, out, err = game.stop()
                finally:
                    if reader is not None:
                        os.close(reader)
                self.assertEqual(status, 0, err)
                lines = out.splitlines()
                if case.reader_leaves:
                    self.assertEqual(out, "")
                elif case.closes != ">&-":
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
    harness.main()
