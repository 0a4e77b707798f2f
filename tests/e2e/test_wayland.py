"""The real game on Wayland with no X server: under a private headless weston and Debian's
Wayland build of GLFW it starts, reports its frame rate, draws the board where the fixed
camera puts it, and ends with its compositor leaving no process behind. A GL test program
runs there too, on the tests' own shared context. Without a compositor, the game says
that this build of GLFW needs one."""

import os
import subprocess
import unittest

import harness
import wait
import weston

EXIT_TIMEOUT = 60.0
# A GL test program is given as long here as CTest gives it as a test of its own.
GL_TESTS_TIMEOUT = harness.ctest_limit("BREVANT_GL_TEST_TIMEOUT")

# Where the fixed camera puts the top faces of a new board's pieces on the 800 by 600
# window: the snake's head at cell (15, 9) and its tail at (15, 11), the walls at (5, 4)
# and (25, 15), bare floor at (12, 7) and (20, 12).
CHECKPOINTS = (
    ("head", (412, 300)),
    ("body", (412, 346)),
    ("wall", (179, 186)),
    ("wall", (674, 444)),
    ("floor", (343, 267)),
    ("floor", (530, 378)),
)
# Each checkpoint is a small square of pixels, nearly all of which must show the piece.
RADIUS = 2
AGREEING = 20
CLEAR = (26, 26, 26)


def family(r, g, b):
    """What a pixel of the board shows, by hue alone, so the lighting does not matter:
    the head (0, 0.6, 0.62) is teal, the body (0, 0.85, 0.62) green, the walls brown and
    the floor an even grey lighter than the clear colour."""
    if g > 20 and 3 * r < g:
        if b >= g:
            return "head"
        return "body" if 5 * g > 6 * b else None
    if r > g > b and 2 * b < g:
        return "wall"
    if abs(g - b) <= 3 and r + 3 >= g and max(abs(c - k) for c, k in zip((r, g, b), CLEAR)) > 1:
        return "floor"
    return None


def misplaced(picture):
    """The checkpoints that do not show their piece, as readable text; empty when all do."""
    width, _, channels, pixels = picture
    wrong = []
    for wanted, (x, y) in CHECKPOINTS:
        seen = []
        for dy in range(-RADIUS, RADIUS + 1):
            for dx in range(-RADIUS, RADIUS + 1):
                i = ((y + dy) * width + x + dx) * channels
                seen.append(family(*pixels[i:i + 3]))
        if seen.count(wanted) < AGREEING:
            i = (y * width + x) * channels
            wrong.append(f"{wanted} at ({x}, {y}) reads {tuple(pixels[i:i + 3])}")
    return wrong


def libraries_of(pid):
    with open(f"/proc/{pid}/maps") as f:
        return {line.split()[-1] for line in f if "/" in line}


class Wayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.glfw = weston.glfw_library_directory()

    def setUp(self):
        self.compositor = weston.Weston()
        self.addCleanup(self.compositor.__exit__)
        self.env = dict(self.compositor.client_variables(), LD_LIBRARY_PATH=self.glfw)
        extra = os.environ.get("BREVANT_WAYLAND_PRELOAD")
        if extra and os.environ.get("BREVANT_GAME_PRELOAD"):
            self.env["LD_PRELOAD"] = os.environ["BREVANT_GAME_PRELOAD"] + " " + extra

    def test_game_starts_draws_the_board_and_ends_with_its_compositor(self):
        with harness.Game(env=self.env, wait_for_window=False) as game:
            self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) >= 2),
                            "no frame-rate lines: " + game.stderr() + self.compositor.log())
            self.assertTrue(any(path.startswith(weston.GLFW_CACHE) for path in libraries_of(game.process.pid)),
                            "the game did not load the Wayland build of GLFW")

            picture = wait.until(self.compositor.screenshot, "the board in its place on the compositor's output",
                                 accept=lambda seen: not misplaced(seen),
                                 seen=lambda seen: "misplaced: %r" % (misplaced(seen),))
            self.assertEqual(picture[:2], (800, 600))

            # The compositor going away is the window closing: the game ends as on Escape.
            left = self.compositor.stop()
            status, out, err = game.stop(timeout=EXIT_TIMEOUT)
        self.assertEqual(left, [], "processes of the compositor's session outlived it")
        self.assertEqual(status, 0, err)
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")

    def test_gl_tests_run_on_the_shared_context(self):
        # The scene tests draw into their own framebuffer and read it back, on the hidden
        # window of the tests' shared context.
        with harness.Game(executable=os.path.join(harness.BUILD_DIR, "scene_tests"), env=self.env,
                          wait_for_window=False) as run:
            status, out, err = run.stop(timeout=GL_TESTS_TIMEOUT)
        self.assertEqual(status, 0, out + err)
        self.assertIn("[  PASSED  ]", out)

    def test_without_a_compositor_the_game_says_what_it_needs(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(self.env)
        env["WAYLAND_DISPLAY"] = "brevant-no-such-compositor"
        run = subprocess.run([harness.EXECUTABLE], env=env, capture_output=True, text=True, timeout=EXIT_TIMEOUT,
                             stdin=subprocess.DEVNULL)
        self.assertEqual(run.returncode, 1, run.stderr)
        last = run.stderr.splitlines()[-1]
        self.assertIn("(Wayland: ", last)
        self.assertIn("needs a running Wayland compositor", last)
        self.assertNotIn("xvfb-run", last)


if __name__ == "__main__":
    harness.main()
