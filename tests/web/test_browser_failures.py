"""The page when things go wrong, in headless Chromium: a lost WebGL context given back
shows the same board again, with a clean console; a browser without WebGL 2, a site
missing one of the game's files and a game that cannot run get a message in words over
the canvas; a slow connection
shows the files' progress before the first frame; and the canvas's context carries no
alpha, depth or stencil. Each test has its own Chromium, site server and folders."""

import os
import re
import shutil
import tempfile
import time
import unittest

import cdp
import screen
import site_files
import static_site
import test_browser

SITE = test_browser.SITE
LOAD_TIMEOUT = 60.0
# At the throttled rate the files alone take several seconds.
THROTTLED_LOAD_TIMEOUT = 180.0
POLL_TIMEOUT = 30.0
POLL_INTERVAL = 0.1

# 400 kbit/s and 400 ms each way, in the DevTools protocol's bytes per second.
THROTTLE = {"offline": False, "latency": 400, "downloadThroughput": 50000, "uploadThroughput": 50000}

# The same picture drawn twice: software rendering gives the same pixels; the bound on the
# mean difference per channel leaves room for a capture's rounding, not for another board.
SAME_PICTURE_DIFFERENCE = 1.0
# The status area's heading and text are light grey on black: this many such pixels show it.
STATUS_TEXT_PIXELS = 500
STATUS_TEXT_LEVEL = 140

PROGRESS = re.compile(r"(\d+) of (\d+) kB")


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


class PageFailures(test_browser.PageHelpers, unittest.TestCase):

    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")),
                        "no page in %s; bash scripts/web.sh --build-only builds it" % SITE)

    def open_page(self, site=SITE, flags=(), throttle=False):
        served = static_site.StaticSite(site)
        self.addCleanup(served.stop)
        self.browser = cdp.Chromium(flags)
        self.addCleanup(self.browser.stop)
        self.page = self.browser.page
        self.view(test_browser.FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Log.enable")
        if throttle:
            self.page.call("Network.enable")
            self.page.call("Network.emulateNetworkConditions", **THROTTLE)
        self.page.call("Page.navigate", url=served.url)

    def status(self):
        """The status area's state and text, or None before the page has made it."""
        return self.page.evaluate("(e => e && e.dataset.state ? [e.dataset.state, e.hidden, e.innerText] : null)"
                                  "(document.getElementById('status'))")

    def wait_for_state(self, wanted, timeout=LOAD_TIMEOUT):
        deadline = time.monotonic() + timeout
        seen = None
        while time.monotonic() < deadline:
            seen = self.status()
            if seen and seen[0] == wanted:
                return seen
            time.sleep(POLL_INTERVAL)
        raise AssertionError("the status area never showed %r; last %r\n%s" % (wanted, seen, "\n".join(self.console())))

    def wait_for_start_prompt(self, timeout=LOAD_TIMEOUT):
        # The page places the canvas once it has loaded; its place is read after that.
        self.wait_for_state("running", timeout)
        self.origin = self.canvas_origin()
        self.capture_until(screen.PROMPT[2],
                           lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
                           "the start prompt", timeout)

    def page_problems(self):
        """Console lines that are not frame rates, exceptions, and the browser's own warnings
        and errors other than a missing favicon."""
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
        self.assertGreater(light_pixels(self.capture(test_browser.CANVAS)), STATUS_TEXT_PIXELS,
                           "the message is not to be seen over the canvas")

    def test_lost_context_given_back_shows_the_same_board(self):
        self.open_page()
        self.wait_for_start_prompt()
        attributes = self.page.evaluate("Module.ctx.getContextAttributes()")
        for name in ("alpha", "depth", "stencil", "antialias"):
            self.assertIs(attributes[name], False, "the canvas's context has %s: %r" % (name, attributes))

        # A finished game holds still and shows the most state: the snake at the edge, the
        # score, the blur and the game-over texts.
        self.key("Left")
        over = self.capture_until(
            test_browser.CANVAS, lambda im: screen.count_colour(im, screen.GAME_OVER) >= screen.GAME_OVER_PIXELS,
            "the game over at the grid's edge")
        time.sleep(test_browser.STILL_WAIT)
        before = self.capture(test_browser.CANVAS)
        self.assertLess(mean_difference(over, before), SAME_PICTURE_DIFFERENCE, "the game-over screen did not hold still")

        self.page.evaluate("window.loseContextForTest = Module.ctx.getExtension('WEBGL_lose_context'),"
                           " loseContextForTest.loseContext(), true")
        state, hidden, text = self.wait_for_state("lost")
        self.assertIn("The picture was lost", text)
        self.assertTrue(self.page.evaluate("Module.ctx.isContextLost()"))
        # A few frames' time with no context: the game must not draw, compile or complain.
        time.sleep(test_browser.STILL_WAIT)
        self.page.evaluate("loseContextForTest.restoreContext(), true")
        self.wait_for_state("running", POLL_TIMEOUT)
        after = self.capture_until(test_browser.CANVAS,
                                   lambda im: mean_difference(before, im) < SAME_PICTURE_DIFFERENCE,
                                   "the same game-over board after the context came back")
        self.assertLess(screen.snake_centres(after)[0][0], screen.LEFT_EDGE_X)

        # The rebuilt game plays on: Space builds a new board in the new context.
        self.key("Space")
        self.assert_fresh_board(self.capture_until(
            test_browser.CANVAS, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
            "a new board after the context came back"))
        self.assertEqual(self.page_problems(), [])

    def test_no_webgl2_says_so(self):
        for flag in ("--disable-webgl2", "--disable-webgl"):
            with self.subTest(flag=flag):
                self.open_page(flags=[flag])
                self.assert_message_shown("Brevant needs WebGL 2", "hardware acceleration", "another browser")
                # Nothing of the game was fetched for a browser that cannot run it.
                self.assertFalse(self.page.evaluate("typeof Module.calledRun !== 'undefined'"))
                self.browser.stop()

    def test_broken_site_is_named(self):
        def remove(path):
            os.remove(path)

        def truncate_in_the_build(path):
            with open(path, "r+b") as f:
                f.truncate(os.path.getsize(path) // 2)
            # The build's own digests: the page takes the file as the build's.
            site_files.finish(os.path.dirname(path), path + ".zip")

        # file, what is done to it, what the page must say
        cases = (("index.data", remove, ("Brevant could not load index.data", "404")),
                 ("index.wasm", remove, ("Brevant could not load index.wasm", "404")),
                 # Arrives as the build made it but cannot be compiled: the game aborts.
                 ("index.wasm", truncate_in_the_build, ("Brevant stopped", "cannot go on")))
        for name, damage, phrases in cases:
            with self.subTest(file=name, damage=damage.__name__):
                copy = tempfile.mkdtemp(prefix="brevant-site-")
                self.addCleanup(shutil.rmtree, copy, True)
                shutil.copytree(SITE, copy, dirs_exist_ok=True)
                damage(os.path.join(copy, name))
                self.open_page(site=copy)
                self.assert_message_shown(*phrases)
                self.browser.stop()

    def test_slow_connection_shows_progress_before_the_first_frame(self):
        self.open_page(throttle=True)
        seen = []
        deadline = time.monotonic() + THROTTLED_LOAD_TIMEOUT
        while time.monotonic() < deadline:
            status = self.status()
            if status and status[0] != "loading":
                break
            if status:
                match = PROGRESS.search(status[2])
                if match:
                    seen.append((int(match.group(1)), int(match.group(2))))
            time.sleep(POLL_INTERVAL)
        self.assertEqual(self.status()[0], "running", "the game did not start: %r" % (self.status(),))
        partial = [(done, total) for done, total in seen if 0 < done < total]
        self.assertTrue(partial, "no progress shown while the files arrived: %r" % seen)
        self.assertEqual(sorted(seen), seen, "the progress went back")
        self.wait_for_start_prompt()
        self.assertEqual(self.page_problems(), [])


if __name__ == "__main__":
    unittest.main()
