"""The game's page as the browser tests see it: the built site they serve, the views they
set, the keys they press, the size of a swipe; and PageHelpers, what a test does with the
page in headless Chromium (serve it, size the view, read the canvas's pixels, press keys,
read the status area and the console, wait for what the page shows)."""

import base64
import os

import cdp
import pictures
import png
import screen
import static_site
import wait

SITE = os.environ.get("BREVANT_WEB_SITE", os.path.join(os.getcwd(), "build", "web", "site"))

# A viewport in which the page's heading and key line leave the canvas exactly 800 by 600
# CSS pixels, so that the desktop play test's pixel checks apply unchanged.
FULL_VIEW = (1200, 688)
CANVAS = (0, 0, 800, 600)
# The canvas is at least this share of the largest 4:3 box the window holds: the heading
# and the key line may take a little room from it, not much.
FIT_SHARE = 0.85
# A swipe's length in CSS pixels, well past the page's minimum.
SWIPE = 60

# 400 kbit/s and 400 ms each way, in the DevTools protocol's bytes per second; at that rate
# the files alone take several seconds, and a loaded machine adds to the page's own load.
THROTTLE = {"offline": False, "latency": 400, "downloadThroughput": 50000, "uploadThroughput": 50000}
THROTTLED_LOAD_TIMEOUT = wait.LOAD_TIMEOUT + 60.0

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
    "P": ("p", "KeyP", 80, ""),
    "Tab": ("Tab", "Tab", 9, ""),
}


def assert_site_built(self):
    """Taken into a test class as a method, so self is the test."""
    self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")),
                    "no page in %s; bash scripts/web.sh --build-only builds it" % SITE)


def console_lines(events):
    """The page's console lines among a DevTools connection's events, in order; exceptions as
    lines starting "exception"."""
    lines = []
    for method, params in events:
        if method == "Runtime.consoleAPICalled":
            lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
        elif method == "Runtime.exceptionThrown":
            lines.append("exception " + params["exceptionDetails"].get("text", ""))
    return lines


class Shot:
    """A captured part of the canvas; pixel(x, y) takes canvas coordinates, y down."""

    def __init__(self, data, left, top):
        self.width, self.height, self.channels, self.pixels = png.decode(data)
        self.left, self.top = left, top

    def pixel(self, x, y):
        i = ((y - self.top) * self.width + (x - self.left)) * self.channels
        return tuple(self.pixels[i:i + 3])


class PageHelpers:
    """What the browser tests do with their page in Chromium. Mixed into each browser test
    class beside TestCase; the class sets self.page (open_site and open_browser do), and
    self.origin before it captures."""
    assert_fresh_board = screen.assert_fresh_board
    assert_site_built = assert_site_built

    def open_site(self):
        """The built site served and a Chromium of its own, both stopped at the test's end:
        self.url, self.browser and self.page."""
        self.assert_site_built()
        site = static_site.StaticSite(SITE)
        self.addCleanup(site.stop)
        self.url = site.url
        self.browser = cdp.Chromium()
        self.addCleanup(self.browser.stop)
        self.page = self.browser.page

    def open_browser(self, folder, headers=None):
        """A Chromium of its own on the page's game view, and the folder served (as
        self.served, with headers sent with every answer); returns the server."""
        served = static_site.StaticSite(folder, headers)
        self.addCleanup(served.stop)
        self.served = served
        self.browser = cdp.Chromium()
        self.addCleanup(self.browser.stop)
        self.page = self.browser.page
        self.emulate(*FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Log.enable")
        self.page.call("Network.enable")
        return served

    def view(self, size):
        width, height = size
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                       mobile=False)

    def emulate(self, width, height, scale=1, touch=False):
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                       mobile=touch)
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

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

    def capture_until(self, box, predicate, what, timeout=wait.TIMEOUT):
        return wait.until(lambda: self.capture(box), what, accept=predicate, timeout=timeout,
                          seen=lambda image: "another picture\n" + self.page_state())

    def wait_for(self, expression, what, timeout=wait.TIMEOUT):
        """The expression's value in the page once it is true."""
        return wait.until(lambda: self.page.evaluate(expression), what, timeout=timeout,
                          seen=lambda value: "%r\n%s" % (value, self.page_state()))

    def page_state(self):
        """What a failed wait saw: the game's screen as the page tells it, whether the page was
        in sight and had the keyboard, and the console lines."""
        state = self.page.evaluate("[(document.getElementById('spoken') || {}).textContent, "
                                   "document.visibilityState, document.hasFocus()]")
        return "page: %r, %s, focus %s\n" % tuple(state) + "\n".join(self.console())

    def keys(self, *names):
        """Taps the keys in order, all sent at once: nothing of the test's comes between
        them, and most often no frame of the game either."""
        self.page.tap_keys([KEYS[name] for name in names])

    def key(self, name):
        """Taps a key: down and up at once, most often between two of the game's frames,
        which the game must still count as a press."""
        self.keys(name)

    def scroll(self):
        return self.page.evaluate("[window.scrollX, window.scrollY]")

    def game_key(self, name):
        """Presses a game key and checks that the page did not scroll."""
        self.key(name)
        # Two animation frames: a scroll the key caused has been drawn by then.
        self.frames()
        self.assertEqual(self.scroll(), [0, 0], "%s scrolled the page" % name)

    def focused(self):
        return self.page.evaluate("document.activeElement === document.getElementById('canvas')")

    def console(self):
        return console_lines(self.page.events)

    def load(self, url):
        """Opens the page and waits for the game's first frame, after which the game has
        told the page its state."""
        self.page.call("Runtime.enable")
        self.page.call("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete' && document.getElementById('spoken').textContent !== ''",
                      "the game's first frame", wait.LOAD_TIMEOUT)

    def frames(self, n=2):
        """n animation frames: the game has run a frame between any two."""
        self.page.evaluate("new Promise(done => { let n = %d; const next = () => --n < 0 ? done() : "
                           "requestAnimationFrame(next); next(); })" % n)

    def wait_prompt(self):
        return self.capture_until(CANVAS, pictures.shows_prompt, "the start prompt", wait.LOAD_TIMEOUT)

    def status(self):
        """The status area's state, whether it is hidden, and its text; None before the page
        has made it."""
        return self.page.evaluate("(e => e && e.dataset.state ? [e.dataset.state, e.hidden, e.innerText] : null)"
                                  "(document.getElementById('status'))")

    def wait_for_state(self, wanted, timeout=wait.LOAD_TIMEOUT):
        return wait.until(self.status, "the status area to show %r" % wanted, accept=lambda s: s and s[0] == wanted,
                          timeout=timeout, seen=lambda s: "%r\n%s" % (s, "\n".join(self.console())))

    def page_problems(self):
        """Console lines that are not frame rates, exceptions, and the browser's own warnings
        and errors other than a missing favicon (the test enables the Log domain)."""
        problems = [line for line in self.console() if not line.isdigit()]
        for method, params in self.page.events:
            if method == "Log.entryAdded" and params["entry"]["level"] in ("warning", "error"):
                entry = params["entry"]
                if entry.get("url", "").endswith("/favicon.ico"):
                    continue
                problems.append("%s %s: %s" % (entry["source"], entry["level"], entry["text"]))
        return problems

    def assert_message_shown(self, heading, *phrases):
        state, hidden, text = self.wait_for_state("failed")
        self.assertFalse(hidden)
        self.assertIn(heading, text)
        for phrase in phrases:
            self.assertIn(phrase, text)
        self.assertIn("Reload", text)
        # Seen, not only in the DOM: light text over the canvas's place.
        self.origin = self.canvas_origin()
        self.assertGreater(pictures.light_pixels(self.capture(CANVAS)), pictures.STATUS_TEXT_PIXELS,
                           "the message is not to be seen over the canvas")

    def wait_playing(self):
        """Waits for the game to run and show a fresh board's start prompt."""
        self.wait_for_state("running")
        self.origin = self.canvas_origin()
        self.assert_fresh_board(self.wait_prompt())
