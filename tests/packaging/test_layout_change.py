"""One build folder configured for another layout after the game was built and installed:
installing again stops, before it writes anything, and says to build again; once built
again, the installed game finds its files, and uninstalling removes what both layouts'
installations wrote. cpack makes no Debian package without a maintainer's address."""

import os
import shutil
import subprocess
import tempfile
import unittest

import builds
import harness
import xvfb

CPACK = os.environ.get("BREVANT_CPACK", "cpack")
DEFAULT_LAYOUT = ["-DCMAKE_BUILD_TYPE=Release"]
GAMES_LAYOUT = DEFAULT_LAYOUT + ["-DCMAKE_INSTALL_BINDIR=games", "-DCMAKE_INSTALL_DATADIR=share/games"]


def setUpModule():
    xvfb.own_display()


def files_under(root):
    return [os.path.join(directory, name) for directory, _, names in os.walk(root) for name in names]


class LayoutChange(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="brevant-layout-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def install(self, build_dir, prefix):
        return subprocess.run([builds.CMAKE, "--install", build_dir, "--prefix", prefix], capture_output=True,
                              text=True, timeout=builds.BUILD_TIMEOUT)

    def test_install_after_a_new_layout_needs_a_new_build(self):
        build_dir = os.path.join(self.scratch, "build")
        prefix = os.path.join(self.scratch, "prefix")
        builds.build(builds.SOURCE_DIR, build_dir, DEFAULT_LAYOUT)
        run = self.install(build_dir, prefix)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        first = files_under(prefix)
        subprocess.run([builds.CMAKE, "-S", builds.SOURCE_DIR, "-B", build_dir, *GAMES_LAYOUT], check=True,
                       capture_output=True, timeout=builds.BUILD_TIMEOUT)

        run = self.install(build_dir, prefix)
        self.assertNotEqual(run.returncode, 0, run.stdout)
        said = " ".join(run.stderr.split())  # CMake wraps its messages' lines
        self.assertIn("was built to find its files in ../share/brevant from", said)
        self.assertIn("configured to install them in ../share/games/brevant.", said)
        self.assertIn("Build it again before installing: cmake --build " + build_dir, said)
        self.assertEqual(files_under(prefix), first, "the refused install wrote files")

        builds.build(builds.SOURCE_DIR, build_dir, GAMES_LAYOUT)
        run = self.install(build_dir, prefix)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        with harness.Game(executable=os.path.join(prefix, "games", "brevant"), cwd=self.scratch) as game:
            self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) >= 2),
                            "no frame-rate lines: " + game.stdout() + game.stderr())
            status, out, err = game.stop()
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(harness.fps_lines_only(out), out)
        self.assertIn(os.path.join(prefix, "share", "games", "brevant", "font.png"), files_under(prefix))
        run = subprocess.run([builds.CMAKE, "-D", "PREFIX=" + prefix, "-P", os.path.join(build_dir, "uninstall.cmake")],
                             capture_output=True, text=True, timeout=builds.BUILD_TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        # The prefix itself was made by the first installation, so it goes too.
        self.assertFalse(os.path.exists(prefix), run.stdout)

        # The same folder, with no maintainer given, makes no package and says what it needs.
        env = {name: value for name, value in os.environ.items() if name not in ("DEBFULLNAME", "DEBEMAIL")}
        run = subprocess.run([CPACK, "-G", "DEB"], cwd=build_dir, capture_output=True, text=True, env=env,
                             timeout=builds.BUILD_TIMEOUT)
        self.assertNotEqual(run.returncode, 0, run.stdout)
        self.assertIn("-DBREVANT_MAINTAINER=", "".join((run.stdout + run.stderr).split()))
        self.assertFalse([name for name in os.listdir(build_dir) if name.endswith(".deb")])


if __name__ == "__main__":
    unittest.main()
