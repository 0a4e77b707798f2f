"""Start-up and shutdown of the real executable: the frame-rate lines while keys are
pressed, a clean exit on Escape, finding the resources beside the executable from any
working directory, and starting without any resources at all."""

import os
import shutil
import tempfile
import time
import unittest

import harness
import keyboard
import xvfb

SHADER_FILES = ["default.vert", "default.frag", "2d.vert", "2d.frag", "2dBlur.vert", "2dBlur.frag",
                "textRender.vert", "textRender.frag"]
REPORT = "Shader Error:\n  "
FONT_MESSAGE = "Error: Failed to load font.png!"
BROKEN_SOURCE = "#version 150 core\nthis does not compile\n"


# A game without its files draws its frames fastest, and quits on Escape's press soonest.
QUICK_QUITS = 5


def lines(text):
    return text.splitlines()


def setUpModule():
    xvfb.own_display()


class Startup(unittest.TestCase):
    def assert_clean_exit(self, game):
        status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")
        return out

    def test_frame_rate_lines_while_keys_are_pressed(self):
        with harness.Game() as game:
            self.assertTrue(game.wait_for_output(lambda out: len(lines(out)) >= 1), "no first frame-rate line")
            seen = len(lines(game.stdout()))
            # Start, run into the edge, restart, and press keys that mean nothing.
            game.key("Up")
            time.sleep(1.5)
            game.key("space", "Left", "Down", "Right", "a", "Return")
            game.hold("Left", 0.3)
            game.key("Up", "space")
            self.assertTrue(game.wait_for_output(lambda out: len(lines(out)) >= seen + 2),
                            "the frame-rate lines stopped")
            out = self.assert_clean_exit(game)
        # Whole numbers, and nothing else; a 0 is a frame longer than the report's second,
        # as a loaded machine may draw one.
        self.assertTrue(out.endswith("\n"), repr(out))
        self.assertTrue(harness.fps_lines_only(out), out)

    def run_without_resources(self, executable, cwd):
        with harness.Game(executable=executable, cwd=cwd) as game:
            self.assertTrue(game.wait_for_output(lambda out: lines(out) and lines(out)[-1].isdigit()),
                            "no frame-rate line after the messages")
            return game.stop()

    def missing_resources(self, scratch):
        """A copied executable without its assets folder, and an empty working directory."""
        home = os.path.join(scratch, "game")
        empty = os.path.join(scratch, "empty")
        os.makedirs(home)
        os.makedirs(empty)
        executable = harness.make_resource_copy(home)
        shutil.rmtree(os.path.join(home, "assets"))
        return executable, empty

    def test_a_game_quitting_on_the_press_leaves_no_key_down(self):
        # Escape ends such a game before its release is sent; the release still reaches the
        # server, and the next game on the display is not quit by an Escape held down.
        with tempfile.TemporaryDirectory(prefix="brevant-startup-") as scratch:
            executable, empty = self.missing_resources(scratch)
            for round in range(QUICK_QUITS):
                with self.subTest(round=round):
                    status, _, err = self.run_without_resources(executable, empty)
                    self.assertEqual(status, 0, err)
                    self.assertEqual(keyboard.keys_down(), [])

    def test_a_key_left_down_is_named_and_let_go(self):
        with self.assertRaises(harness.DisplayNotAsFound) as raised:
            with harness.Game() as game:
                self.assertTrue(game.wait_for_output(lambda out: len(lines(out)) >= 1), "no frame-rate line")
                game.keys.press_only("x")
                self.assert_clean_exit(game)
        self.assertIn("x left down", str(raised.exception))
        self.assertEqual(keyboard.keys_down(), [])

    def test_resources_beside_a_copied_executable_from_another_directory(self):
        with tempfile.TemporaryDirectory(prefix="brevant-startup-") as scratch:
            home = os.path.join(scratch, "game")
            elsewhere = os.path.join(scratch, "elsewhere")
            os.makedirs(home)
            # The working directory holds broken shaders, loose and in an "assets" folder,
            # so a game that looked there would report them.
            os.makedirs(os.path.join(elsewhere, "assets"))
            for file in SHADER_FILES:
                for folder in (elsewhere, os.path.join(elsewhere, "assets")):
                    with open(os.path.join(folder, file), "w") as f:
                        f.write(BROKEN_SOURCE)
            executable = harness.make_resource_copy(home)
            with harness.Game(executable=executable, cwd=elsewhere) as game:
                self.assertTrue(game.wait_for_output(lambda out: len(lines(out)) >= 1), "no frame-rate line")
                out = self.assert_clean_exit(game)
        self.assertTrue(harness.fps_lines_only(out), out)

    def test_missing_resource_directory_still_starts(self):
        with tempfile.TemporaryDirectory(prefix="brevant-startup-") as scratch:
            executable, empty = self.missing_resources(scratch)
            status, out, err = self.run_without_resources(executable, empty)
            self.assertEqual(status, 0, err)
            # With no resource directory the files are looked for in the working directory,
            # and each one is named there, once.
            self.assertEqual(sorted(lines(err)),
                             sorted(f"Brevant: cannot read {os.path.join(os.path.realpath(empty), name)}"
                                    for name in SHADER_FILES + ["font.png", "font.csv"]))
        # Every shader compiles as an empty source and reports, and each program's link then
        # fails and reports: three reports per program. The font is reported once, after the
        # two post-processing programs and before the text and board programs (the plain
        # program's stretched variant is not tried where the plain program did not build).
        before, font, after = out.partition(FONT_MESSAGE + "\n")
        self.assertEqual(font, FONT_MESSAGE + "\n", out)
        self.assertEqual(before.count(REPORT), 6, out)
        self.assertEqual(after.count(REPORT), 6, out)
        self.assertTrue(before.startswith(REPORT), out)
        for line in lines(after):
            self.assertTrue(line == "Shader Error:" or line.startswith("  ") or line.isdigit(), line)
        self.assertTrue(lines(after)[-1].isdigit(), out)


if __name__ == "__main__":
    harness.main()
