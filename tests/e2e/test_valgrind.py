"""The game's life under valgrind's memcheck, on the build without sanitizers: the real
executable started, played into a game over through the keyboard, restarted and closed
with Escape; and, side by side with it, a driver that plays many games and restarts in one
run. Neither may show a memory error or a definite leak that arises in the project's own
code: where the innermost frame outside the C and C++ runtime is the project's. What the
libraries below (Mesa, LLVM, the dynamic loader) report on their own, such as Mesa's leaks
allocated while the game draws, is counted and printed, not judged."""

import os
import shutil
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ElementTree

import harness
import screen
import wait
import xvfb

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PLAIN_GAME = os.path.join(harness.BUILD_DIR, "brevant_plain")
GAME_LIFE = os.path.join(harness.BUILD_DIR, "game_life")
PROJECT_OBJECTS = ("brevant_plain", "game_life")
RUNTIME_OBJECTS = ("vgpreload_", "libc.so", "libstdc++.so", "libm.so", "ld-linux")
GAMES = 40
# Each wait is as long as the whole test may take.
RUN_TIMEOUT = harness.ctest_limit("BREVANT_TEST_TIMEOUT")
# Valgrind runs every thread in turn, so the rasteriser is best kept on the main thread.
MEMCHECK_ENV = {"LP_NUM_THREADS": "0", "LD_PRELOAD": ""}


def memcheck_command(xml_path):
    return ["valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
            "--errors-for-leak-kinds=definite", "--num-callers=40", "--xml=yes", f"--xml-file={xml_path}"]


def is_project_frame(frame):
    directory = frame.findtext("dir") or ""
    obj = os.path.basename(frame.findtext("obj") or "")
    return directory.startswith(SOURCE_DIR) or obj in PROJECT_OBJECTS


def is_runtime_frame(frame):
    """Frames of the allocator, the C and C++ runtime and the loader, through which both the
    project and the libraries allocate, copy and compare."""
    obj = os.path.basename(frame.findtext("obj") or "")
    return obj.startswith(RUNTIME_OBJECTS)


def read_report(xml_path):
    """Returns (reports that arise in the project's code, as readable text; count of the
    others). A report is the project's when the innermost frame outside the runtime is."""
    ours = []
    foreign = 0
    for _, element in ElementTree.iterparse(xml_path):
        if element.tag != "error":
            continue
        stack = element.find("stack")
        frames = stack.findall("frame") if stack is not None else []
        origin = next((f for f in frames if not is_runtime_frame(f)), None)
        if origin is not None and is_project_frame(origin):
            what = element.findtext("what") or element.findtext("xwhat/text") or ""
            lines = [f"{element.findtext('kind')}: {what}"]
            for f in frames:
                lines.append(f"    {f.findtext('fn')} ({f.findtext('file')}:{f.findtext('line')})")
            ours.append("\n".join(lines))
        else:
            foreign += 1
        element.clear()
    return ours, foreign


def wrapper(directory, xml_path, executable):
    """A script that starts executable under memcheck, for the harness, which runs one path."""
    return harness.write_script(os.path.join(directory, "under-memcheck"),
                                "#!/bin/sh\nexec " + " ".join(memcheck_command(xml_path)) + " " + executable + "\n")


def wait_for_picture(game, predicate, timeout):
    return wait.within(game.grab, predicate, timeout) is not None


class Valgrind(unittest.TestCase):
    def test_game_life_under_memcheck(self):
        self.assertIsNotNone(shutil.which("valgrind"), "valgrind is not installed")
        # A display of its own: the game-over screen is read back from the window.
        with tempfile.TemporaryDirectory(prefix="brevant-memcheck-") as scratch, xvfb.Xvfb() as server:
            os.environ["DISPLAY"] = server.display
            life_xml = os.path.join(scratch, "life.xml")
            game_xml = os.path.join(scratch, "game.xml")
            env = dict(os.environ, **MEMCHECK_ENV)
            life = {}

            def run_life():
                # The driver itself tries a display that turns it away once more. Started in
                # turn with the wrapper script, which is written meanwhile.
                life["run"] = harness.run_captured(memcheck_command(life_xml) + [GAME_LIFE, str(GAMES)], env=env,
                                                   timeout=RUN_TIMEOUT)

            driver = threading.Thread(target=run_life)
            driver.start()
            try:
                under_memcheck = wrapper(scratch, game_xml, PLAIN_GAME)
                with harness.Game(executable=under_memcheck, env=MEMCHECK_ENV, window_timeout=RUN_TIMEOUT) as game:
                    self.assertTrue(game.wait_for_output(lambda out: out.strip() != "", timeout=RUN_TIMEOUT),
                                    "no frames under memcheck")
                    game.key("Up")
                    over = wait_for_picture(game, screen.shows_game_over, RUN_TIMEOUT)
                    game.key("space")
                    restarted = over and wait_for_picture(game, lambda image: not screen.shows_game_over(image),
                                                          RUN_TIMEOUT)
                    status, out, err = game.stop(timeout=RUN_TIMEOUT)
            finally:
                driver.join()

            self.assertTrue(over, "the game did not end")
            self.assertTrue(restarted, "the game did not restart")
            self.assertEqual(status, 0, err)
            self.assertTrue(harness.fps_lines_only(out), out)
            self.assertEqual(err, "")
            self.assertIn("run", life, "the game life driver did not end in time")
            run = life["run"]
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout, f"{GAMES}\n")

            for name, path in (("game", game_xml), ("game life", life_xml)):
                ours, foreign = read_report(path)
                print(f"{name}: {len(ours)} reports in the project's code, {foreign} in the libraries alone")
                self.assertEqual(ours, [], "\n\n".join(ours))


if __name__ == "__main__":
    harness.main()
