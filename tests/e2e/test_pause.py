"""Pausing the real game under X: P pauses a game under way (the snake stays put behind the
blurred Paused screen) and resumes it, going on along its row; another window taking the
keyboard pauses it; so does minimising it, after which the game waits for events and uses
little CPU until it is restored, still paused. The pixel checks are the play test's own."""

import ctypes
import ctypes.util
import os
import time
import unittest

import harness
import screen
import wait
import xvfb

STILL_SECONDS = 2.0
CPU_SECONDS = 3.0
# A paused, minimised game must use well under one core: a game that draws as fast as it
# can uses all of one.
IDLE_CPU_LIMIT = 0.5
# A paused game in sight draws nothing new either: it sleeps between readings of the pads.
PAUSED_IN_SIGHT_CPU_LIMIT = 0.1
# The frame-rate line of a game that waits for events: about ten frames a second.
IDLE_FRAME_RATE = 20


ICONIC_STATE = 3
NORMAL_STATE = 1
PROP_MODE_REPLACE = 0
REVERT_TO_PARENT = 2
CURRENT_TIME = 0


class X:
    """A connection of the test's own to the display, for what a window manager and a second
    program would do: open another window and give it the keyboard, and minimise and restore
    the game's window (the display has no window manager, so this sets the window's WM_STATE
    and maps it as one would)."""

    def __init__(self):
        lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XCreateSimpleWindow.restype = ctypes.c_ulong
        lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                            ctypes.c_ulong]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        for name in ("XMapWindow", "XUnmapWindow", "XDestroyWindow"):
            getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib = lib
        self.display = lib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("the test cannot open the display")
        self.wm_state = lib.XInternAtom(self.display, b"WM_STATE", 0)
        self.rival = None

    def close(self):
        if self.rival is not None:
            self.lib.XDestroyWindow(self.display, self.rival)
        self.lib.XCloseDisplay(self.display)

    def focus(self, window):
        self.lib.XSetInputFocus(self.display, int(window), REVERT_TO_PARENT, CURRENT_TIME)
        self.lib.XSync(self.display, 0)

    def cover(self, window):
        """Lays a window over the given one and takes it away again, as a dialog would."""
        root = self.lib.XDefaultRootWindow(self.display)
        cover = self.lib.XCreateSimpleWindow(self.display, root, 0, 0, 800, 600, 0, 0, 0)
        self.lib.XMapWindow(self.display, cover)
        self.lib.XSync(self.display, 0)
        self.lib.XDestroyWindow(self.display, cover)
        self.lib.XSync(self.display, 0)

    def focus_another_window(self):
        if self.rival is None:
            root = self.lib.XDefaultRootWindow(self.display)
            self.rival = self.lib.XCreateSimpleWindow(self.display, root, 850, 650, 100, 100, 0, 0, 0)
            self.lib.XMapWindow(self.display, self.rival)
            self.lib.XSync(self.display, 0)
        self.focus(self.rival)

    def _set_state(self, window, state):
        data = (ctypes.c_long * 2)(state, 0)
        self.lib.XChangeProperty(self.display, int(window), self.wm_state, self.wm_state, 32, PROP_MODE_REPLACE,
                                 data, 2)

    def minimise(self, window):
        self._set_state(window, ICONIC_STATE)
        self.lib.XUnmapWindow(self.display, int(window))
        self.lib.XSync(self.display, 0)

    def restore(self, window):
        # Mapped at once, so that the window can take the keyboard back straight after.
        self.lib.XMapWindow(self.display, int(window))
        self._set_state(window, NORMAL_STATE)
        self.lib.XSync(self.display, 0)


def cpu_seconds(pid):
    """User and system time of a process so far, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Pause(unittest.TestCase):
    def setUp(self):
        xvfb.own_test_display(self)
        self.x = X()
        self.addCleanup(self.x.close)

    def paused_screen(self, game, what):
        """Waits for the Paused screen and checks its texts; returns it."""
        image = screen.grab_until(game, screen.shows_paused, "the Paused screen " + what)
        self.assertLess(screen.count_colour(image, screen.GAME_OVER), screen.ABSENT_PIXELS,
                        "Game Over red on the Paused screen " + what)
        self.assertLess(screen.count_colour(image, screen.PROMPT), screen.ABSENT_PIXELS,
                        "the start prompt on the Paused screen " + what)
        self.assertGreaterEqual(screen.count_colour(image, screen.TITLE), screen.TITLE_PIXELS,
                                "no sharp title " + what)
        return image

    def assert_still(self, game, paused, seconds, what):
        """The picture does not change for that long: the snake stays put. (Not a wait for an
        event: every grab of that time is checked.)"""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertEqual(game.grab().pixels, paused.pixels, "the picture changed while paused " + what)

    def resume(self, game):
        """P, then the first picture of the game running again, on the snake's row. Returns
        the head."""
        game.key("p")
        image = screen.grab_until(game, lambda im: screen.count_colour(im, screen.PAUSED) < screen.ABSENT_PIXELS,
                                     "the game to resume")
        self.assertLess(screen.count_colour(image, screen.GAME_OVER), screen.ABSENT_PIXELS,
                        "the game ended while paused")
        head = screen.snake_centres(image)[0]
        self.assertIsNotNone(head, "no head on the resumed game")
        self.assertLess(abs(head[1] - self.start_head[1]), 8, "the snake left its row")
        return head

    def new_game(self, game):
        """Lets the running game end at the grid's edge and starts a new one."""
        screen.grab_until(
            game, lambda im: screen.count_colour(im, screen.GAME_OVER) >= screen.GAME_OVER_PIXELS,
            "the game to end")
        game.key("space")
        screen.grab_until(game, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
                             "a new board")

    def start_and_pause(self, game):
        """P straight after the first turn: the game pauses, on its first step at the latest.
        Returns the start screen and the Paused one."""
        start = screen.grab_until(
            game, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
            "the start prompt")
        self.start_head = screen.snake_centres(start)[0]
        game.key("Left", "p")
        return start, self.paused_screen(game, "after P")

    def cpu_share(self, game, what):
        """The share of one core the game uses over CPU_SECONDS."""
        used = cpu_seconds(game.process.pid)
        began = time.monotonic()
        time.sleep(CPU_SECONDS)
        share = (cpu_seconds(game.process.pid) - used) / (time.monotonic() - began)
        print("CPU of a paused game %s: %.1f%% of one core" % (what, 100 * share))
        return share

    def assert_clean_stop(self, game):
        status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")

    def test_pause_by_key_focus_and_minimising(self):
        with harness.Game() as game:
            start, paused = self.start_and_pause(game)
            for box in screen.FLOOR_BOXES:
                sharp, blurred = screen.detail(start, box), screen.detail(paused, box)
                self.assertLess(blurred * screen.BLUR_FACTOR, sharp,
                                "not blurred in %r: %.1f then %.1f" % (box, sharp, blurred))
            # It stays put, however long the pause; an arrow does nothing meanwhile.
            game.key("Up")
            self.assert_still(game, paused, STILL_SECONDS, "after P")
            # It goes on along its row to the left, never back, to the grid's edge.
            head = self.resume(game)
            self.assertLessEqual(head[0], self.start_head[0] + 2, "the resumed snake went back")
            over = screen.grab_until(
                game, lambda im: screen.count_colour(im, screen.GAME_OVER) >= screen.GAME_OVER_PIXELS,
                "the resumed game to end")
            over_head = screen.snake_centres(over)[0]
            self.assertIsNotNone(over_head)
            self.assertLess(over_head[0], screen.LEFT_EDGE_X, "the resumed snake did not go on to the left edge")
            self.assertLess(abs(over_head[1] - self.start_head[1]), 8, "the resumed snake left its row")

            # Another window takes the keyboard straight after the first turn (which is taken
            # all the same); having the keyboard back does not resume the game.
            self.new_game(game)
            game.key("Left")
            self.x.focus_another_window()
            paused = self.paused_screen(game, "after another window took the keyboard")
            self.x.focus(game.window)
            self.assert_still(game, paused, STILL_SECONDS / 4, "with the keyboard back")
            self.resume(game)

            # Minimised: the game pauses and waits for events, drawing nothing.
            self.new_game(game)
            game.key("Left")
            lines_before = len(game.stdout().splitlines())
            self.x.minimise(game.window)
            self.assertTrue(game.wait_for_output(
                lambda out: any(int(line) <= IDLE_FRAME_RATE for line in out.splitlines()[lines_before + 1:]),
                wait.TIMEOUT), "the minimised game did not slow down: " + game.stdout())
            self.assertLess(self.cpu_share(game, "minimised"), IDLE_CPU_LIMIT)
            self.x.restore(game.window)
            self.x.focus(game.window)
            paused = self.paused_screen(game, "after being minimised")
            self.assert_still(game, paused, STILL_SECONDS / 4, "after being restored")
            self.resume(game)
            self.assert_clean_stop(game)

    def test_a_paused_game_in_sight_sleeps(self):
        with harness.Game() as game:
            _, paused = self.start_and_pause(game)
            self.assertLess(self.cpu_share(game, "in sight"), PAUSED_IN_SIGHT_CPU_LIMIT)
            # Uncovered, the window shows the paused screen again without being asked twice.
            self.x.cover(game.window)
            self.paused_screen(game, "after being uncovered")
            self.assert_still(game, paused, STILL_SECONDS / 4, "after being uncovered")
            self.resume(game)
            self.assert_clean_stop(game)


if __name__ == "__main__":
    harness.main()
