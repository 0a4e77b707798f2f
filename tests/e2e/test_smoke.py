"""The real executable opens its window, with the game's own icon on it, reports its frame
rate and ends on Escape."""

import os
import subprocess
import unittest

import harness
import png
import xvfb

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICON_FILES = [os.path.join(SOURCE_DIR, "desktop", "icons", "brevant-%d.png" % size) for size in (48, 256)]
# More than both icons take: xprop reads no more than this (far less by default), and counts
# each value as a C long of 8 bytes.
ICON_BYTES_AT_MOST = 8 * 2 * (256 * 256 + 2)


def window_icons(window):
    """The window's _NET_WM_ICON as a list of (width, height, ARGB values)."""
    run = harness.run_x_client(["xprop", "-id", window, "-len", str(ICON_BYTES_AT_MOST), "-notype", "-f", "_NET_WM_ICON", "32c", " = $0+",
                                "_NET_WM_ICON"], check=True)
    _, _, values = run.stdout.partition(" = ")
    if not values.strip():
        return []
    numbers = [int(v) for v in values.split(",")]
    icons = []
    while numbers:
        width, height = numbers[0], numbers[1]
        icons.append((width, height, numbers[2:2 + width * height]))
        numbers = numbers[2 + width * height:]
    return icons


def argb_of(path):
    with open(path, "rb") as file:
        width, height, channels, pixels = png.decode(file.read())
    assert channels == 4, path
    values = [(pixels[i + 3] << 24) | (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]
              for i in range(0, len(pixels), 4)]
    return width, height, values


def setUpModule():
    xvfb.own_display()


class Smoke(unittest.TestCase):
    def test_window_frames_and_escape(self):
        with harness.Game() as game:
            self.assertEqual(game.name(), "Brevant")
            self.assertEqual(game.geometry(), (800, 600))
            self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) >= 2),
                            "no frame-rate lines")
            status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")

    def test_the_window_has_the_games_icon(self):
        with harness.Game() as game:
            # The window shows before the game sets its icon; the first frame-rate line comes
            # only after that.
            self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) >= 1), "no frame-rate line")
            icons = window_icons(game.window)
            status, _, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        expected = [argb_of(path) for path in ICON_FILES]
        self.assertEqual([icon[:2] for icon in icons], [icon[:2] for icon in expected], "the icon's sizes")
        for got, wanted in zip(icons, expected):
            self.assertTrue(got[2] == wanted[2], "the %dx%d icon's pixels differ from its file" % wanted[:2])

    def test_no_display(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        if os.environ.get("BREVANT_GAME_PRELOAD"):
            env["LD_PRELOAD"] = os.environ["BREVANT_GAME_PRELOAD"]
        run = subprocess.run([harness.EXECUTABLE], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, "")
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertIn("display", lines[0])


if __name__ == "__main__":
    harness.main()
