"""Pausing and gamepads on the game's page in headless Chromium: P pauses and resumes, a
hidden page and a browser window that loses the keyboard pause the game (the canvas losing
it within the page does not), and a scripted gamepad (navigator.getGamepads replaced before
the page loads, in the standard mapping) starts, steers and restarts the game, with the
prompts then naming its buttons."""

import json
import time
import unittest

import page
import pictures
import screen
import wait

# Not a wait for an event: how long a paused picture is watched to stay put.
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
# Holds on the scripted pad (see pad_taps), each for two animation frames, then let go and
# then a script run, all in one script of the page.
PAD_TAPS = """(holds => new Promise(done => {
  const pad = window.testPad;
  const next = i => {
    if (i === holds.length) {
      pad.pressed = {};
      pad.axes = [0, 0, 0, 0];
      %s;
      done(true);
      return;
    }
    const [button, stickX] = holds[i];
    pad.pressed = button === null ? {} : {[button]: true};
    pad.axes = [stickX, 0, 0, 0];
    requestAnimationFrame(() => requestAnimationFrame(() => next(i + 1)));
  };
  next(0);
}))(%s)"""
# Fewer pixels than the words that differ take at the prompts' size.
PAD_PROMPT_DIFFERENCE = 20

PAUSED = screen.PAUSED
CONTINUE = screen.CONTINUE


class BrowserPause(page.PageHelpers, unittest.TestCase):
    def setUp(self):
        self.open_site()

    def load(self):
        self.view(page.FULL_VIEW)
        self.page.call("Runtime.enable")
        self.page.call("Page.enable")
        self.page.call("Page.addScriptToEvaluateOnNewDocument", source=SCRIPTED_PAD)
        self.page.call("Page.navigate", url=self.url)
        self.wait_for("document.readyState === 'complete'", "the page to load", wait.LOAD_TIMEOUT)
        self.origin = self.canvas_origin()
        start = self.capture_until(page.CANVAS, pictures.shows_prompt, "the start prompt", wait.LOAD_TIMEOUT)
        self.start_head = self.assert_fresh_board(start)

    def left_then(self, script):
        """Left, and the script in the same task of the page as Left's press, so that nothing
        (no frame of the game, no step of the snake towards the edge) comes between them."""
        self.page.evaluate("window.addEventListener('keydown', () => { %s; }, {capture: true, once: true}), true"
                           % script)
        self.key("Left")

    def pad_taps(self, *holds, then="true"):
        """Holds each of holds ((a button or None, the stick's x)) on the scripted pad until
        the game has surely read it (two animation frames), one after another, then lets go
        and runs the script then: all in one script of the page, so that nothing of the
        test's comes between them."""
        self.page.evaluate(PAD_TAPS % (then, json.dumps(holds)))

    def tap(self, button):
        self.pad_taps((button, 0.0))

    def paused_screen(self, what):
        image = self.capture_until(page.CANVAS, screen.shows_paused, "the Paused screen " + what)
        self.assertLess(screen.count_colour(image, screen.GAME_OVER), screen.ABSENT_PIXELS)
        self.assertGreaterEqual(screen.count_colour(image, screen.TITLE), screen.TITLE_PIXELS)
        return image

    def assert_still(self, paused, what):
        deadline = time.monotonic() + STILL_SECONDS
        while time.monotonic() < deadline:
            self.assertEqual(self.capture(page.CANVAS).pixels, paused.pixels,
                             "the picture changed while paused " + what)

    def resume(self, what):
        self.key("P")
        self.capture_until(page.CANVAS,
                           lambda im: screen.count_colour(im, PAUSED) < screen.ABSENT_PIXELS,
                           "the game to resume " + what)

    def runs_to_the_edge(self, towards):
        """Waits for the game to end and checks that the snake ran along its row to the left
        (towards -1) or the right (1) edge of the grid."""
        self.capture_until(screen.SNAKE_BAND, pictures.shows_game_over, "the game to end")
        head = screen.snake_centres(self.capture(page.CANVAS))[0]
        self.assertIsNotNone(head)
        self.assertLess(abs(head[1] - self.start_head[1]), 8, "the snake left its row")
        edge = head[0] if towards < 0 else page.CANVAS[2] - head[0]
        self.assertLess(edge, screen.LEFT_EDGE_X, "the snake did not run to the edge it was sent to")

    def new_game(self):
        self.capture_until(screen.SNAKE_BAND, pictures.shows_game_over, "the game to end")
        self.key("Space")
        self.capture_until(page.CANVAS, pictures.shows_prompt, "a new board")

    def assert_key_line(self, words, what):
        """Waits for the key line to hold words, then checks it lies inside the window and
        clear of the canvas."""
        line = "document.getElementById('keys').innerText"
        wait.until(lambda: self.page.evaluate(line), "the key line to hold %r %s" % (words, what),
                   accept=lambda text: words in text)
        keys, canvas, window = self.page.evaluate(
            "[...['keys', 'canvas'].map(id => (r => [r.left, r.top, r.right, r.bottom])"
            "(document.getElementById(id).getBoundingClientRect())), [innerWidth, innerHeight]]")
        self.assertTrue(keys[0] >= 0 and keys[1] >= 0 and keys[2] <= window[0] and keys[3] <= window[1],
                        "the key line %r is not inside the window %s" % (keys, what))
        self.assertTrue(keys[1] >= canvas[3] or keys[3] <= canvas[1], "the key line meets the canvas " + what)

    def spoken(self):
        return self.page.evaluate("document.getElementById('spoken').textContent")

    def test_pause_on_the_page(self):
        self.load()
        # Focus moving within the page leaves the game running to the grid's edge.
        self.left_then("document.getElementById('canvas').blur()")
        self.new_game()
        self.page.evaluate("document.getElementById('canvas').focus()")

        # The browser window losing the keyboard straight after the first turn pauses it.
        self.left_then("window.dispatchEvent(new FocusEvent('blur'))")
        self.paused_screen("after the window lost the keyboard")
        self.resume("after the window lost the keyboard")

        # A new game, whose page is hidden (its visibility as the browser reports it when
        # another tab comes to the front) and shown again: still paused.
        self.new_game()
        self.left_then("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                       "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                       "document.dispatchEvent(new Event('visibilitychange'))")
        self.page.evaluate("delete document.hidden; delete document.visibilityState;"
                           "document.dispatchEvent(new Event('visibilitychange'))")
        paused = self.paused_screen("after the page was hidden")
        self.assert_still(paused, "after the page was shown again")
        self.resume("after the page was hidden")

        # P straight after the first turn, sent with it; P again resumes.
        self.new_game()
        self.keys("Left", "P")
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
        again = self.capture_until(page.CANVAS, pictures.shows_prompt, "a new board after A")
        self.assert_fresh_board(again, self.start_head)
        self.pad_taps((None, STICK_RIGHT), (BUTTON_START, 0.0))
        paused = self.paused_screen("after Start")
        self.assert_still(paused, "after Start")
        self.tap(BUTTON_START)
        self.runs_to_the_edge(1)

        # A new game, whose pad is pulled out straight after its first turn: it pauses.
        self.tap(BUTTON_A)
        self.capture_until(page.CANVAS, pictures.shows_prompt, "a new board after A")
        # The key line names the pad's buttons now, and still fits the window.
        self.assert_key_line("Start pauses", "after the pad's A")
        self.pad_taps((BUTTON_LEFT, 0.0), then="window.testPad.connected = false")
        self.paused_screen("after the pad was pulled out")

    def test_a_gamepad_puts_the_prompts_in_its_terms(self):
        span = pictures.ink_span
        self.load()
        # The keys' restart prompt first, to measure the pad's against.
        self.key("Left")
        self.runs_to_the_edge(-1)
        keys_restart = span(self.capture(page.CANVAS), screen.RESTART)
        self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                         "Game over. Score 0. Press Space to play again.")
        self.tap(BUTTON_A)
        self.capture_until(page.CANVAS, pictures.shows_prompt, "a new board after A")
        # The key line names the pad's buttons now, and still fits the window.
        self.assert_key_line("Start pauses", "after the pad's A")
        self.pad_taps((BUTTON_LEFT, 0.0), (BUTTON_START, 0.0))
        self.paused_screen("after Start")
        self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                         "Paused. Press Start to continue.")
        pad_resume = span(self.capture(page.CANVAS), CONTINUE)
        self.tap(BUTTON_START)
        self.runs_to_the_edge(-1)
        pad_restart = span(self.capture(page.CANVAS), screen.RESTART)
        self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                         "Game over. Score 0. Press A to play again.")
        # "Press A to restart" is shorter than "Press SPACE to restart"; "Press START to
        # continue" longer than "Press P to continue".
        self.key("Space")
        self.capture_until(page.CANVAS, pictures.shows_prompt, "a new board after Space")
        self.assert_key_line("P pauses", "after Space")
        self.keys("Left", "P")
        self.paused_screen("after P")
        keys_resume = span(self.capture(page.CANVAS), CONTINUE)
        print("prompt widths: keys' restart %d, resume %d; pad's restart %d, resume %d" %
              (keys_restart, keys_resume, pad_restart, pad_resume))
        self.assertLess(pad_restart, keys_restart - PAD_PROMPT_DIFFERENCE, "the pad's restart prompt")
        self.assertGreater(pad_resume, keys_resume + PAD_PROMPT_DIFFERENCE, "the pad's continue prompt")

        # Paused by P, the pad's A (which restarts only a game that is over) changes nothing
        # but the kind of input: the page is told all the same.
        self.assertEqual(self.spoken(), "Paused. Press P to continue.")
        self.tap(BUTTON_A)
        wait.until(self.spoken, "the page to be told of the pad",
                   accept=lambda said: said == "Paused. Press Start to continue.")


if __name__ == "__main__":
    unittest.main()
