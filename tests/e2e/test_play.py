"""Plays one game of the real executable with synthetic key presses and reads its window
back as pixels: the start prompt, the snake heading left, the blurred game-over screen with
its sharp text, a fresh board after Space, and a clean exit on Escape."""

import os
import time
import unittest

import harness
import xvfb

POLL_TIMEOUT = 30.0


def shade(r, g, b):
    """A colour of the game's (0..1 floats) as the window's bytes."""
    return tuple(int(c * 255) for c in (r, g, b))


# Text colours as the game draws them, and boxes (left, top, right, bottom) in window pixels
# around where each text stands.
PROMPT = (shade(0.75, 0.75, 0.75), 12, (200, 305, 600, 335))
GAME_OVER = (shade(0.75, 0.15, 0.05), 12, (200, 270, 600, 350))
RESTART = (shade(0.5, 0.5, 0.5), 8, (250, 348, 550, 375))
TITLE = (shade(0.35, 0.35, 0.35), 8, (20, 16, 240, 72))
# Enough pixels of a text's own colour to say it is there and sharp: a blurred and darkened
# text never reaches its colour; a missing one leaves none.
PROMPT_PIXELS = 300
GAME_OVER_PIXELS = 1000
RESTART_PIXELS = 200
TITLE_PIXELS = 1000
ABSENT_PIXELS = 20

# The rows the snake runs in when it starts up the middle and is then sent left.
SNAKE_BAND = (0, 270, 800, 380)
SNAKE_STEP = 2
SNAKE_PIXELS = 20
# Bare floor, away from the texts, the walls and the snake's path: its grid lines make it
# rich in fine detail, which the blur removes.
FLOOR_BOXES = ((310, 470, 490, 560), (320, 125, 480, 170))
BLUR_FACTOR = 3.0
# The first column's cells lie left of this on the snake's row.
LEFT_EDGE_X = 120


def count_colour(image, text):
    """How many pixels of the text's box hold its colour."""
    colour, tolerance, (x0, y0, x1, y1) = text
    n = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            p = image.pixel(x, y)
            if all(abs(a - b) <= tolerance for a, b in zip(p, colour)):
                n += 1
    return n


def snake_centres(image, band=SNAKE_BAND):
    """Mean positions of the head's and the body's pixels in the band, or None.
    Both are lit teal-green with little red; the head (0, 0.6, 0.62) has blue at least as
    high as green, the body (0, 0.85, 0.62) clearly more green than blue."""
    head, body = [], []
    x0, y0, x1, y1 = band
    for y in range(y0, y1, SNAKE_STEP):
        for x in range(x0, x1, SNAKE_STEP):
            r, g, b = image.pixel(x, y)
            if g < 35 or b < 35 or r * 2 > g:
                continue
            if b >= 0.95 * g:
                head.append((x, y))
            elif g >= 1.2 * b:
                body.append((x, y))

    def centre(points):
        if len(points) < SNAKE_PIXELS:
            return None
        return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))

    return centre(head), centre(body)


def detail(image, box):
    """Mean squared difference of brightness between neighbouring pixels."""
    x0, y0, x1, y1 = box

    def lum(x, y):
        return sum(image.pixel(x, y))

    total = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            here = lum(x, y)
            total += (here - lum(x + 1, y)) ** 2 + (here - lum(x, y + 1)) ** 2
    return total / ((x1 - x0) * (y1 - y0))


def grab_until(game, predicate, what):
    deadline = time.monotonic() + POLL_TIMEOUT
    while time.monotonic() < deadline:
        image = game.grab()
        if predicate(image):
            return image
        if game.process.poll() is not None:
            break
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def restore_display(previous):
    if previous is None:
        os.environ.pop("DISPLAY", None)
    else:
        os.environ["DISPLAY"] = previous


class Play(unittest.TestCase):
    def setUp(self):
        # A display of its own: another test's game window lying over this one would show
        # in the grabbed pixels.
        server = xvfb.Xvfb()
        self.addCleanup(server.stop)
        self.addCleanup(restore_display, os.environ.get("DISPLAY"))
        os.environ["DISPLAY"] = server.display

    def assert_fresh_board(self, image, start_head=None):
        self.assertGreaterEqual(count_colour(image, PROMPT), PROMPT_PIXELS, "no start prompt")
        self.assertLess(count_colour(image, GAME_OVER), ABSENT_PIXELS, "Game Over shown on a new board")
        self.assertLess(count_colour(image, RESTART), ABSENT_PIXELS, "restart prompt shown on a new board")
        head, body = snake_centres(image)
        self.assertIsNotNone(head, "no snake head")
        self.assertIsNotNone(body, "no snake body")
        # The new snake faces up, its body below its head, in one column.
        self.assertGreater(body[1], head[1])
        self.assertLess(abs(body[0] - head[0]), 12)
        if start_head is not None:
            self.assertLess(abs(head[0] - start_head[0]) + abs(head[1] - start_head[1]), 4,
                            "the new snake is not where the first one started")
        return head

    def start_game(self):
        return harness.Game()

    def test_a_game_from_start_to_restart(self):
        with self.start_game() as game:
            start = grab_until(game, lambda im: count_colour(im, PROMPT) >= PROMPT_PIXELS, "the start prompt")
            start_head = self.assert_fresh_board(start)
            # Before the first turn the snake waits.
            time.sleep(0.4)
            self.assertEqual(snake_centres(game.grab())[0], start_head, "the snake moved before a turn")

            game.key("Left")
            running = []
            over = None
            deadline = time.monotonic() + POLL_TIMEOUT
            while over is None and time.monotonic() < deadline:
                image = game.grab()
                if count_colour(image, GAME_OVER) >= GAME_OVER_PIXELS:
                    over = image
                    break
                head, body = snake_centres(image)
                self.assertIsNotNone(head, "the head vanished while running")
                running.append(head)
                if head[0] < start_head[0] - 10:
                    self.assertLess(count_colour(image, PROMPT), ABSENT_PIXELS, "start prompt after the start")
                    self.assertIsNotNone(body)
                    self.assertGreater(body[0], head[0], "the body does not trail the head")
            self.assertIsNotNone(over, "the game did not end at the grid's edge")

            # The head went left along its row, frame by frame, never back.
            moved = [h for h in running if h[0] < start_head[0] - 10]
            self.assertTrue(moved, "no frame showed the head on its way left: %r" % running)
            xs = [h[0] for h in running]
            self.assertTrue(all(b <= a + 2 for a, b in zip(xs, xs[1:])), xs)
            self.assertTrue(all(abs(h[1] - start_head[1]) < 8 for h in running), running)

            # It stopped in the first column; the scene is blurred, the texts are sharp.
            over_head = snake_centres(over)[0]
            self.assertIsNotNone(over_head)
            self.assertLess(over_head[0], LEFT_EDGE_X)
            self.assertLessEqual(over_head[0], min(xs) + 2)
            for box in FLOOR_BOXES:
                sharp, blurred = detail(start, box), detail(over, box)
                self.assertLess(blurred * BLUR_FACTOR, sharp, "not blurred in %r: %.1f then %.1f" % (box, sharp, blurred))
            self.assertGreaterEqual(count_colour(over, RESTART), RESTART_PIXELS, "no sharp restart prompt")
            self.assertGreaterEqual(count_colour(over, TITLE), TITLE_PIXELS, "no sharp title")
            self.assertLess(count_colour(over, PROMPT), ABSENT_PIXELS, "start prompt on the game-over screen")
            # A finished game stands still.
            time.sleep(0.3)
            self.assertEqual(snake_centres(game.grab())[0], over_head, "the snake moved after the game ended")

            game.key("space")
            again = grab_until(game, lambda im: count_colour(im, PROMPT) >= PROMPT_PIXELS, "a new board")
            self.assert_fresh_board(again, start_head)

            status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertTrue(out.splitlines(), "no frame-rate lines")
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")


if __name__ == "__main__":
    unittest.main()
