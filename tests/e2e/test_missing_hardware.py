"""The real executable on machines that cannot run it: no display, a display that has gone,
a display without OpenGL, an OpenGL too old for a 3.2 core context, no OpenGL driver, an
OpenGL that lacks one of the game's entry points where GLEW finds no GLX display.
Each run must stop at once with status 1 and one line of the game's own on standard error
that names what is missing; only the window library's or the driver's own text may precede
it, and there is no crash, core dump or sanitizer report."""

import os
import subprocess
import tempfile
import time
import unittest

import harness
import xvfb

RUN_TIMEOUT = 60.0
NO_DISPLAY = "cannot start the window system"
NO_CONTEXT = "OpenGL 3.2 core-profile context"
NO_ENTRY_POINTS = "cannot load the OpenGL 3.2 entry points"
MISSING_ENTRY_POINT = os.path.join(harness.BUILD_DIR, "libmissing_entry_point.so")
# Lines that the window library (its error callback) or Mesa's loader may write first.
FOREIGN_PREFIXES = ("GLX:", "X11:", "libGL error:")
SANITIZER_MARKS = ("Sanitizer", "runtime error:", "LeakSanitizer")


def run_game(env_changes, display, live=False):
    """Runs the game to its end on the display. On a live display (one that is there but
    lacks what the game needs) a refused first connection is tried once more, as
    everywhere; where the display is absent, the refusal is what is tested."""
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    if display is None:
        env.pop("DISPLAY", None)
    else:
        env["DISPLAY"] = display
    if os.environ.get("BREVANT_GAME_PRELOAD"):
        env["LD_PRELOAD"] = os.environ["BREVANT_GAME_PRELOAD"]
    env.update(env_changes)
    for attempt in range(2):
        with tempfile.TemporaryDirectory(prefix="brevant-nohw-") as cwd:
            run = subprocess.run([harness.EXECUTABLE], env=env, cwd=cwd, capture_output=True,
                                 timeout=RUN_TIMEOUT, stdin=subprocess.DEVNULL)
            cores = [name for name in os.listdir(cwd) if name.startswith("core")]
        if not live or attempt == 1 or not harness.display_refused(run.stderr.decode("utf-8", "replace")):
            break
        time.sleep(harness.SECOND_TRY_DELAY)
    return run, cores


class MissingHardware(unittest.TestCase):
    def check_refusal(self, run, cores, expected):
        stderr = run.stderr.decode("utf-8", "replace")
        self.assertEqual(run.returncode, 1, stderr)
        self.assertEqual(cores, [])
        self.assertEqual(run.stdout, b"")
        for mark in SANITIZER_MARKS:
            self.assertNotIn(mark, stderr)
        lines = stderr.splitlines()
        self.assertTrue(lines, "nothing on standard error")
        self.assertTrue(stderr.endswith("\n"), stderr)
        ours = [line for line in lines if line.startswith("Brevant: ")]
        self.assertEqual(ours, [lines[-1]], stderr)
        self.assertIn(expected, lines[-1])
        for line in lines[:-1]:
            self.assertTrue(line.startswith(FOREIGN_PREFIXES), "unexpected line: " + line)

    def test_no_display_set(self):
        # The cure named depends on what the session offers: with a Wayland display alone,
        # the Wayland build of the window library; otherwise an X server.
        cases = [({}, "Set DISPLAY, or run under xvfb-run.", "Wayland"),
                 ({"WAYLAND_DISPLAY": "wayland-brevant-test"}, "install the Wayland build (libglfw3-wayland)",
                  "xvfb-run")]
        for env, cure, not_named in cases:
            with self.subTest(env=env):
                run, cores = run_game(env, None)
                self.check_refusal(run, cores, NO_DISPLAY)
                last = run.stderr.decode("utf-8", "replace").splitlines()[-1]
                self.assertIn(cure, last)
                self.assertNotIn(not_named, last)

    def test_display_that_has_gone(self):
        with xvfb.Xvfb() as server:
            display = server.display
        self.check_refusal(*run_game({}, display), NO_DISPLAY)

    def test_display_without_glx(self):
        with xvfb.Xvfb("-extension", "GLX") as server:
            self.check_refusal(*run_game({}, server.display, live=True), NO_CONTEXT)

    def test_opengl_too_old_for_a_core_context(self):
        # Mesa then offers at most the given version, so the 3.2 core request fails.
        cases = [
            {"MESA_GL_VERSION_OVERRIDE": "3.1"},
            {"MESA_GL_VERSION_OVERRIDE": "3.0", "MESA_GLSL_VERSION_OVERRIDE": "130"},
            {"MESA_GL_VERSION_OVERRIDE": "2.1", "LIBGL_ALWAYS_SOFTWARE": "1"},
            {"MESA_GLSL_VERSION_OVERRIDE": "130"},
        ]
        with xvfb.Xvfb() as server:
            for env in cases:
                with self.subTest(env=env):
                    self.check_refusal(*run_game(env, server.display, live=True), NO_CONTEXT)

    def test_an_entry_point_missing(self):
        # GLEW then loads what it can and reports no GLX display, as it does under Wayland.
        preload = " ".join(filter(None, [os.environ.get("BREVANT_GAME_PRELOAD"), MISSING_ENTRY_POINT]))
        with xvfb.Xvfb() as server:
            self.check_refusal(*run_game({"LD_PRELOAD": preload}, server.display, live=True), NO_ENTRY_POINTS)

    def test_no_opengl_driver(self):
        with xvfb.Xvfb() as server, tempfile.TemporaryDirectory() as empty:
            self.check_refusal(*run_game({"LIBGL_DRIVERS_PATH": empty}, server.display, live=True),
                                NO_CONTEXT)


if __name__ == "__main__":
    harness.main()
