"""What the browser tests read in the canvas's pictures beside the desktop's checks
(screen.py): the food, the same picture twice, the light text of the status area, the width
of a prompt's ink and the snake blurred on the game-over screen. Each takes an image whose
pixel(x, y) has the coordinates of an 800 by 600 canvas."""

import screen

# Not a wait for an event: how long a picture that must stay put (a finished or paused game,
# a lost context) is left before it is looked at again.
STILL_WAIT = 0.4

# The food: strongly red, unlike the brown walls (red about twice green) and everything else.
FOOD_PIXELS = 30
# The same picture drawn twice: software rendering gives the same pixels; the bound on the
# mean difference per channel leaves room for a capture's rounding, not for another board.
SAME_PICTURE_DIFFERENCE = 1.0
# The status area's heading and text are light grey on black: this many such pixels show it.
STATUS_TEXT_PIXELS = 500
STATUS_TEXT_LEVEL = 140
# The snake's teal shows through the game-over blur: green and blue well above red, where
# the floor is grey, the walls brown and the food red.
TEAL_MARGIN = 15
TEAL_PIXELS = 200
# A new game's snake, blurred at the end of a run up the board, lies at least this many
# pixels above its start.
UP_RUN = 100


def shows_prompt(image):
    return screen.count_colour(image, screen.PROMPT) >= screen.PROMPT_PIXELS


shows_game_over = screen.shows_game_over


def food_pixels(image):
    n = 0
    for y in range(image.top, image.top + image.height, 2):
        for x in range(image.left, image.left + image.width, 2):
            r, g, b = image.pixel(x, y)
            if r > 100 and r > 3 * g and r > 3 * b:
                n += 1
    return n


def mean_difference(a, b):
    total = 0
    n = 0
    for y in range(a.top, a.top + a.height, 2):
        for x in range(a.left, a.left + a.width, 2):
            total += sum(abs(p - q) for p, q in zip(a.pixel(x, y), b.pixel(x, y)))
            n += 3
    return total / n


def light_pixels(image):
    return sum(1 for y in range(image.top, image.top + image.height, 2)
               for x in range(image.left, image.left + image.width, 2)
               if min(image.pixel(x, y)) > STATUS_TEXT_LEVEL)


def ink_span(image, text):
    """How wide the pixels of a text's colour in its box spread, left to right; 0 if none."""
    colour, tolerance, (x0, y0, x1, y1) = text
    xs = [x for y in range(y0, y1) for x in range(x0, x1)
          if all(abs(a - b) <= tolerance for a, b in zip(image.pixel(x, y), colour))]
    return max(xs) - min(xs) + 1 if xs else 0


def snake_blur(image):
    """The centre of the snake's teal pixels on the canvas, also on the game-over screen."""
    points = []
    for y in range(0, 600):
        for x in range(0, 800):
            r, g, b = image.pixel(x, y)
            if g - r > TEAL_MARGIN and b - r > TEAL_MARGIN:
                points.append((x, y))
    assert len(points) >= TEAL_PIXELS, "no snake on the canvas"
    return sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points)
