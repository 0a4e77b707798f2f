"""Pausing and gamepads on the game's page in headless Chromium: P pauses and resumes, a
hidden page and a browser window that loses the keyboard pause the game (the canvas losing
it within the page does not), and a scripted gamepad (navigator.getGamepads replaced before
the page loads, in the standard mapping) starts, steers and restarts the game, with the
prompts then naming its buttons."""

import time
import unittest

import screen
import test_browser
import test_browser_screens
import test_pause

STILL_SECONDS = 1.0

# One scripted pad in the standard mapping: its buttons and axes are set by the test
# through window.testPad, and read by the game once a frame.
SCRIPTED_PAD = """
window.testPad = {pressed: {}, axes: [0, 0, 0, 0], connected: true};
navigator.getGamepads = function () {
  var pad = window.testPad;
  if (!pad.connected) return [null];
  var buttons = [];
  for (var i = 0; i < 17; ++i) {
    var down = !!pad.pressed[i];
    buttons.push({pressed: down, touched: down, value: down ? 1 : 0});
  }
  return [{id: "scripted pad", index: 0, connected: true, mapping: "standard", timestamp: performance.now(),
           axes: pad.axes.slice(), buttons: buttons}];
};
"""
BUTTON_A = 0
BUTTON_START = 9
BUTTON_LEFT = 14
STICK_RIGHT = 0.8

KEY_P = ("p", "KeyP", 80)
# Fewer pixels than the words that differ take at the prompts' size.
PAD_PROMPT_DIFFERENCE = 20

PAUSED = test_pause.PAUSED
CONTINUE = test_pause.CONTINUE


class BrowserPause(test_browser.PageHelpers, unittest.TestCase):
    # The page test's own page: served, in a Chromium of its own.
    setUp = test_browser.Browser.setUp

    def load(self):
        self.view(test_browser.FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Page.enable")
        self.page.call("Page.addScriptToEvaluateOnNewDocument", source=SCRIPTED_PAD)
        self.page.call("Page.navigate", url=self.url)
        deadline = time.monotonic() + test_browser.LOAD_TIMEOUT
        while self.page.evaluate("document.readyState") != "complete" and time.monotonic() < deadline:
            time.sleep(0.05)
        self.origin = self.canvas_origin()
        start = self.capture_until(test_browser.CANVAS, self.shows_prompt, "the start prompt",
                                   test_browser.LOAD_TIMEOUT)
        self.start_head = self.assert_fresh_board(start)

    @staticmethod
    def shows_prompt(image):
        return screen.count_colour(image, screen.PROMPT) >= screen.PROMPT_PIXELS

    def press_p(self):
        key, code, number = KEY_P
        fields = {"key": key, "code": code, "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number}
        self.page.call("Input.dispatchKeyEvent", type="rawKeyDown", **fields)
        self.page.call("Input.dispatchKeyEvent", type="keyUp", **fields)

    def pad(self, button=None, stick_x=0.0):
        """Sets the scripted pad: at most one button held, and the stick's x."""
        self.page.evaluate("window.testPad.pressed = {%s}; window.testPad.axes = [%r, 0, 0, 0]" %
                           ("" if button is None else "%d: true" % button, stick_x))

    def tap(self, button):
        """Holds a pad button until the game has surely read it (two animation frames), then lets go."""
        self.pad(button)
        self.page.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")
        self.pad()

    def paused_screen(self, what):
        image = self.capture_until(test_browser.CANVAS, test_pause.shows_paused, "the Paused screen " + what)
        self.assertLess(screen.count_colour(image, screen.GAME_OVER), screen.ABSENT_PIXELS)
        self.assertGreaterEqual(screen.count_colour(image, screen.TITLE), screen.TITLE_PIXELS)
        return image

    def assert_still(self, paused, what):
        deadline = time.monotonic() + STILL_SECONDS
        while time.monotonic() < deadline:
            self.assertEqual(self.capture(test_browser.CANVAS).pixels, paused.pixels,
                             "the picture changed while paused " + what)

    def resume(self, what):
        self.press_p()
        self.capture_until(test_browser.CANVAS,
                           lambda im: screen.count_colour(im, PAUSED) < screen.ABSENT_PIXELS,
                           "the game to resume " + what)

    def runs_to_the_edge(self, towards):
        """Waits for the game to end and checks that the snake ran along its row to the left
        (towards -1) or the right (1) edge of the grid."""
        self.capture_until(screen.SNAKE_BAND,
                           lambda im: screen.count_colour(im, screen.GAME_OVER) >= screen.GAME_OVER_PIXELS,
                           "the game to end")
        head = screen.snake_centres(self.capture(test_browser.CANVAS))[0]
        self.assertIsNotNone(head)
        self.assertLess(abs(head[1] - self.start_head[1]), 8, "the snake left its row")
        edge = head[0] if towards < 0 else test_browser.CANVAS[2] - head[0]
        self.assertLess(edge, screen.LEFT_EDGE_X, "the snake did not run to the edge it was sent to")

    def new_game(self):
        self.capture_until(screen.SNAKE_BAND,
                           lambda im: screen.count_colour(im, screen.GAME_OVER) >= screen.GAME_OVER_PIXELS,
                           "the game to end")
        self.key("Space")
        self.capture_until(test_browser.CANVAS, self.shows_prompt, "a new board")

    def assert_key_line(self, words, what):
        """Waits for the key line to hold words, then checks it lies inside the window and
        clear of the canvas."""
        line = "document.getElementById('keys').innerText"
        deadline = time.monotonic() + test_browser.POLL_TIMEOUT
        while words not in self.page.evaluate(line) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn(words, self.page.evaluate(line), "the key line " + what)
        keys, canvas, window = self.page.evaluate(
            "[...['keys', 'canvas'].map(id => (r => [r.left, r.top, r.right, r.bottom])"
            "(document.getElementById(id).getBoundingClientRect())), [innerWidth, innerHeight]]")
        self.assertTrue(keys[0] >= 0 and keys[1] >= 0 and keys[2] <= window[0] and keys[3] <= window[1],
                        "the key line %r is not inside the window %s" % (keys, what))
        self.assertTrue(keys[1] >= canvas[3] or keys[3] <= canvas[1], "the key line meets the canvas " + what)

    def spoken(self):
        return self.page.evaluate("document.getElementById('spoken').textContent")

    def frames(self):
        """Two animation frames: the game has run a frame in between."""
        self.page.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")

    def test_pause_on_the_page(self):
        self.load()
        # Focus moving within the page leaves the game running to the grid's edge.
        self.key("Left")
        self.page.evaluate("document.getElementById('canvas').blur()")
        self.new_game()
        self.page.evaluate("document.getElementById('canvas').focus()")

        # The browser window losing the keyboard straight after the first turn pauses it.
        self.key("Left")
        self.page.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
        self.paused_screen("after the window lost the keyboard")
        self.resume("after the window lost the keyboard")

        # A new game, whose page is hidden (its visibility as the browser reports it when
        # another tab comes to the front) and shown again: still paused.
        self.new_game()
        self.key("Left")
        self.page.evaluate("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                           "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                           "document.dispatchEvent(new Event('visibilitychange'))")
        self.page.evaluate("delete document.hidden; delete document.visibilityState;"
                           "document.dispatchEvent(new Event('visibilitychange'))")
        paused = self.paused_screen("after the page was hidden")
        self.assert_still(paused, "after the page was shown again")
        self.resume("after the page was hidden")

        # P straight after the first turn; P again resumes.
        self.new_game()
        self.key("Left")
        self.press_p()
        paused = self.paused_screen("after P")
        self.assert_still(paused, "after P")
        self.resume("after P")
        self.assertEqual([line for line in self.console() if not line.isdigit()], [], "other console output")

    def test_a_scripted_gamepad_plays(self):
        self.load()
        # The d-pad starts the game to the left, which runs to the grid's edge.
        self.tap(BUTTON_LEFT)
        self.runs_to_the_edge(-1)

        # A restarts it; the stick starts the new game to the right; Start pauses and resumes.
        self.tap(BUTTON_A)
        again = self.capture_until(test_browser.CANVAS, self.shows_prompt, "a new board after A")
        self.assert_fresh_board(again, self.start_head)
        self.pad(stick_x=STICK_RIGHT)
        self.frames()
        self.pad()
        self.tap(BUTTON_START)
        paused = self.paused_screen("after Start")
        self.assert_still(paused, "after Start")
        self.tap(BUTTON_START)
        self.runs_to_the_edge(1)

        # A new game, whose pad is pulled out straight after its first turn: it pauses.
        self.tap(BUTTON_A)
        self.capture_until(test_browser.CANVAS, self.shows_prompt, "a new board after A")
        # The key line names the pad's buttons now, and still fits the window.
        self.assert_key_line("Start pauses", "after the pad's A")
        self.tap(BUTTON_LEFT)
        self.page.evaluate("window.testPad.connected = false")
        self.paused_screen("after the pad was pulled out")

    def test_a_gamepad_puts_the_prompts_in_its_terms(self):
        span = test_browser_screens.ink_span
        self.load()
        # The keys' restart prompt first, to measure the pad's against.
        self.key("Left")
        self.runs_to_the_edge(-1)
        keys_restart = span(self.capture(test_browser.CANVAS), screen.RESTART)
        self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                         "Game over. Score 0. Press Space to play again.")
        self.tap(BUTTON_A)
        self.capture_until(test_browser.CANVAS, self.shows_prompt, "a new board after A")
        # The key line names the pad's buttons now, and still fits the window.
        self.assert_key_line("Start pauses", "after the pad's A")
        self.tap(BUTTON_LEFT)
        self.tap(BUTTON_START)
        self.paused_screen("after Start")
        self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                         "Paused. Press Start to continue.")
        pad_resume = span(self.capture(test_browser.CANVAS), CONTINUE)
        self.tap(BUTTON_START)
        self.runs_to_the_edge(-1)
        pad_restart = span(self.capture(test_browser.CANVAS), screen.RESTART)
        self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                         "Game over. Score 0. Press A to play again.")
        # "Press A to restart" is shorter than "Press SPACE to restart"; "Press START to
        # continue" longer than "Press P to continue".
        self.key("Space")
        self.capture_until(test_browser.CANVAS, self.shows_prompt, "a new board after Space")
        self.assert_key_line("P pauses", "after Space")
        self.key("Left")
        self.press_p()
        self.paused_screen("after P")
        keys_resume = span(self.capture(test_browser.CANVAS), CONTINUE)
        print("prompt widths: keys' restart %d, resume %d; pad's restart %d, resume %d" %
              (keys_restart, keys_resume, pad_restart, pad_resume))
        self.assertLess(pad_restart, keys_restart - PAD_PROMPT_DIFFERENCE, "the pad's restart prompt")
        self.assertGreater(pad_resume, keys_resume + PAD_PROMPT_DIFFERENCE, "the pad's continue prompt")

        # Paused by P, the pad's A (which restarts only a game that is over) changes nothing
        # but the kind of input: the page is told all the same.
        self.assertEqual(self.spoken(), "Paused. Press P to continue.")
        self.tap(BUTTON_A)
        deadline = time.monotonic() + test_browser.POLL_TIMEOUT
        while self.spoken() != "Paused. Press Start to continue." and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.spoken(), "Paused. Press Start to continue.", "the page was not told of the pad")


if __name__ == "__main__":
    unittest.main()
