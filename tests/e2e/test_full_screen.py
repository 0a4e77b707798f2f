"""Full screen on the desktop: F11 puts the window over the whole of a wide screen with the
4:3 picture as large as fits, centred between black bars, its text drawn at the screen's
resolution; F11 again gives the 800 by 600 window back with the picture as before. A paused
game shows its paused screen at each size. Escape in full screen gives the window back with
the game as it was, a paused one still paused; in the window it quits."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
import screen
import wait
import xvfb

SCREEN = (1280, 720)
WINDOW = (800, 600)
# The 4:3 picture on that screen: 960 by 720, 160 pixels in from either side.
SCALE = 720 / 600
LEFT = 160
# A text drawn at the screen's resolution covers about SCALE squared as many pixels in full
# ink as in the window; one stretched from the window's size would lose its edges' ink.
INK_GAIN = 1.3
PAUSED = screen.PAUSED
PAUSED_PIXELS = screen.PAUSED_PIXELS


def on_screen(text):
    """A text's colour and box (see screen) moved onto the full-screen picture."""
    colour, tolerance, (x0, y0, x1, y1) = text
    return colour, tolerance, (LEFT + int(x0 * SCALE), int(y0 * SCALE), LEFT + int(x1 * SCALE), int(y1 * SCALE))


def bars_black(image):
    for y in range(0, image.height, 4):
        for x in list(range(0, LEFT, 4)) + list(range(image.width - LEFT, image.width, 4)):
            if image.pixel(x, y) != (0, 0, 0):
                return False
    return True


class FullScreen(unittest.TestCase):
    def setUp(self):
        xvfb.own_test_display(self, size="%dx%d" % SCREEN)

    def wait_for_size(self, game, size):
        wait.until(game.geometry, "the window at %r" % (size,), accept=lambda seen: seen == size,
                   give_up=lambda: game.process.poll() is not None)

    def test_f11_switches_full_screen_and_back(self):
        with harness.Game() as game:
            windowed = screen.grab_until(
                game, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
                "the start prompt")
            game.key("F11")
            self.wait_for_size(game, SCREEN)
            full = screen.grab_until(
                game, lambda im: (im.width, im.height) == SCREEN and bars_black(im) and
                screen.count_colour(im, on_screen(screen.PROMPT)) >= screen.PROMPT_PIXELS,
                "the start prompt letterboxed on the full screen")
            for text in (screen.PROMPT, screen.TITLE):
                before = screen.count_colour(windowed, text)
                after = screen.count_colour(full, on_screen(text))
                print("full-ink pixels of a text, window then full screen: %d, %d" % (before, after))
                self.assertGreaterEqual(after, INK_GAIN * before, "the text is not drawn at the screen's size")
            # The board fills the picture: its walls' orange reaches the picture's sides.
            self.assertNotEqual(full.pixel(LEFT + 2, SCREEN[1] - 10), (0, 0, 0), "nothing at the picture's left")
            self.assertNotEqual(full.pixel(SCREEN[0] - LEFT - 3, SCREEN[1] - 10), (0, 0, 0),
                                "nothing at the picture's right")

            game.key("Left", "p")
            screen.grab_until(
                game, lambda im: (im.width, im.height) == SCREEN and bars_black(im) and
                screen.count_colour(im, on_screen(PAUSED)) >= PAUSED_PIXELS and
                screen.count_colour(im, on_screen(screen.PROMPT)) < screen.ABSENT_PIXELS,
                "the paused screen on the full screen")
            game.key("F11")
            self.wait_for_size(game, WINDOW)
            back = screen.grab_until(
                game, lambda im: (im.width, im.height) == WINDOW and
                screen.count_colour(im, PAUSED) >= PAUSED_PIXELS and
                screen.count_colour(im, screen.TITLE) >= screen.TITLE_PIXELS,
                "the paused screen in the window again")
            self.assertNotEqual(back.pixel(2, 300), (0, 0, 0), "a bar left in the window")
            status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")

    def test_escape_in_full_screen_gives_the_window_back(self):
        with harness.Game() as game:
            screen.grab_until(game, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
                              "the start prompt")
            # A waiting game, then a paused one: each is the same in the window again.
            for keys, text, pixels, what in (((), screen.PROMPT, screen.PROMPT_PIXELS, "the start prompt"),
                                             (("Left", "p"), PAUSED, PAUSED_PIXELS, "the paused screen")):
                game.key("F11")
                self.wait_for_size(game, SCREEN)
                game.key(*keys)
                screen.grab_until(
                    game, lambda im: (im.width, im.height) == SCREEN and
                    screen.count_colour(im, on_screen(text)) >= pixels, what + " on the full screen")
                game.key("Escape")
                self.wait_for_size(game, WINDOW)
                screen.grab_until(
                    game, lambda im: (im.width, im.height) == WINDOW and screen.count_colour(im, text) >= pixels,
                    what + " in the window after Escape")
            status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")


def screen_mode():
    """The (width, height) of the mode the display's monitor shows, as xrandr reads it."""
    out = harness.run_x_client(["xrandr", "--current"], check=True).stdout
    found = re.search(r"^\s+(\d+)x(\d+)\S*\s.*\*", out, re.MULTILINE)
    return (int(found.group(1)), int(found.group(2))) if found else None


class FullScreenAmongSeveralModes(FullScreen):
    """The same on Xorg's dummy driver, whose monitor offers the window's 800 by 600 among
    its modes: full screen keeps the monitor's own mode."""

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="brevant-xorg-")
        self.addCleanup(shutil.rmtree, folder, True)
        server = xvfb.XorgDummy(folder, ["%dx%d" % SCREEN, "%dx%d" % WINDOW])
        self.addCleanup(server.stop)
        self.addCleanup(xvfb.restore_display, os.environ.get("DISPLAY"))
        os.environ["DISPLAY"] = server.display
        self.assertEqual(screen_mode(), SCREEN)

    def wait_for_size(self, game, size):
        super().wait_for_size(game, size)
        self.assertEqual(screen_mode(), SCREEN, "the monitor's mode changed")


# twm as a player might run it, told to place new windows itself (not to wait for a click)
# with the X server's built-in font.
TWM_CONFIG = """RandomPlacement
UsePPosition "on"
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
"""
# (name, whether the manager gives full screen). twm knows no full-screen protocol: there the
# window stays a window, whole.
WINDOW_MANAGERS = (("no window manager", True), ("twm", False), ("openbox", True))
# Where the window is moved first, away from the screen's corner.
MOVED_TO = (200, 100)


class FullScreenUnderWindowManagers(unittest.TestCase):
    """F11 on a window moved away from the corner, under no window manager, twm and openbox,
    read from the whole screen: the paused picture letterboxed over all of it, or where the
    manager cannot give full screen, the window as it was, its picture whole; never clipped."""

    def start_manager(self, name, folder):
        if name == "twm":
            config = os.path.join(folder, "twmrc")
            with open(config, "w") as f:
                f.write(TWM_CONFIG)
            command = ["twm", "-f", config]
        else:
            command = [name]
        manager = harness.start(command, env=dict(os.environ, HOME=folder), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(harness.stop_process, manager, wait.TIMEOUT)
        if name == "openbox":
            # The window library asks once, as the game starts, whether a manager offers full
            # screen: a game started before openbox has said so (on a loaded machine) is a game
            # under no such manager.
            self.wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in harness.run_x_client(
                ["xprop", "-root", "_NET_SUPPORTED"]).stdout and "window id" in harness.run_x_client(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout, "openbox to offer full screen")

    def wait_until(self, condition, what):
        wait.until(condition, what)

    def test_full_screen_or_a_whole_window_under_each_manager(self):
        for name, gives_full_screen in WINDOW_MANAGERS:
            with self.subTest(name), xvfb.Xvfb(size="%dx%d" % SCREEN) as server:
                self.addCleanup(xvfb.restore_display, os.environ.get("DISPLAY"))
                os.environ["DISPLAY"] = server.display
                folder = tempfile.mkdtemp(prefix="brevant-wm-")
                self.addCleanup(shutil.rmtree, folder, True)
                if name != "no window manager":
                    self.start_manager(name, folder)
                root = re.search(r"Window id: (\S+)", harness.run_x_client(["xwininfo", "-root"], check=True).stdout)[1]
                with harness.Game() as game:
                    if name != "no window manager":
                        # The manager has taken the window into a frame of its own.
                        self.wait_until(lambda: not re.search(r"Parent window id: \S+ \(the root window\)", harness.run_x_client(
                            ["xwininfo", "-children", "-id", game.window], check=True).stdout), name + "'s frame")
                    screen.grab_until(game, lambda im: screen.count_colour(im, screen.PROMPT) >= screen.PROMPT_PIXELS,
                                      "the start prompt")
                    harness.run_x_client(["xdotool", "windowmove", game.window, *map(str, MOVED_TO)], check=True)
                    self.wait_until(lambda: position(game.window) != (0, 0), "the window to move")
                    game.key("Left", "p")
                    screen.grab_until(game, lambda im: screen.count_colour(im, PAUSED) >= PAUSED_PIXELS,
                                      "the paused screen")
                    game.key("F11")
                    if gives_full_screen:
                        whole = grab_screen_until(
                            game, root, lambda im: (im.width, im.height) == SCREEN and bars_black(im) and
                            screen.count_colour(im, on_screen(PAUSED)) >= PAUSED_PIXELS and
                            im.pixel(LEFT + 2, SCREEN[1] - 10) != (0, 0, 0) and
                            im.pixel(SCREEN[0] - LEFT - 3, SCREEN[1] - 10) != (0, 0, 0),
                            "the paused picture over the whole screen under " + name)
                    else:
                        # The key after F11 is seen once F11 has been: then the window is as it was.
                        # (A window left at the screen's size in the manager's frame reaches past
                        # the screen's edge, where it cannot be read.)
                        try:
                            game.key("p")
                            screen.grab_until(game, lambda im: screen.count_colour(im, PAUSED) < screen.ABSENT_PIXELS,
                                              "the game to go on")
                            game.key("p")
                            screen.grab_until(game, lambda im: screen.count_colour(im, PAUSED) >= PAUSED_PIXELS,
                                              "the paused screen again")
                        except subprocess.CalledProcessError:
                            self.fail("under %s the window, %r at %r, lies past the screen's edge" %
                                      (name, game.geometry(), position(game.window)))
                        self.assertEqual(game.geometry(), WINDOW, "the window changed under " + name)
                        x, y = position(game.window)
                        window = game.grab()
                        whole = grab_screen_until(game, root, lambda im: all(
                            im.pixel(x + wx, y + wy) == window.pixel(wx, wy)
                            for wx in range(0, WINDOW[0], 16) for wy in range(0, WINDOW[1], 16)),
                            "the window's picture whole on the screen under " + name)
                    print("%s: the screen %dx%d after F11" % (name, whole.width, whole.height))
                    if gives_full_screen:
                        # Back to the window (Escape would only leave full screen too).
                        game.key("F11")
                        self.wait_until(lambda: game.geometry() == WINDOW, "the window again under " + name)
                    status, out, err = game.stop()
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "", "the game said something under " + name)


def position(window):
    """An X window's place on the screen, by its id."""
    out = harness.run_x_client(["xwininfo", "-id", window], check=True).stdout
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out)[1]),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)[1]))


def grab_screen_until(game, root, predicate, what):
    """The whole screen (its root window), grabbed until predicate holds."""
    path = os.path.join(game.scratch, "screen.ppm")

    def grab():
        harness.run_x_client([harness.GRABBER, root, path], check=True)
        return harness.Image(path)

    def seen(image):
        """Where the window stands and what the manager made of it, for a failure's message."""
        window = harness.run_x_client(["xwininfo", "-id", game.window]).stdout
        state = harness.run_x_client(["xprop", "-id", game.window, "_NET_WM_STATE", "_NET_FRAME_EXTENTS",
                                      "WM_NORMAL_HINTS"]).stdout
        return "another picture; the window:\n" + window + state

    return wait.until(grab, what, accept=predicate, seen=seen)


if __name__ == "__main__":
    harness.main()
