"""The game's page on every screen, in headless Chromium with device emulation: phones,
tablets and windows large and small never scroll and show the canvas as large as fits at
4:3, refitted when turned; on a HiDPI screen the drawing buffer has the screen's pixels and
the text is sharp on them; touch starts, steers and restarts the game, from anywhere on
the page but its buttons, and the canvas and the spoken line put their prompts in the terms
of the input last used; an upright phone is told to turn; the full-screen button; the icon,
Tab and the screen-reader line; installable, offline play after one visit and a new build
taking over; the zip for a game host playing from a fresh folder."""

import json
import os
import shutil
import tempfile
import time
import unittest
import zipfile

import cdp
import page
import pictures
import screen
import site_files
import static_site
import wait

SITE = page.SITE
ZIP = os.path.join(os.path.dirname(SITE), "brevant-web.zip")

# (name, CSS width, CSS height, device pixels per CSS pixel, a phone or tablet with touch)
VIEWS = (
    ("phone portrait", 390, 844, 3, True),
    ("phone landscape", 844, 390, 3, True),
    # Past the page's cap on device pixels: the drawing buffer stays at 3 per CSS pixel.
    ("phone at ratio 4", 412, 915, 4, True),
    ("smallest phone", 320, 480, 2, True),
    ("tablet", 768, 1024, 2, True),
    ("small laptop", 1024, 600, 1, False),
    ("full HD", 1920, 1080, 1, False),
    ("4K", 3840, 2160, 1, False),
    # Sizes where the full-screen button once lay over the board or the key line's words.
    ("small phone", 320, 568, 2, True),
    ("4:3 window", 1024, 768, 1, False),
    ("5:4 window", 1280, 1024, 1, False),
    ("800 by 600 window", 800, 600, 1, False),
    ("640 by 480 window", 640, 480, 1, False),
)
# The page's own cap on device pixels per CSS pixel, and on the drawing buffer's width.
MAX_RATIO = 3
MAX_BUFFER_WIDTH = 3200

GAME_VIEW = page.FULL_VIEW

# The score's box in canvas pixels, on the clear colour above the board; a glyph's edge
# passes from the clear colour to the score's within about one device pixel, as in the
# desktop's own glyph-edge test.
SCORE_BOX = (700, 16, 790, 72)
CLEAR_LEVEL = 26   # 0.1 of 255
SCORE_LEVEL = 166  # 0.65
EDGE_LOW, EDGE_HIGH = 0.05, 0.95
MIN_EDGES = 100
MAX_RAMP = 1.5

SWIPE = page.SWIPE
# A tap's slip, well under the page's minimum swipe.
SLIP = 4
# A new game's snake is in the middle column. Blurred at the end of a run up the board, it
# lies within SAME_COLUMN pixels of its start's column, or in the next column left between
# SAME_COLUMN and ONE_COLUMN pixels left of it, and at least UP_RUN pixels above its start.
SAME_COLUMN = 6
ONE_COLUMN = 40
UP_RUN = pictures.UP_RUN
# The tap prompts are far shorter than the keys' ("Tap to start!" beside "Press LEFT, RIGHT
# or UP to start!"): the width their ink spans on the canvas tells them apart.
SHORT_SHARE = 0.7
# A window in which the keys' words take two lines below the canvas and the finger moves' one.
TWO_TEXTS_VIEW = (816, 800)
# Phones upright, on which the lower prompts must stay at least SMALLEST_PROMPT CSS pixels
# tall (a line of the picture's 20), with a contrast of SMALLEST_CONTRAST on the backdrop.
PHONE_VIEWS = ((390, 844), (320, 568))
SMALLEST_PROMPT = 12
SMALLEST_CONTRAST = 4.5
# The prompts' grey ink, brighter than any of the dimmed backdrop round it.
GREY_SPREAD = 12
PROMPT_INK_LEVEL = 100
# Where a thumb rests on an upright phone: below the board and its key line.
THUMB_Y = 760
# Not a wait for an event: how long a finger rests before it drags, as a long press does.
LONG_PRESS = 1.0
# Upright phones, the smallest among them, where the hint keeps off the key line.
HINT_VIEWS = ((320, 568), (390, 844), (412, 915))


def ramp_mean(rows):
    """Walks each line of levels and counts the passages between outside and inside; returns
    their number and the mean number of levels strictly between the two per passage."""
    low = CLEAR_LEVEL + EDGE_LOW * (SCORE_LEVEL - CLEAR_LEVEL)
    high = CLEAR_LEVEL + EDGE_HIGH * (SCORE_LEVEL - CLEAR_LEVEL)
    edges = between_total = 0
    for line in rows:
        last = between = 0
        for level in line:
            side = -1 if level <= low else 1 if level >= high else 0
            if side == 0:
                between += 1
                continue
            if last and side != last:
                edges += 1
                between_total += between
            last, between = side, 0
    return edges, between_total / max(edges, 1)


def luminance(rgb):
    """The relative luminance of an sRGB colour, as WCAG's contrast ratio takes it."""
    def linear(level):
        c = level / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(level) for level in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


class Screens(page.PageHelpers, unittest.TestCase):

    def setUp(self):
        self.assert_site_built()
        self.browser = cdp.Chromium()
        self.addCleanup(self.browser.stop)
        self.page = self.browser.page

    def serve(self, directory):
        site = static_site.StaticSite(directory)
        self.addCleanup(site.stop)
        return site.url

    def folder(self):
        path = tempfile.mkdtemp(prefix="brevant-screens-")
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def spoken(self):
        return self.page.evaluate("document.getElementById('spoken').textContent")

    def touch(self, kind, points=()):
        self.page.call("Input.dispatchTouchEvent", type=kind, touchPoints=[{"x": x, "y": y} for x, y in points])

    def canvas_centre(self):
        left, top = self.origin
        return left + 400, top + 300

    def tap(self):
        x, y = self.canvas_centre()
        self.touch("touchStart", [(x, y)])
        self.touch("touchMove", [(x + SLIP, y)])
        self.touch("touchEnd")

    def swipe(self, dx, dy):
        x, y = self.canvas_centre()
        self.touch("touchStart", [(x, y)])
        self.touch("touchMove", [(x + dx / 2, y + dy / 2)])
        self.touch("touchMove", [(x + dx, y + dy)])
        self.touch("touchEnd")

    def wait_game_over(self):
        return self.capture_until(page.CANVAS, pictures.shows_game_over, "the game to end")

    def swipes_at_once(self, moves):
        """Swipes of (dx, dy) one after another, all in one task of the page, so that all of
        them come between the same two frames of the game."""
        self.page.evaluate("""(moves => {
            const canvas = document.getElementById('canvas');
            const box = canvas.getBoundingClientRect();
            const x = box.left + box.width / 2, y = box.top + box.height / 2;
            const fire = (type, dx, dy) => {
                const touch = new Touch({identifier: 1, target: canvas, clientX: x + dx, clientY: y + dy});
                canvas.dispatchEvent(new TouchEvent(type, {touches: type === 'touchend' ? [] : [touch],
                    changedTouches: [touch], bubbles: true, cancelable: true}));
            };
            for (const [dx, dy] of moves) {
                fire('touchstart', 0, 0);
                fire('touchmove', dx, dy);
                fire('touchend', dx, dy);
            }
        })(%s)""" % json.dumps(moves))

    def check_fit(self, name, width, height, scale, touch):
        where = "%s, %d by %d" % (name, width, height)
        self.frames()
        self.assertEqual(self.scroll(), [0, 0], where + ": the page scrolled")
        extent = self.page.evaluate("[document.documentElement.scrollWidth, document.documentElement.scrollHeight]")
        self.assertLessEqual(extent[0], width, where + ": the page is wider than the window")
        self.assertLessEqual(extent[1], height, where + ": the page is taller than the window")
        boxes = self.page.evaluate(
            "['heading', 'canvas', 'keys'].map(id => { const e = document.getElementById(id); "
            "const r = e.getBoundingClientRect(); return e.offsetParent === null && id !== 'canvas' ? null : "
            "[r.left, r.top, r.right, r.bottom]; })")
        heading, canvas, keys = boxes
        left, top, right, bottom = canvas
        self.assertEqual(canvas, [round(v) for v in canvas], where + ": the canvas is not on whole pixels")
        self.assertEqual((right - left) * 3, (bottom - top) * 4, where + ": the canvas is not 4:3 %r" % canvas)
        largest = min(width, height * 4 / 3)
        self.assertGreaterEqual(right - left, page.FIT_SHARE * largest, where + ": the canvas is small %r" % canvas)
        for box in boxes:
            if box is not None:
                self.assertTrue(box[0] >= 0 and box[1] >= 0 and box[2] <= width and box[3] <= height,
                                where + ": %r is not inside the window" % box)
        for text in (heading, keys):
            if text is not None:
                self.assertTrue(text[3] <= top or text[1] >= bottom or text[2] <= left or text[0] >= right,
                                where + ": a text %r lies over the canvas %r" % (text, canvas))
        # The drawing buffer follows the canvas in the next frames.
        ratio = min(scale, MAX_RATIO, MAX_BUFFER_WIDTH / (right - left))
        wanted = [round((right - left) * ratio), round((bottom - top) * ratio)]
        self.wait_for("(c => c.width === %d && c.height === %d)(document.getElementById('canvas'))" % tuple(wanted),
                      where + ": a drawing buffer of %r" % wanted)
        line = self.page.evaluate("document.getElementById('keys').innerText")
        if keys is not None:
            self.assertIn("Swipe" if touch else "Arrow keys", line, where)
        # The full-screen button, inside the window, meets neither the canvas nor a word of
        # the heading or the key line (each word's line box, as the text wraps).
        button, words = self.page.evaluate("""[document.getElementById('full-screen'), ['heading', 'keys']
            .map(id => document.getElementById(id)).filter(e => !e.hidden).flatMap(e => {
                const range = document.createRange(); range.selectNodeContents(e);
                return Array.from(range.getClientRects()).filter(r => r.width > 0); })]
            .map(x => (x.getBoundingClientRect ? [x.getBoundingClientRect()] : x)
                .map(r => [r.left, r.top, r.right, r.bottom]))""")
        button = button[0]
        self.assertTrue(button[0] >= 0 and button[1] >= 0 and button[2] <= width and button[3] <= height,
                        where + ": the full-screen button %r is not inside the window" % button)
        for box in [canvas] + words:
            self.assertFalse(box[0] < button[2] and button[0] < box[2] and box[1] < button[3] and button[1] < box[3],
                             where + ": the full-screen button %r lies over %r" % (button, box))

    def test_every_screen_fits_and_refits_when_turned(self):
        url = self.serve(SITE)
        for name, width, height, scale, touch in VIEWS:
            with self.subTest(name):
                self.emulate(width, height, scale, touch)
                self.load(url)
                self.check_fit(name, width, height, scale, touch)
                self.emulate(height, width, scale, touch)
                self.check_fit(name + " turned", height, width, scale, touch)

    def test_text_is_sharp_on_a_hidpi_screen(self):
        self.emulate(*GAME_VIEW, scale=2)
        self.load(self.serve(SITE))
        self.origin = self.canvas_origin()
        size = self.page.evaluate("(c => [c.width, c.height, c.clientWidth, c.clientHeight])"
                                  "(document.getElementById('canvas'))")
        self.assertEqual(size, [1600, 1200, 800, 600])
        self.frames()
        shot = self.capture(SCORE_BOX)
        self.assertEqual(shot.width, 2 * (SCORE_BOX[2] - SCORE_BOX[0]), "the capture is not in device pixels")
        rows = [[shot.pixels[(y * shot.width + x) * shot.channels] for x in range(shot.width)]
                for y in range(shot.height)]
        columns = [list(column) for column in zip(*rows)]
        edges, ramp = ramp_mean(rows + columns)
        self.assertGreater(edges, MIN_EDGES, "hardly any edges of the score")
        self.assertLessEqual(ramp, MAX_RAMP, "the score's edges ramp over %.2f device pixels" % ramp)
        print("glyph edges at device scale 2: %d edges, %.2f device pixels between outside and inside" % (edges, ramp))

    def test_touch_starts_steers_and_restarts(self):
        self.emulate(*GAME_VIEW, touch=True)
        self.load(self.serve(SITE))
        self.origin = self.canvas_origin()
        self.assertIn("Swipe", self.page.evaluate("document.getElementById('keys').innerText"))
        start_head = self.assert_fresh_board(self.wait_prompt())

        # A swipe left is the Left key: the waiting snake sets off left and runs into the edge.
        self.swipe(-SWIPE, 0)
        head = screen.snake_centres(self.wait_game_over())[0]
        self.assertIsNotNone(head)
        self.assertLess(head[0], screen.LEFT_EDGE_X, "the snake did not run left to the edge: %r" % (head,))
        self.assertLess(abs(head[1] - start_head[1]), 8)

        # A tap once it is over is Space: a new game.
        self.tap()
        self.assert_fresh_board(self.wait_prompt(), start_head)
        # A tap while it waits is Up: the snake runs up its column to the top.
        self.tap()
        x, y = pictures.snake_blur(self.wait_game_over())
        self.assertLess(abs(x - start_head[0]), SAME_COLUMN, "the snake left its column")
        self.assertLess(y, start_head[1] - UP_RUN, "the snake did not run up")

        # Swipes between the same two frames queue their turns in the order made, left then
        # up: the snake takes one step left and runs up the next column. (Taken together as
        # keys, Up would go first, and the snake would run up one step and then left.)
        self.tap()
        self.wait_prompt()
        self.swipes_at_once([[-SWIPE, 0], [0, -SWIPE]])
        x, y = pictures.snake_blur(self.wait_game_over())
        self.assertTrue(start_head[0] - ONE_COLUMN < x < start_head[0] - SAME_COLUMN,
                        "not one step left: the snake ended at %r, from %r" % ((x, y), start_head))
        self.assertLess(y, start_head[1] - UP_RUN, "the snake did not run up")
        self.assertEqual(self.scroll(), [0, 0])

    def test_touch_moves_neither_zoom_scroll_nor_select(self):
        width, height = VIEWS[0][1:3]
        self.emulate(width, height, VIEWS[0][3], touch=True)
        self.load(self.serve(SITE))
        rect = self.page.evaluate("(r => [r.left, r.top, r.width, r.height])"
                                  "(document.getElementById('canvas').getBoundingClientRect())")
        x, y = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        # A double tap, a pinch, a long press and a long drag down the canvas.
        for _ in range(2):
            self.touch("touchStart", [(x, y)])
            self.touch("touchEnd")
        self.touch("touchStart", [(x - 10, y), (x + 10, y)])
        for spread in range(20, 120, 20):
            self.touch("touchMove", [(x - spread, y), (x + spread, y)])
        self.touch("touchEnd")
        self.touch("touchStart", [(x, y)])
        time.sleep(LONG_PRESS)
        for step in range(1, 6):
            self.touch("touchMove", [(x, y + step * 20)])
        self.touch("touchEnd")
        self.frames()
        state = self.page.evaluate("[visualViewport.scale, window.scrollX, window.scrollY, "
                                   "String(getSelection())]")
        self.assertEqual(state, [1, 0, 0, ""], "zoom, scroll and selection after touching the canvas")

    def wait_spoken(self, start, what):
        self.wait_for("document.getElementById('spoken').textContent.startsWith(%s)" % json.dumps(start), what)
        return self.spoken()

    def prompt_span(self, text, what):
        """The span of a prompt once it is drawn sharp (see pictures.ink_span)."""
        image = self.capture_until(page.CANVAS, lambda im: pictures.ink_span(im, text) > 0, what)
        return pictures.ink_span(image, text)

    def test_prompts_follow_the_input_last_used(self):
        # A touch screen's page starts with the tap texts, on the canvas and in the spoken line.
        self.emulate(*GAME_VIEW, touch=True)
        self.load(self.serve(SITE))
        self.origin = self.canvas_origin()
        self.assertEqual(self.spoken(), "Swipe or tap to start.")
        tap_start = pictures.ink_span(self.wait_prompt(), screen.PROMPT)
        self.swipe(-SWIPE, 0)
        self.wait_game_over()
        self.assertEqual(self.wait_spoken("Game over", "game over spoken"), "Game over. Score 0. Tap to play again.")
        tap_restart = self.prompt_span(screen.RESTART, "the tap restart prompt")
        # A key puts the keys' texts back.
        self.key("Space")
        self.assertEqual(self.wait_spoken("Press", "the new game spoken"), "Press Left, Right or Up to start.")
        key_start = pictures.ink_span(self.wait_prompt(), screen.PROMPT)
        self.key("Left")
        self.wait_game_over()
        self.assertEqual(self.wait_spoken("Game over", "game over spoken"),
                         "Game over. Score 0. Press Space to play again.")
        key_restart = self.prompt_span(screen.RESTART, "the keys' restart prompt")
        # And a tap the taps' again.
        self.tap()
        self.assertEqual(self.wait_spoken("Swipe", "the new game spoken"), "Swipe or tap to start.")
        again = pictures.ink_span(self.wait_prompt(), screen.PROMPT)
        print("prompt widths: tap start %d, restart %d; keys' start %d, restart %d" %
              (tap_start, tap_restart, key_start, key_restart))
        self.assertLess(tap_start, SHORT_SHARE * key_start, "the start prompt is not the tap's")
        self.assertLess(tap_restart, SHORT_SHARE * key_restart, "the restart prompt is not the tap's")
        self.assertEqual(again, tap_start, "a tap did not bring the tap's start prompt back")

    def test_a_first_touch_refits_the_page_for_the_touch_words(self):
        # A mouse's page whose key line takes two lines for the keys' words and one for the
        # finger moves': after the first touch the page is fitted as for those words, the
        # key line inside the window and clear of the canvas.
        width, height = TWO_TEXTS_VIEW
        self.emulate(width, height)
        self.load(self.serve(SITE))
        parts = "['canvas', 'keys'].map(id => (r => [r.left, r.top, r.right, r.bottom])" \
                "(document.getElementById(id).getBoundingClientRect()))"
        self.page.evaluate("""(() => {
            const touch = new Touch({identifier: 1, target: document.body, clientX: 10, clientY: 10});
            for (const type of ['touchstart', 'touchend']) {
                document.body.dispatchEvent(new TouchEvent(type, {touches: type === 'touchend' ? [] : [touch],
                    changedTouches: [touch], bubbles: true, cancelable: true}));
            }
        })()""")
        self.frames()
        self.assertIn("Swipe", self.page.evaluate("document.getElementById('keys').innerText"))
        touched = self.page.evaluate(parts)
        canvas, keys = touched
        self.assertTrue(keys[0] >= 0 and keys[1] >= 0 and keys[2] <= width and keys[3] <= height,
                        "the key line %r is not inside the window" % keys)
        self.assertTrue(keys[1] >= canvas[3] or keys[3] <= canvas[1], "the key line %r meets the canvas %r" % (keys, canvas))
        # As a fresh fit of the same words would place it.
        self.page.evaluate("window.dispatchEvent(new Event('resize'))")
        self.frames()
        self.assertEqual(self.page.evaluate(parts), touched, "the page was not fitted for the touch words")

    def lower_prompt(self, what):
        """The lower prompt's ink on the canvas, in CSS pixels: its height and its contrast
        with the backdrop round it (WCAG's ratio of relative luminances)."""
        left, top, right, bottom = self.page.evaluate(
            "(r => [r.left, r.top, r.right, r.bottom])(document.getElementById('canvas').getBoundingClientRect())")
        self.origin = [left, top]
        width, height = right - left, bottom - top
        # From the middle of "Game Over" to well below the prompt, across its middle half.
        box = (int(width * 0.25), int(height * 0.5), int(width * 0.75), int(height * 0.7))
        image = self.capture(box)
        rows, ink, backdrop = set(), [], []
        for y in range(box[1], box[3]):
            for x in range(box[0], box[2]):
                r, g, b = image.pixel(x, y)
                grey = max(r, g, b) - min(r, g, b) < GREY_SPREAD
                if grey and min(r, g, b) > PROMPT_INK_LEVEL:
                    rows.add(y)
                    ink.append(luminance((r, g, b)))
                else:
                    backdrop.append(luminance((r, g, b)))
        self.assertTrue(rows, "no prompt to be seen " + what)
        backdrop.sort()
        contrast = (max(ink) + 0.05) / (backdrop[len(backdrop) // 2] + 0.05)
        return max(rows) - min(rows) + 1, contrast

    def test_lower_prompts_are_readable_on_a_phone(self):
        url = self.serve(SITE)
        # The restart prompt's ink at the picture's own size, 20 of its pixels.
        self.emulate(*GAME_VIEW, touch=True)
        self.load(url)
        self.origin = self.canvas_origin()
        self.swipe(-SWIPE, 0)
        self.wait_spoken("Game over", "the game to end")
        self.frames()
        full_size, _ = self.lower_prompt("at 800 by 600")
        for width, height in PHONE_VIEWS:
            where = "%d by %d" % (width, height)
            with self.subTest(where):
                self.emulate(width, height, touch=True)
                self.load(url)
                self.origin = self.canvas_origin()
                self.swipe(-SWIPE, 0)
                self.wait_spoken("Game over", "the game to end on " + where)
                self.frames()
                restart = self.lower_prompt("to restart on " + where)
                # A new game, paused as a phone's player sees it when the browser goes away.
                self.tap()
                self.wait_spoken("Swipe", "a new game on " + where)
                self.tap()
                self.page.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
                self.wait_spoken("Paused", "the pause on " + where)
                self.frames()
                paused = self.lower_prompt("to continue on " + where)
                print("%s: lower prompts %d and %d CSS px of ink (%d at 800 by 600), contrast %.1f and %.1f" %
                      (where, restart[0], paused[0], full_size, restart[1], paused[1]))
                for (ink, contrast), what in ((restart, "restart"), (paused, "continue")):
                    self.assertGreaterEqual(ink, full_size * SMALLEST_PROMPT / 20,
                                            "%s: the %s prompt is too small" % (where, what))
                    self.assertGreaterEqual(contrast, SMALLEST_CONTRAST,
                                            "%s: the %s prompt does not stand out" % (where, what))

    def test_the_whole_page_takes_swipes_but_not_the_buttons_touches(self):
        name, width, height, scale, _ = VIEWS[0]
        self.emulate(width, height, scale, touch=True)
        self.load(self.serve(SITE))
        # The upright phone is told, once and briefly, to turn.
        self.assertTrue(self.page.evaluate("!document.getElementById('hint').hidden"), "no hint on " + name)
        canvas_bottom = self.page.evaluate("document.getElementById('canvas').getBoundingClientRect().bottom")
        keys_bottom = self.page.evaluate("document.getElementById('keys').getBoundingClientRect().bottom")
        self.assertGreater(THUMB_Y, max(canvas_bottom, keys_bottom), "the thumb's place is not below the board")
        # A swipe left where the thumb rests, well below the board: the snake runs left.
        x = width / 2
        self.touch("touchStart", [(x, THUMB_Y)])
        self.touch("touchMove", [(x - SWIPE / 2, THUMB_Y)])
        self.touch("touchMove", [(x - SWIPE, THUMB_Y)])
        self.touch("touchEnd")
        self.wait_spoken("Game over", "the game to end after a swipe below the board")
        # A tap on the full-screen button is the button's: it does not start a new game.
        self.page.evaluate("window.buttonClicks = 0; document.getElementById('full-screen')"
                           ".addEventListener('click', () => ++window.buttonClicks)")
        bx, by = self.page.evaluate("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                    "(document.getElementById('full-screen').getBoundingClientRect())")
        self.touch("touchStart", [(bx, by)])
        self.touch("touchEnd")
        self.wait_for("window.buttonClicks === 1", "the button's click")
        self.frames(4)
        self.assertTrue(self.spoken().startswith("Game over"), "the button's tap started a new game")
        self.wait_for("document.getElementById('hint').hidden", "the hint to go")
        # Turned, the phone is not told.
        self.emulate(height, width, scale, touch=True)
        self.load(self.serve(SITE))
        self.assertTrue(self.page.evaluate("document.getElementById('hint').hidden"), "a hint on a turned phone")

    def test_the_turn_hint_comes_with_the_board_and_keeps_clear(self):
        # When the hint and the game's first frame (the spoken line's first words) came.
        self.page.call("Page.enable")
        self.page.call("Page.addScriptToEvaluateOnNewDocument", source="""
            document.addEventListener('DOMContentLoaded', () => {
                const hint = document.getElementById('hint'), spoken = document.getElementById('spoken');
                const seen = () => {
                    const now = performance.now();
                    if (spoken.textContent && !window.firstFrameAt) window.firstFrameAt = now;
                    if (!hint.hidden && !window.hintAt) window.hintAt = now;
                };
                seen();
                // One observer for both, so that changes made in one task are seen at one time.
                const observer = new MutationObserver(seen);
                observer.observe(hint, {attributes: true});
                observer.observe(spoken, {childList: true, characterData: true, subtree: true});
            });""")
        url = self.serve(SITE)
        for width, height in HINT_VIEWS:
            where = "%d by %d" % (width, height)
            with self.subTest(where):
                self.emulate(width, height, 2, touch=True)
                self.load(url)
                self.wait_for("!document.getElementById('hint').hidden", "the hint on " + where)
                shown, first = self.page.evaluate("[window.hintAt, window.firstFrameAt]")
                self.assertGreaterEqual(shown, first, where + ": the hint came before the board")
                # A resize that leaves the phone upright, as a phone's browser sends at load.
                self.page.evaluate("window.dispatchEvent(new Event('resize'))")
                self.frames()
                boxes = self.page.evaluate(
                    "['hint', 'keys', 'canvas', 'full-screen'].map(id => (e => e.hidden ? null : "
                    "(r => [r.left, r.top, r.right, r.bottom])(e.getBoundingClientRect()))(document.getElementById(id)))")
                hint = boxes[0]
                self.assertIsNotNone(hint, where + ": a resize took the hint away")
                self.assertTrue(hint[1] >= 0 and hint[3] <= height, where + ": the hint %r is not in the window" % hint)
                for name, box in zip(("key line", "canvas", "full-screen button"), boxes[1:]):
                    if box is not None:
                        self.assertFalse(box[0] < hint[2] and hint[0] < box[2] and box[1] < hint[3] and hint[1] < box[3],
                                         where + ": the hint %r lies over the %s %r" % (hint, name, box))
                # Turned, the phone no longer needs telling.
                self.emulate(height, width, 2, touch=True)
                self.wait_for("document.getElementById('hint').hidden", where + ": the hint to go once turned")

    def test_the_full_screen_button_fits_the_canvas_alone(self):
        self.emulate(*GAME_VIEW)
        self.load(self.serve(SITE))
        self.origin = self.canvas_origin()
        self.wait_prompt()
        button = "document.getElementById('full-screen')"
        self.assertEqual(self.page.evaluate(button + ".textContent"), "Full screen")
        before = self.page.evaluate("(r => [r.left, r.top, r.width, r.height])"
                                    "(document.getElementById('canvas').getBoundingClientRect())")

        def click():
            x, y = self.page.evaluate("(r => [r.left + r.width / 2, r.top + r.height / 2])(%s"
                                      ".getBoundingClientRect())" % button)
            for kind in ("mousePressed", "mouseReleased"):
                self.page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

        click()
        self.wait_for("document.fullscreenElement !== null", "full screen")
        self.frames()
        width, height = self.page.evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
        fitted = self.page.evaluate("(r => [r.left, r.top, r.width, r.height])"
                                    "(document.getElementById('canvas').getBoundingClientRect())")
        side = int(min(width, height * 4 / 3)) // 4 * 4
        self.assertEqual(fitted[2:], [side, side * 3 // 4], "the canvas is not the largest 4:3 box")
        self.assertEqual(fitted[:2], [(width - side) // 2, (height - side * 3 // 4) // 2], "not centred")
        self.assertEqual(self.page.evaluate("[document.getElementById('heading').hidden, "
                                            "document.getElementById('keys').hidden, %s.textContent, "
                                            "document.activeElement.id]" % button),
                         [True, True, "Leave full screen", "canvas"])
        self.wait_for("(c => c.width === %d)(document.getElementById('canvas'))" % side, "the drawing buffer")
        click()
        self.wait_for("document.fullscreenElement === null", "the window again")
        self.frames()
        self.assertEqual(self.page.evaluate("(r => [r.left, r.top, r.width, r.height])"
                                            "(document.getElementById('canvas').getBoundingClientRect())"), before)
        self.assertEqual(self.page.evaluate(button + ".textContent"), "Full screen")
        self.wait_prompt()

    def test_icon_tab_and_screen_reader_line(self):
        self.emulate(*GAME_VIEW)
        self.page.call("Network.enable")
        self.page.call("Log.enable")
        self.load(self.serve(SITE))
        self.origin = self.canvas_origin()
        self.wait_prompt()
        self.assertEqual(self.page.evaluate("document.title"), "Brevant")
        self.assertEqual(self.page.evaluate("document.getElementById('heading').textContent"), "Brevant")
        icon = self.page.evaluate("document.querySelector('link[rel=icon]').href")
        self.assertEqual(self.page.evaluate("fetch(%s).then(r => [r.status, r.headers.get('content-type')])"
                                            % json.dumps(icon)), [200, "image/png"])
        self.page.evaluate("0")
        failed = [(p["response"]["status"], p["response"]["url"]) for m, p in self.page.events
                  if m == "Network.responseReceived" and p["response"]["status"] >= 400]
        self.assertEqual(failed, [], "requests that failed")
        errors = [p["entry"]["text"] for m, p in self.page.events
                  if m == "Log.entryAdded" and p["entry"]["level"] == "error"]
        self.assertEqual(errors, [], "errors in the console")

        # Tab takes the focus off the canvas; the game still hears its keys.
        self.assertTrue(self.page.evaluate("document.activeElement === document.getElementById('canvas')"))
        self.key("Tab")
        self.assertFalse(self.page.evaluate("document.activeElement === document.getElementById('canvas')"),
                         "Tab left the focus on the canvas")
        # Tab past the last field hands the keyboard to the browser, which may pause a game
        # under way; the player comes back to the canvas before playing on.
        self.page.evaluate("document.getElementById('canvas').focus()")
        self.frames()

        # The screen-reader line: what the canvas shows, in words.
        self.assertEqual(self.spoken(), "Press Left, Right or Up to start.")
        self.key("Left")
        self.wait_for("document.getElementById('spoken').textContent.startsWith('Game over')", "game over spoken")
        self.assertEqual(self.spoken(), "Game over. Score 0. Press Space to play again.")
        self.key("Space")
        self.wait_for("document.getElementById('spoken').textContent.startsWith('Press')", "the new game spoken")
        live = self.page.evaluate("(e => [e.getAttribute('aria-live'), e.offsetWidth <= 1])"
                                  "(document.getElementById('spoken'))")
        self.assertEqual(live, ["polite", True])
        # The score as it changes during a game, told by the game through the same hook.
        for phase, score, said in (
                ("waiting", 0, "Press Left, Right or Up to start."),
                ("moving", 0, "Press Left, Right or Up to start."),
                ("moving", 100, "Score 100"),
                ("paused", 100, "Paused. Press P to continue."),
                ("moving", 100, "Score 100"),
                ("over", 100, "Game over. Score 100. Press Space to play again.")):
            self.page.evaluate("Module.onGameState(%s, %d)" % (json.dumps(phase), score))
            self.assertEqual(self.spoken(), said)

    def files_of(self, directory):
        names = []
        for root, _, files in os.walk(directory):
            names += [os.path.relpath(os.path.join(root, f), directory) for f in files]
        return sorted(names)

    def wait_kept(self, cache, count):
        self.wait_for("caches.keys().then(names => names.length === 1 && names[0] === %s ? caches.open(names[0]) : "
                      "null).then(c => c ? c.keys() : []).then(k => k.length === %d)" % (json.dumps(cache), count),
                      "the files in the cache " + cache, wait.LOAD_TIMEOUT)

    def test_plays_offline_after_one_visit_and_takes_a_new_build(self):
        served = self.folder()
        shutil.copytree(SITE, served, dirs_exist_ok=True)
        url = self.serve(served)
        cache, files = site_files.kept_files(SITE)
        self.emulate(*GAME_VIEW)
        self.load(url)
        self.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", "the service worker", wait.LOAD_TIMEOUT)
        self.wait_kept(cache, len(files))
        # The browser would install it to a home screen.
        self.page.call("Page.enable")
        self.assertEqual(self.page.call("Page.getAppManifest")["errors"], [], "errors in the web app manifest")
        self.assertEqual(self.page.call("Page.getInstallabilityErrors")["installabilityErrors"], [],
                         "the page cannot be installed")

        # The server loses every file and the network goes: the page still comes and plays.
        for name in os.listdir(served):
            path = os.path.join(served, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        self.page.call("Network.enable")
        self.page.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                       uploadThroughput=-1)
        self.load(url)
        self.origin = self.canvas_origin()
        self.wait_prompt()
        self.key("Up")
        self.capture_until(screen.PROMPT[2], lambda im: screen.count_colour(
            im, screen.PROMPT) < screen.ABSENT_PIXELS, "the game to start offline")

        # A new build on the server: the next visit installs it and drops the old cache; the
        # one after shows it.
        self.page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                       uploadThroughput=-1)
        shutil.copytree(SITE, served, dirs_exist_ok=True)
        with open(os.path.join(served, "page.js"), "a") as f:
            f.write('window.brevantBuild = "new";\n')
        site_files.finish(served, os.path.join(self.folder(), "site.zip"))
        new_cache, _ = site_files.kept_files(served)
        self.assertNotEqual(new_cache, cache)
        self.load(url)
        self.wait_kept(new_cache, len(files))
        self.load(url)
        self.assertEqual(self.page.evaluate("window.brevantBuild"), "new", "the new build is not shown")

    def test_the_zip_plays_from_a_fresh_folder(self):
        with zipfile.ZipFile(ZIP) as archive:
            names = archive.namelist()
            self.assertIn("index.html", names, "no index.html at the zip's root")
            self.assertEqual(sorted(names), self.files_of(SITE), "the zip does not hold the site's files")
            folder = self.folder()
            archive.extractall(folder)
        self.emulate(*GAME_VIEW)
        self.load(self.serve(folder))
        self.origin = self.canvas_origin()
        self.assert_fresh_board(self.wait_prompt())
        self.key("Up")
        self.capture_until(screen.PROMPT[2], lambda im: screen.count_colour(
            im, screen.PROMPT) < screen.ABSENT_PIXELS, "the game to start")


if __name__ == "__main__":
    unittest.main()
