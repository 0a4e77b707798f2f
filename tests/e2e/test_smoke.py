"""The real executable opens its window, reports its frame rate and ends on Escape."""

import os
import subprocess
import unittest

import harness
import xvfb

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
    unittest.main()
