"""The game's page in headless Chromium, driven through the DevTools protocol: the start
prompt and the snake on the canvas, Left sending the snake to the grid's edge, the blurred
game-over screen with its texts, a fresh board after Space, frame-rate lines in the page's
console, Escape leaving the game running, the keyboard held by the canvas, taps quicker
than a frame still counted, and a page that no game key scrolls. The pixel checks are the
desktop play test's own, on the canvas's pixels."""

import base64
import os
import statistics
import time
import unittest

import cdp
import png
import screen
import static_site

SITE = os.environ.get("BREVANT_WEB_SITE", os.path.join(os.getcwd(), "build", "web", "site"))
LOAD_TIMEOUT = 60.0
POLL_TIMEOUT = 30.0
STILL_WAIT = 0.4
PAGE_DOWN_AGAIN = 2.0

# A viewport in which the page's heading and key line leave the canvas exactly 800 by 600.
FULL_VIEW = (1200, 688)
# The page never scrolls by itself; made this much taller than the window, it can.
TALL_PAGE = 2000

# name: (DOM key, DOM code, Windows key code, the text the key types). A key that types text
# is sent as a keyboard sends it, with its keypress: Space scrolls a page on its keypress.
KEYS = {
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Space": (" ", "Space", 32, " "),
    "Escape": ("Escape", "Escape", 27, ""),
    "PageDown": ("PageDown", "PageDown", 34, ""),
}
GAME_KEYS = ("Up", "Down", "Left", "Right", "Space")

CANVAS = (0, 0, 800, 600)
# One strip holds the snake's row on its way left and the game-over text, so that a single
# small capture per poll sees both.
RUN_STRIP = screen.SNAKE_BAND
# The food: strongly red, unlike the brown walls (red about twice green) and everything else.
FOOD_PIXELS = 30


def food_pixels(image):
    n = 0
    for y in range(image.top, image.top + image.height, 2):
        for x in range(image.left, image.left + image.width, 2):
            r, g, b = image.pixel(x, y)
            if r > 100 and r > 3 * g and r > 3 * b:
                n += 1
    return n


class Shot:
    """A captured part of the canvas; pixel(x, y) takes canvas coordinates, y down."""

    def __init__(self, data, left, top):
        self.width, self.height, self.channels, self.pixels = png.decode(data)
        self.left, self.top = left, top

    def pixel(self, x, y):
        i = ((y - self.top) * self.width + (x - self.left)) * self.channels
        return tuple(self.pixels[i:i + 3])


class PageHelpers:
    """What every browser test does with its page: size the view, find the canvas, read its
    pixels, tap keys, read the console. Mixed into each browser test class beside TestCase;
    the class sets self.page, and self.origin before it captures."""
    assert_fresh_board = screen.assert_fresh_board

    def view(self, size):
        width, height = size
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                       mobile=False)

    def canvas_origin(self):
        rect = self.page.evaluate("(r => [r.left, r.top])(document.getElementById('canvas').getBoundingClientRect())")
        self.assertEqual(rect, [round(v) for v in rect], "the canvas is not on whole pixels")
        return rect

    def capture(self, box):
        """The canvas's pixels in box (left, top, right, bottom), as the page shows them."""
        x0, y0, x1, y1 = box
        left, top = self.origin
        shot = self.page.call("Page.captureScreenshot", format="png",
                              clip={"x": left + x0, "y": top + y0, "width": x1 - x0, "height": y1 - y0, "scale": 1})
        return Shot(base64.b64decode(shot["data"]), x0, y0)

    def capture_until(self, box, predicate, what, timeout=POLL_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            image = self.capture(box)
            if predicate(image):
                return image
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what + "\n" + self.page_state())

    def page_state(self):
        """What a failed wait saw: the game's screen as the page tells it, whether the page was
        in sight and had the keyboard, and the console lines."""
        state = self.page.evaluate("[(document.getElementById('spoken') || {}).textContent, "
                                   "document.visibilityState, document.hasFocus()]")
        return "page: %r, %s, focus %s\n" % tuple(state) + "\n".join(self.console())

    def key(self, name):
        """Taps a key: down and up at once, most often between two of the game's frames,
        which the game must still count as a press."""
        key, code, number, text = KEYS[name]
        fields = {"key": key, "code": code, "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number}
        if text:
            self.page.call("Input.dispatchKeyEvent", type="keyDown", text=text, unmodifiedText=text, **fields)
        else:
            self.page.call("Input.dispatchKeyEvent", type="rawKeyDown", **fields)
        self.page.call("Input.dispatchKeyEvent", type="keyUp", **fields)

    def scroll(self):
        return self.page.evaluate("[window.scrollX, window.scrollY]")

    def game_key(self, name):
        """Presses a game key and checks that the page did not scroll."""
        self.key(name)
        # Two animation frames: a scroll the key caused has been drawn by then.
        self.page.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")
        self.assertEqual(self.scroll(), [0, 0], "%s scrolled the page" % name)

    def focused(self):
        return self.page.evaluate("document.activeElement === document.getElementById('canvas')")

    def console(self):
        """The page's console lines, in order; exceptions as lines starting "exception"."""
        lines = []
        for method, params in self.page.events:
            if method == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif method == "Runtime.exceptionThrown":
                lines.append("exception " + params["exceptionDetails"].get("text", ""))
        return lines



class Browser(PageHelpers, unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")),
                        "no page in %s; bash scripts/web.sh --build-only builds it" % SITE)
        site = static_site.StaticSite(SITE)
        self.addCleanup(site.stop)
        self.url = site.url
        self.browser = cdp.Chromium()
        self.addCleanup(self.browser.stop)
        self.page = self.browser.page

    def test_a_game_on_the_page(self):
        self.view(FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Page.navigate", url=self.url)
        deadline = time.monotonic() + LOAD_TIMEOUT
        while self.page.evaluate("document.readyState") != "complete" and time.monotonic() < deadline:
            time.sleep(0.05)
        self.origin = self.canvas_origin()
        prompt_box = screen.PROMPT[2]
        self.capture_until(prompt_box, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
                           "the start prompt", LOAD_TIMEOUT)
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
        self.assertEqual(self.origin[0], (FULL_VIEW[0] - 800) // 2, "the canvas is not in the middle")

        start = self.capture(CANVAS)
        start_head = self.assert_fresh_board(start)
        # Wherever this platform's random numbers put it, the food is on the board.
        self.assertGreaterEqual(food_pixels(start), FOOD_PIXELS, "no food on the board")
        time.sleep(STILL_WAIT)
        self.assertEqual(screen.snake_centres(self.capture(RUN_STRIP))[0], start_head,
                         "the snake moved before a turn")

        self.game_key("Left")
        heads = []
        deadline = time.monotonic() + POLL_TIMEOUT
        while time.monotonic() < deadline:
            strip = self.capture(RUN_STRIP)
            if screen.count_colour(strip, screen.GAME_OVER) >= screen.GAME_OVER_PIXELS:
                break
            head = screen.snake_centres(strip)[0]
            self.assertIsNotNone(head, "the head vanished while running")
            heads.append(head)
        else:
            self.fail("the game did not end at the grid's edge")
        xs = [h[0] for h in heads]
        self.assertTrue(all(b <= a + 2 for a, b in zip(xs, xs[1:])), "the head went back: %r" % xs)
        self.assertTrue(all(abs(h[1] - start_head[1]) < 8 for h in heads), heads)

        over = self.capture(CANVAS)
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
        again = self.capture_until(
            CANVAS, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS, "a new board")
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
        self.assertGreater(self.page.evaluate("document.documentElement.scrollHeight"), FULL_VIEW[1])
        for name in GAME_KEYS:
            self.game_key(name)
        # On a loaded machine the first Page Down can come before the page has been laid out
        # taller, and then scrolls nothing: it is pressed again now and then.
        deadline = time.monotonic() + POLL_TIMEOUT
        while self.scroll()[1] == 0 and time.monotonic() < deadline:
            self.key("PageDown")
            pressed = time.monotonic()
            while self.scroll()[1] == 0 and time.monotonic() < min(pressed + PAGE_DOWN_AGAIN, deadline):
                time.sleep(0.05)
        self.assertGreater(self.scroll()[1], 0, "Page Down did not scroll: the scroll checks prove nothing")


if __name__ == "__main__":
    unittest.main()
