"""Whether a player can play the page, in the browser engine named on the command line
(chromium, firefox or webkit; see engines.py): it loads and shows the start screen; the
arrow keys and W A S D start and turn the snake, P pauses and resumes, Space starts a new
game; touch swipes and taps play; a phone's and a desktop's view fit, turned too, with the
drawing buffer at the device's pixel ratio; no WebGL 2 and a missing file are said in
words; a lost context given back shows the board again; after one visit the game plays
with the server gone; and, where the engine lets the console be read, nothing but frame
rates is written there. The game's state is read from the page itself (the callback by which
the game tells the page), never from the console, which WebKit keeps closed; pictures are
read from page screenshots. Software WebGL is slow in some engines: every wait is for an
event, and two keys meant as two turns are sent frames apart."""

import os
import shutil
import statistics
import sys
import tempfile
import time
import unittest

import engines
import page
import pictures
import png
import screen
import site_files
import static_site
import wait

SITE = page.SITE
ENGINE = None  # the engine's class, set from the command line

# A viewport in which the canvas is 800 by 600 CSS pixels, so that the desktop play test's
# pixel checks apply unchanged at a pixel ratio of 1.
GAME_VIEW = page.FULL_VIEW
CANVAS = page.CANVAS

# Keeps every state the game tells the page, after what the page itself does with it.
STATE_HOOK = """(m => {
  const told = m.onGameState;
  window.brevantStates = [];
  m.onGameState = function (phase, score) {
    window.brevantStates.push({waiting: phase === "waiting", over: phase === "over", paused: phase === "paused",
                               score: score});
    return told.apply(this, arguments);
  };
  return true;
})(Module)"""
LAST_STATE = "window.brevantStates[window.brevantStates.length - 1] || null"
STATUS = ("(e => e && e.dataset.state ? [e.dataset.state, e.innerText] : null)"
          "(document.getElementById('status'))")
# Two animation frames: the game has run a frame in between.
FRAMES = "new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"

# Keys pressed in one game, frames apart, and where its snake ends from where it started:
# the sign of the head's move across and down. Left alone is the paused game's key.
KEY_GAMES = (
    (("Up", "Right"), (1, -1)),
    (("Right", "Down"), (1, 1)),
    (("W", "A"), (-1, -1)),
    (("D", "S"), (1, 1)),
)
# A head moved less than this many pixels has not moved that way.
MOVED = 8

# Views (name, CSS width, CSS height), one after another in a frame of that size on a host
# page of the same site, as a window resized or a phone turned: Firefox's window is never
# narrower than 500 px, hence the frame; the host's view holds the largest.
FIT_VIEWS = (("phone", 390, 844), ("phone turned", 844, 390), ("desktop", 1280, 800))
FIT_RATIO = 2
HOST_VIEW = (1300, 860)
HOST_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>host</title>
<style>html, body { margin: 0; overflow: hidden; } iframe { display: block; border: 0; }</style>
<iframe id="view"></iframe>
"""
FRAME = "document.getElementById('view').contentWindow"

SWIPE = page.SWIPE
UP_RUN = pictures.UP_RUN


class CanvasShot:
    """The canvas (box, in CSS pixels) in a screenshot of the viewport, as the desktop play
    test's grabs: pixel(x, y) takes the coordinates of an 800 by 600 canvas, scaled to the
    canvas's device pixels."""
    left, top, width, height = CANVAS

    def __init__(self, data, box, ratio):
        self.image_width, _, self.channels, self.pixels = png.decode(data)
        self.x0, self.y0 = box[0] * ratio, box[1] * ratio
        self.scale = (box[2] - box[0]) * ratio / CANVAS[2]

    def pixel(self, x, y):
        i = (int(self.y0 + y * self.scale) * self.image_width + int(self.x0 + x * self.scale)) * self.channels
        return tuple(self.pixels[i:i + 3])


class PlayerChecks(unittest.TestCase):
    assert_fresh_board = screen.assert_fresh_board

    def setUp(self):
        page.assert_site_built(self)

    def start(self, ratio=1, touch=False, webgl2=True, view=GAME_VIEW):
        self.ratio = ratio
        self.engine = ENGINE(ratio=ratio, touch=touch, webgl2=webgl2)
        self.addCleanup(self.engine.stop)
        self.engine.view(*view)

    def serve(self, directory=SITE):
        site = static_site.StaticSite(directory)
        self.addCleanup(site.stop)
        return site

    def site_copy(self):
        path = tempfile.mkdtemp(prefix="brevant-engines-")
        self.addCleanup(shutil.rmtree, path, True)
        shutil.copytree(SITE, path, dirs_exist_ok=True)
        return path

    def evaluate(self, expression):
        return self.engine.evaluate(expression)

    def wait_for(self, expression, what, timeout=wait.TIMEOUT):
        """The expression's value once it is true. A page that goes while the expression
        runs in it makes the engine fail the script: that is tried again."""
        failures = []

        def value():
            try:
                return self.evaluate(expression)
            except RuntimeError as error:
                failures[:] = [error]
                return None

        return wait.until(value, "%s: %s" % (self.engine.name, what), timeout=timeout, seen=lambda last: (
            "%r\nstatus %r, game %r, last failure %s" % (
                last, self.evaluate("document.getElementById('status') && " + STATUS),
                self.evaluate("window.brevantStates && " + LAST_STATE), failures[0] if failures else None)))

    def wait_status(self, wanted, timeout=wait.LOAD_TIMEOUT):
        return self.wait_for("(s => !window.brevantLeaving && document.readyState === 'complete' && s && s[0] === %r ? "
                             "s : null)(%s)" % (wanted, STATUS),
                             "the status area to show %r" % wanted, timeout)

    def wait_state(self, condition, what):
        """The game's last told state once condition (a JavaScript expression on s) holds."""
        return self.wait_for("(s => s && (%s) ? s : null)(%s)" % (condition, LAST_STATE), what)

    def navigate(self, url):
        """Opens the address; the page shown until then is marked, so that a wait after this
        never reads the page that is going."""
        self.evaluate("window.brevantLeaving = true")
        self.engine.navigate(url)

    def load(self, url):
        """Opens the page and waits until its game runs and shows the start prompt."""
        self.navigate(url)
        self.wait_status("running")
        self.evaluate(STATE_HOOK)
        self.box = self.evaluate("(r => [r.left, r.top, r.right, r.bottom])"
                                 "(document.getElementById('canvas').getBoundingClientRect())")
        return self.shot_until(pictures.shows_prompt, "the start prompt")

    def shot(self):
        return CanvasShot(self.engine.screenshot(), self.box, self.ratio)

    def shot_until(self, predicate, what):
        return wait.until(self.shot, "%s: %s on the canvas" % (self.engine.name, what), accept=predicate,
                          seen=lambda image: "another picture")

    def press(self, *names):
        """Keys pressed and released, all sent in one command, then two frames: a key after
        them comes in another frame."""
        self.engine.keys(*names)
        self.evaluate(FRAMES)

    def game_over(self):
        self.wait_state("s.over", "the game to end")
        return self.shot_until(pictures.shows_game_over, "the game-over screen")

    def new_game(self, start_head):
        self.press("Space")
        self.wait_state("s.waiting && !s.over", "a new game")
        self.assert_fresh_board(self.shot_until(pictures.shows_prompt, "a new board"), start_head)

    def head(self, image):
        head = screen.snake_centres(image, CANVAS)[0]
        self.assertIsNotNone(head, "no snake head on the canvas")
        return head

    def assert_clean_console(self, played_long=False):
        """Nothing but frame-rate lines, where the engine lets the console be read; after
        a long play (the game writes one a second), some of them."""
        lines = self.engine.console()
        if lines is None:
            return
        self.assertEqual([line for line in lines if not line.isdigit()], [], "other console output")
        rates = [int(line) for line in lines if line.isdigit()]
        if played_long:
            self.assertTrue(rates, "no frame-rate lines in the console")
            print("frames per second in %s: median %s of %d lines" % (self.engine.name, statistics.median(rates),
                                                                       len(rates)))

    def test_keys_play_pause_and_start_again(self):
        self.start()
        start = self.load(self.serve().url)
        self.assertEqual(self.evaluate("document.title"), "Brevant")
        self.assertTrue(self.evaluate("document.activeElement === document.getElementById('canvas')"),
                        "the canvas does not hold the keyboard after loading")
        # Focused by the page, not by the player's Tab: no ring round it.
        self.assertEqual(self.evaluate("getComputedStyle(document.getElementById('canvas')).outlineStyle"), "none",
                         "a focus ring round the canvas before any Tab")
        self.assertEqual(self.evaluate("(c => [c.width, c.height, c.clientWidth, c.clientHeight])"
                                       "(document.getElementById('canvas'))"), [800, 600, 800, 600])
        start_head = self.assert_fresh_board(start)
        self.assertGreaterEqual(pictures.food_pixels(start), pictures.FOOD_PIXELS, "no food on the board")

        for keys, (across, down) in KEY_GAMES:
            with self.subTest(keys=keys):
                for name in keys:
                    self.press(name)
                x, y = self.head(self.game_over())
                moved = (x - start_head[0], y - start_head[1])
                where = "after %s the head moved by %r" % (" then ".join(keys), moved)
                self.assertGreater(moved[0] * across, MOVED, where)
                self.assertGreater(moved[1] * down, MOVED, where)
                self.new_game(start_head)

        # P straight after the first turn, sent with it, pauses the game behind its Paused
        # screen, which holds still; P again lets it run on along its row to the edge.
        self.press("Left", "P")
        self.wait_state("s.paused", "the game to pause")
        paused = self.shot_until(screen.shows_paused, "the Paused screen")
        time.sleep(pictures.STILL_WAIT)
        self.assertLess(pictures.mean_difference(paused, self.shot()), pictures.SAME_PICTURE_DIFFERENCE,
                        "the picture changed while paused")
        self.press("P")
        self.wait_state("!s.paused", "the game to resume")
        x, y = self.head(self.game_over())
        self.assertLess(x, screen.LEFT_EDGE_X, "the snake did not run on to the edge")
        self.assertLess(abs(y - start_head[1]), MOVED, "the snake left its row")
        self.new_game(start_head)
        self.assertEqual(self.wait_status("running")[0], "running")
        self.assert_clean_console(played_long=True)

    def test_touch_swipes_and_taps_play(self):
        self.start(touch=True)
        start_head = self.assert_fresh_board(self.load(self.serve().url))
        left, top, right, bottom = self.box
        x, y = (left + right) / 2, (top + bottom) / 2
        # A swipe left is the Left key; a tap once the game is over starts a new one; a tap on
        # a waiting game sends the snake up its column.
        self.engine.stroke([(x, y), (x - SWIPE / 2, y), (x - SWIPE, y)])
        self.assertLess(self.head(self.game_over())[0], screen.LEFT_EDGE_X, "the swipe did not send the snake left")
        self.engine.stroke([(x, y)])
        self.wait_state("s.waiting && !s.over", "a new game after a tap")
        self.assert_fresh_board(self.shot_until(pictures.shows_prompt, "a new board"), start_head)
        self.engine.stroke([(x, y)])
        over = self.game_over()
        self.assertLess(pictures.snake_blur(over)[1], start_head[1] - UP_RUN, "the tap did not send it up")
        self.assert_clean_console()

    def test_phone_and_desktop_views_fit_at_the_device_ratio(self):
        self.start(ratio=FIT_RATIO, view=HOST_VIEW)
        served = self.site_copy()
        with open(os.path.join(served, "host.html"), "w") as f:
            f.write(HOST_PAGE)
        site = self.serve(served)
        self.navigate(site.url + "host.html")
        self.wait_for("!window.brevantLeaving && document.readyState === 'complete' && !!document.getElementById('view')",
                      "the host page")
        _, width, height = FIT_VIEWS[0]
        self.evaluate("(f => { f.style.width = '%dpx'; f.style.height = '%dpx'; f.src = 'index.html'; return true; })"
                      "(document.getElementById('view'))" % (width, height))
        self.wait_for("(w => w.document.readyState === 'complete' && !!w.document.getElementById('status') && "
                      "w.document.getElementById('status').dataset.state === 'running')(%s)" % FRAME,
                      "the game to run in the frame", wait.LOAD_TIMEOUT)
        for name, width, height in FIT_VIEWS:
            with self.subTest(view=name):
                self.check_fit("%s, %d by %d" % (name, width, height), width, height)

    def check_fit(self, where, width, height):
        self.evaluate("(f => { f.style.width = '%dpx'; f.style.height = '%dpx'; return true; })"
                      "(document.getElementById('view'))" % (width, height))
        self.wait_for("%s.innerWidth === %d && %s.innerHeight === %d" % (FRAME, width, FRAME, height),
                      where + ": the frame's size")
        self.evaluate("%s.eval(%r)" % (FRAME, FRAMES))
        state = self.evaluate(
            "(w => [w.scrollX, w.scrollY, w.document.documentElement.scrollWidth, w.document.documentElement.scrollHeight,"
            " w.devicePixelRatio, (r => [r.left, r.top, r.right, r.bottom])(w.document.getElementById('canvas')"
            ".getBoundingClientRect())])(%s)" % FRAME)
        scroll_x, scroll_y, extent_w, extent_h, ratio, canvas = state
        self.assertEqual([scroll_x, scroll_y], [0, 0], where + ": the page scrolled")
        self.assertLessEqual(extent_w, width, where + ": the page is wider than its view")
        self.assertLessEqual(extent_h, height, where + ": the page is taller than its view")
        self.assertEqual(ratio, FIT_RATIO, where + ": not the device pixel ratio asked for")
        left, top, right, bottom = canvas
        self.assertEqual(canvas, [round(v) for v in canvas], where + ": the canvas is not on whole pixels")
        self.assertEqual((right - left) * 3, (bottom - top) * 4, where + ": the canvas is not 4:3 %r" % canvas)
        self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height,
                        where + ": the canvas %r is not inside the view" % canvas)
        self.assertGreaterEqual(right - left, page.FIT_SHARE * min(width, height * 4 / 3),
                                where + ": the canvas is small %r" % canvas)
        # The drawing buffer follows the canvas, at the device's pixels, in the next frames.
        wanted = [round((right - left) * ratio), round((bottom - top) * ratio)]
        self.wait_for("(c => c.width === %d && c.height === %d)(%s.document.getElementById('canvas'))"
                      % (wanted[0], wanted[1], FRAME), where + ": a drawing buffer of %r" % wanted)
        # And shows the start prompt there, drawn at that size.
        self.box = canvas
        self.shot_until(pictures.shows_prompt, where + ": the start prompt")

    def test_no_webgl2_is_said_in_words(self):
        self.start(webgl2=False)
        self.navigate(self.serve().url)
        text = self.wait_status("failed")[1]
        self.assertIn("Brevant needs WebGL 2", text)
        self.assertIn("Reload", text)
        self.box = self.evaluate("(r => [r.left, r.top, r.right, r.bottom])"
                                 "(document.getElementById('canvas').getBoundingClientRect())")
        # Seen, not only in the page: light text over the canvas, once the browser has drawn it.
        self.shot_until(lambda im: pictures.light_pixels(im) > pictures.STATUS_TEXT_PIXELS,
                        "the message over the canvas")

    def test_a_missing_file_is_named(self):
        self.start()
        served = self.site_copy()
        os.remove(os.path.join(served, "index.wasm"))
        self.navigate(self.serve(served).url)
        text = self.wait_status("failed")[1]
        self.assertIn("Brevant could not load index.wasm", text)
        self.assertIn("404", text)

    def test_a_lost_context_given_back_shows_the_board(self):
        self.start()
        start_head = self.assert_fresh_board(self.load(self.serve().url))
        self.press("Left")
        self.game_over()
        time.sleep(pictures.STILL_WAIT)
        before = self.shot()
        self.evaluate("window.loseContextForTest = Module.ctx.getExtension('WEBGL_lose_context'), "
                      "loseContextForTest.loseContext(), true")
        self.assertIn("The picture was lost", self.wait_status("lost", wait.TIMEOUT)[1])
        self.evaluate("loseContextForTest.restoreContext(), true")
        self.wait_status("running", wait.TIMEOUT)
        self.shot_until(lambda im: pictures.mean_difference(before, im) < pictures.SAME_PICTURE_DIFFERENCE,
                        "the same board after the context came back")
        self.new_game(start_head)
        self.assert_clean_console()

    def test_plays_offline_after_one_visit(self):
        self.start()
        served = self.site_copy()
        site = self.serve(served)
        cache, files = site_files.kept_files(served)
        self.load(site.url)
        self.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", "the service worker", wait.LOAD_TIMEOUT)
        self.wait_for("caches.open(%r).then(c => c.keys()).then(k => k.length === %d)" % (cache, len(files)),
                      "the game's files kept", wait.LOAD_TIMEOUT)
        # The server goes, as the network does: nothing answers at its address any more.
        site.stop()
        self.load(site.url)
        self.press("Up")
        self.wait_state("!s.waiting", "the game to start offline")
        self.assert_clean_console()


if __name__ == "__main__":
    ENGINE = engines.ENGINES[sys.argv.pop(1)]
    unittest.main()
