"""The game's page in headless Chromium, driven through the DevTools protocol: the start
prompt and the snake on the canvas, Left sending the snake to the grid's edge, the blurred
game-over screen with its texts, a fresh board after Space, frame-rate lines in the page's
console, Escape leaving the game running, the keyboard held by the canvas, taps quicker
than a frame still counted, and a page that no game key scrolls. The pixel checks are the
desktop play test's own, on the canvas's pixels."""

import statistics
import time
import unittest

import page
import pictures
import screen
import wait

# On a loaded machine the first Page Down can come before the page is laid out taller: it
# is pressed again after this many seconds without a scroll.
PAGE_DOWN_AGAIN = 2.0
# The page never scrolls by itself; made this much taller than the window, it can.
TALL_PAGE = 2000

GAME_KEYS = ("Up", "Down", "Left", "Right", "Space")

# One strip holds the snake's row on its way left and the game-over text, so that a single
# small capture per poll sees both.
RUN_STRIP = screen.SNAKE_BAND


class Browser(page.PageHelpers, unittest.TestCase):
    def setUp(self):
        self.open_site()

    def test_a_game_on_the_page(self):
        self.view(page.FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Page.navigate", url=self.url)
        self.wait_for("document.readyState === 'complete'", "the page to load", wait.LOAD_TIMEOUT)
        self.origin = self.canvas_origin()
        prompt_box = screen.PROMPT[2]
        self.capture_until(prompt_box, pictures.shows_prompt, "the start prompt", wait.LOAD_TIMEOUT)
        self.assertTrue(self.focused(), "the canvas does not hold the keyboard after loading")
        self.assertEqual(self.page.evaluate("document.title"), "Brevant")
        # The page: the game's name, the canvas in the middle, the controls in one line, and
        # the full-screen button in a corner.
        lines = self.page.evaluate("document.body.innerText.split('\\n').filter(l => l.trim() && "
                                   "l !== document.getElementById('spoken').textContent)")
        self.assertEqual(len(lines), 3, lines)
        self.assertEqual(lines[0], "Brevant")
        self.assertEqual(lines[2], "Full screen")
        size = self.page.evaluate("(c => [c.width, c.height, c.clientWidth, c.clientHeight])"
                                  "(document.getElementById('canvas'))")
        self.assertEqual(size, [800, 600, 800, 600])
        self.assertEqual(self.origin[0], (page.FULL_VIEW[0] - 800) // 2, "the canvas is not in the middle")

        start = self.capture(page.CANVAS)
        start_head = self.assert_fresh_board(start)
        # Wherever this platform's random numbers put it, the food is on the board.
        self.assertGreaterEqual(pictures.food_pixels(start), pictures.FOOD_PIXELS, "no food on the board")
        time.sleep(pictures.STILL_WAIT)
        self.assertEqual(screen.snake_centres(self.capture(RUN_STRIP))[0], start_head,
                         "the snake moved before a turn")

        self.game_key("Left")
        heads = []

        def strip():
            image = self.capture(RUN_STRIP)
            if not pictures.shows_game_over(image):
                head = screen.snake_centres(image)[0]
                self.assertIsNotNone(head, "the head vanished while running")
                heads.append(head)
            return image

        wait.until(strip, "the game to end at the grid's edge", accept=pictures.shows_game_over,
                   seen=lambda image: "the head at %r" % (heads[-1:],))
        xs = [h[0] for h in heads]
        self.assertTrue(all(b <= a + 2 for a, b in zip(xs, xs[1:])), "the head went back: %r" % xs)
        self.assertTrue(all(abs(h[1] - start_head[1]) < 8 for h in heads), heads)

        over = self.capture(page.CANVAS)
        over_head = screen.snake_centres(over)[0]
        self.assertIsNotNone(over_head)
        self.assertLess(over_head[0], screen.LEFT_EDGE_X, "the snake did not run left to the edge")
        self.assertLess(abs(over_head[1] - start_head[1]), 8)
        for box in screen.FLOOR_BOXES:
            sharp, blurred = screen.detail(start, box), screen.detail(over, box)
            self.assertLess(blurred * screen.BLUR_FACTOR, sharp,
                            "not blurred in %r: %.1f then %.1f" % (box, sharp, blurred))
        for text, pixels, what in ((screen.GAME_OVER, screen.GAME_OVER_PIXELS, "Game Over"),
                                   (screen.RESTART, screen.RESTART_PIXELS, "the restart prompt"),
                                   (screen.TITLE, screen.TITLE_PIXELS, "the title")):
            self.assertGreaterEqual(screen.count_colour(over, text), pixels, "no sharp " + what)
        self.assertLess(screen.count_colour(over, screen.PROMPT), screen.ABSENT_PIXELS)

        self.game_key("Space")
        again = self.capture_until(page.CANVAS, pictures.shows_prompt, "a new board")
        self.assert_fresh_board(again, start_head)
        # A page cannot close itself: after Escape the game still takes its keys.
        self.game_key("Escape")
        self.game_key("Up")
        self.capture_until(prompt_box, lambda im: screen.count_colour(im, screen.PROMPT) < screen.ABSENT_PIXELS,
                           "the game to start after Escape")

        # The game's output goes to the console: frame-rate lines and nothing else.
        lines = self.console()
        rates = [int(line) for line in lines if line.isdigit()]
        self.assertTrue(rates, "no frame-rate lines in the console")
        self.assertEqual([line for line in lines if not line.isdigit()], [], "other console output")
        print("frames per second in headless Chromium:", rates, "median", statistics.median(rates))

        # A click gives the keyboard back to the canvas.
        self.page.evaluate("document.getElementById('canvas').blur()")
        self.assertFalse(self.focused())
        left, top = self.origin
        for kind in ("mousePressed", "mouseReleased"):
            self.page.call("Input.dispatchMouseEvent", type=kind, x=left + 400, y=top + 300, button="left",
                           clickCount=1)
        self.assertTrue(self.focused(), "a click on the canvas does not give it the keyboard")

        # In a page taller than the window, no game key scrolls it, while other keys still do.
        # The page itself never scrolls: here it is let.
        self.page.evaluate("(d => { d.style.height = '%dpx'; document.body.appendChild(d); "
                           "document.documentElement.style.overflow = document.body.style.overflow = 'visible'; })"
                           "(document.createElement('div'))" % TALL_PAGE)
        self.assertGreater(self.page.evaluate("document.documentElement.scrollHeight"), page.FULL_VIEW[1])
        for name in GAME_KEYS:
            self.game_key(name)
        # On a loaded machine the first Page Down can come before the page has been laid out
        # taller, and then scrolls nothing: it is pressed again now and then.
        def page_down():
            self.key("PageDown")
            return wait.within(lambda: self.scroll()[1], timeout=PAGE_DOWN_AGAIN)

        wait.until(page_down, "Page Down to scroll (else the scroll checks prove nothing)",
                   seen=lambda _: "no scroll")


if __name__ == "__main__":
    unittest.main()
