"""Measures the Windows build's frame rate under wine beside the Linux build's: both wait on
their start screen on one private virtual display, in turns (Linux, then Windows, once per
round), and the game's own frame-rate lines are compared round by round, so that a change
in the machine's load touches both alike. Build both first: bash scripts/windows.sh, and
the Linux game (cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release; cmake --build
build/release)."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The booted wine prefix is kept beside the Windows build.
os.environ.setdefault("BREVANT_BUILD_DIR", os.path.join(ROOT, "build", "windows"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402
import test_windows  # noqa: E402
import xvfb  # noqa: E402

# The first report also holds the start-up; it is left out.
SKIPPED_REPORTS = 1


def rates(command, env, cwd, seconds):
    with harness.Game(command=command, env=env, cwd=cwd) as game:
        time.sleep(seconds)
        _, out, _ = game.stop()
    return [int(line) for line in out.split() if line.isdigit()][SKIPPED_REPORTS:]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seconds", type=float, default=6.0, help="how long each game runs in a round")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--zip", default=os.path.join(ROOT, "build", "windows", "brevant-windows.zip"))
    parser.add_argument("--linux", default=os.path.join(ROOT, "build", "release", "brevant"))
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="brevant-fps-", dir=harness.BUILD_DIR)
    try:
        with xvfb.Xvfb() as server:
            os.environ["DISPLAY"] = server.display
            folder = os.path.join(scratch, test_windows.FOLDER)
            with zipfile.ZipFile(args.zip) as archive:
                archive.extractall(folder)
            wine = test_windows.wine_env(test_windows.private_prefix(scratch))
            games = {"Linux": ([args.linux], {}),
                     "Windows under wine": ([test_windows.WINE, os.path.join(folder, "brevant.exe")], wine)}
            every = {name: [] for name in games}
            ratios = []
            for round_number in range(args.rounds):
                medians = {}
                for name, (command, env) in games.items():
                    got = rates(command, env, scratch, args.seconds)
                    every[name] += got
                    medians[name] = statistics.median(got)
                ratios.append(medians["Windows under wine"] / medians["Linux"])
                print("round %2d  load %5.1f  " % (round_number + 1, os.getloadavg()[0])
                      + "  ".join("%s %5.1f" % (name, value) for name, value in medians.items()), flush=True)
            for name, values in every.items():
                print("%-20s median %5.1f  min %3d  max %3d  (%d reports)" % (name, statistics.median(values),
                                                                             min(values), max(values), len(values)))
            print("Windows over Linux, one round's ratio: median %.2f  min %.2f  max %.2f"
                  % (statistics.median(ratios), min(ratios), max(ratios)))
            subprocess.run([test_windows.WINESERVER, "--kill"], env=dict(os.environ, **wine))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
