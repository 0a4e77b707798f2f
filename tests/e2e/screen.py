"""The game's window as the tests read it: where each text stands and in which colour, how
to find the snake's head and body, how much fine detail a part of the floor shows (the blur
removes it), and a window grabbed until it shows what a test waits for. Shared by the
desktop, Windows and browser tests, which read the same pictures."""

import wait


def shade(r, g, b):
    """A colour of the game's (0..1 floats) as the window's bytes."""
    return tuple(int(c * 255) for c in (r, g, b))


# Text colours as the game draws them, and boxes (left, top, right, bottom) in window pixels
# around where each text stands.
PROMPT = (shade(0.75, 0.75, 0.75), 12, (200, 305, 600, 335))
GAME_OVER = (shade(0.75, 0.15, 0.05), 12, (200, 270, 600, 350))
RESTART = (shade(0.5, 0.5, 0.5), 8, (250, 348, 550, 375))
TITLE = (shade(0.35, 0.35, 0.35), 8, (20, 16, 240, 72))
PAUSED = (shade(0.85, 0.68, 0.22), 12, (200, 270, 600, 350))
CONTINUE = (shade(0.5, 0.5, 0.5), 8, (250, 348, 550, 375))
# Enough pixels of a text's own colour to say it is there and sharp: a blurred and darkened
# text never reaches its colour; a missing one leaves none.
PROMPT_PIXELS = 300
GAME_OVER_PIXELS = 1000
RESTART_PIXELS = 200
TITLE_PIXELS = 1000
PAUSED_PIXELS = 1000
CONTINUE_PIXELS = 200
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


def grab_until(game, predicate, what, timeout=wait.TIMEOUT):
    """The game's window, grabbed until predicate holds of it; fails once the game has ended."""
    return wait.until(game.grab, what, accept=predicate, timeout=timeout,
                      give_up=lambda: game.process.poll() is not None, seen=lambda image: "another picture")


def shows_game_over(image):
    """"Game Over" in its own colour, in more pixels than the food has: a single red pixel
    in the text's place may be the food's."""
    return count_colour(image, GAME_OVER) >= GAME_OVER_PIXELS


def shows_paused(image):
    return count_colour(image, PAUSED) >= PAUSED_PIXELS and count_colour(image, CONTINUE) >= CONTINUE_PIXELS


def assert_fresh_board(self, image, start_head=None):
    """The start screen of a new board: the prompt and no game-over text, the snake facing up
    in one column (where the first one started, when given). Taken into a test class as a
    method, so self is the test."""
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
