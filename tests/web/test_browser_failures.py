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
import page
import pictures
import screen
import site_files
import static_site
import wait

SITE = page.SITE

PROGRESS = re.compile(r"(\d+) of (\d+) kB")


class PageFailures(page.PageHelpers, unittest.TestCase):

    def setUp(self):
        self.assert_site_built()

    def open_page(self, site=SITE, flags=(), throttle=False):
        served = static_site.StaticSite(site)
        self.addCleanup(served.stop)
        self.browser = cdp.Chromium(flags)
        self.addCleanup(self.browser.stop)
        self.page = self.browser.page
        self.view(page.FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Log.enable")
        if throttle:
            self.page.call("Network.enable")
            self.page.call("Network.emulateNetworkConditions", **page.THROTTLE)
        self.page.call("Page.navigate", url=served.url)

    def wait_for_start_prompt(self, timeout=wait.LOAD_TIMEOUT):
        # The page places the canvas once it has loaded; its place is read after that.
        self.wait_for_state("running", timeout)
        self.origin = self.canvas_origin()
        self.capture_until(screen.PROMPT[2], pictures.shows_prompt, "the start prompt", timeout)

    def test_lost_context_given_back_shows_the_same_board(self):
        self.open_page()
        self.wait_for_start_prompt()
        attributes = self.page.evaluate("Module.ctx.getContextAttributes()")
        for name in ("alpha", "depth", "stencil", "antialias"):
            self.assertIs(attributes[name], False, "the canvas's context has %s: %r" % (name, attributes))

        # A finished game holds still and shows the most state: the snake at the edge, the
        # score, the blur and the game-over texts.
        self.key("Left")
        over = self.capture_until(page.CANVAS, pictures.shows_game_over, "the game over at the grid's edge")
        time.sleep(pictures.STILL_WAIT)
        before = self.capture(page.CANVAS)
        self.assertLess(pictures.mean_difference(over, before), pictures.SAME_PICTURE_DIFFERENCE,
                        "the game-over screen did not hold still")

        self.page.evaluate("window.loseContextForTest = Module.ctx.getExtension('WEBGL_lose_context'),"
                           " loseContextForTest.loseContext(), true")
        state, hidden, text = self.wait_for_state("lost")
        self.assertIn("The picture was lost", text)
        self.assertTrue(self.page.evaluate("Module.ctx.isContextLost()"))
        # A few frames' time with no context: the game must not draw, compile or complain.
        time.sleep(pictures.STILL_WAIT)
        self.page.evaluate("loseContextForTest.restoreContext(), true")
        self.wait_for_state("running", wait.TIMEOUT)
        after = self.capture_until(page.CANVAS,
                                   lambda im: pictures.mean_difference(before, im) < pictures.SAME_PICTURE_DIFFERENCE,
                                   "the same game-over board after the context came back")
        self.assertLess(screen.snake_centres(after)[0][0], screen.LEFT_EDGE_X)

        # The rebuilt game plays on: Space builds a new board in the new context.
        self.key("Space")
        self.assert_fresh_board(self.capture_until(page.CANVAS, pictures.shows_prompt,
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

        def loading():
            status = self.status()
            if status and status[0] == "loading":
                match = PROGRESS.search(status[2])
                if match:
                    seen.append((int(match.group(1)), int(match.group(2))))
            return status

        wait.until(loading, "the files to arrive", accept=lambda status: status and status[0] != "loading",
                   timeout=page.THROTTLED_LOAD_TIMEOUT, seen=lambda status: "%r, progress %r" % (status, seen))
        self.assertEqual(self.status()[0], "running", "the game did not start: %r" % (self.status(),))
        partial = [(done, total) for done, total in seen if 0 < done < total]
        self.assertTrue(partial, "no progress shown while the files arrived: %r" % seen)
        self.assertEqual(sorted(seen), seen, "the progress went back")
        self.wait_for_start_prompt()
        self.assertEqual(self.page_problems(), [])


if __name__ == "__main__":
    unittest.main()
