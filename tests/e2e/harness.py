"""Drives the real brevant executable under X: starts it, finds its window, presses keys,
reads the window back as pixels and stops it. Shared by the end-to-end tests.

A test leaves its display as it found it: when the last game of a display ends, its window
is waited away and every key must be up (a key left down would repeat into the next test's
game); when the first one starts, no key may be down and no Brevant window open. Either
check fails the test, naming what it found, and lets go of any key it finds down.

Every X client here (the game, xdotool, the grabber) goes through one rule: a display that
turns the first connection away, as a loaded X server now and then does, is tried once more
after a pause; nothing else is retried."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import keyboard
import wait

BUILD_DIR = os.environ.get("BREVANT_BUILD_DIR", os.getcwd())
EXECUTABLE = os.path.join(BUILD_DIR, "brevant")
GRABBER = os.path.join(BUILD_DIR, "grab_window")
ASSETS = os.path.join(BUILD_DIR, "assets")

WINDOW_TIMEOUT = 60.0
EXIT_TIMEOUT = 60.0
SECOND_TRY_DELAY = 1.0
BY_HAND_LIMIT = 24 * 3600.0
# How each client says that the display did not take its connection: the window library
# (GLFW) in the game, xdotool, and the grabber; and GLFW's Windows build under wine, whose
# first window fails when wine cannot connect to the display.
DISPLAY_REFUSED = ("Failed to open display", "Can't open display", "grab_window: no display",
                   "Win32: Failed to create helper window")


# A process forked while another thread of the test still has a copied executable open for
# writing inherits that descriptor until it execs, and the copy then fails to start with
# "Text file busy". Every file written to be run (copies, scripts) and every start of a
# process therefore take turns (make_resource_copy, write_script, start, run_captured, Game).
SPAWN_LOCK = threading.Lock()


# BREVANT_TEST_ORDER: the order a test module runs its tests in (see main).
ORDER_VARIABLE = "BREVANT_TEST_ORDER"


class OrderedLoader(unittest.TestLoader):
    """Loads a module's test classes, and each class's tests, in the defined order, reversed or
    shuffled; a class's tests stay together, so its fixtures are made once."""

    def __init__(self, order):
        super().__init__()
        self.order, _, seed = order.partition(":")
        if self.order not in ("", "defined", "reverse", "shuffle"):
            raise ValueError(f"{ORDER_VARIABLE} is defined, reverse or shuffle[:SEED], not {order!r}")
        if self.order == "shuffle":
            seed = int(seed) if seed else random.randrange(1 << 30)
            print(f"{ORDER_VARIABLE}=shuffle:{seed}", file=sys.stderr)
        self.random = random.Random(seed)

    def arranged(self, items):
        items = list(items)
        if self.order == "reverse":
            items.reverse()
        elif self.order == "shuffle":
            self.random.shuffle(items)
        return items

    def getTestCaseNames(self, testCaseClass):
        return self.arranged(super().getTestCaseNames(testCaseClass))

    def loadTestsFromModule(self, module, *args, **kwargs):
        return self.suiteClass(self.arranged(super().loadTestsFromModule(module, *args, **kwargs)))


def main():
    """unittest.main for a test module, its tests in the order BREVANT_TEST_ORDER names:
    "reverse", or "shuffle" (printing the seed; "shuffle:SEED" repeats that order). Every test
    must pass in any order, since each starts from a display as it was found."""
    unittest.main(module="__main__", testLoader=OrderedLoader(os.environ.get(ORDER_VARIABLE, "")))


def ctest_limit(variable):
    """A time limit of CTest's, in seconds, which CTest hands a test in the environment
    variable of that name, for a wait as long as that limit; a day when run by hand."""
    return float(os.environ.get(variable, BY_HAND_LIMIT))


def stop_process(process, timeout):
    """Asks a process to end and waits for it; kills it if it has not ended within timeout."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def display_refused(stderr):
    """True when a client's error output says that it could not connect to the display."""
    return any(text in stderr for text in DISPLAY_REFUSED)


def start(args, **kwargs):
    """subprocess.Popen, in turn with the files written to be run (SPAWN_LOCK)."""
    with SPAWN_LOCK:
        return subprocess.Popen(args, **kwargs)


def run_captured(args, timeout=None, **kwargs):
    """subprocess.run with the output captured as text, started in turn with the files
    written to be run (SPAWN_LOCK); a process whose output has not ended after timeout is
    killed and subprocess.TimeoutExpired raised. (Its output may stay open in a process it
    started, so after the kill it is waited for, not read to the end.)"""
    process = start(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
    try:
        stdout, stderr = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise
    return subprocess.CompletedProcess(args, process.returncode, stdout, stderr)


def run_x_client(args, check=False, **kwargs):
    """subprocess.run for a program that connects to the display, with its output captured
    as text; a refused connection is tried once more."""
    for attempt in range(2):
        run = run_captured(args, **kwargs)
        if run.returncode == 0 or attempt == 1 or not display_refused(run.stderr):
            break
        time.sleep(SECOND_TRY_DELAY)
    if check and run.returncode != 0:
        raise subprocess.CalledProcessError(run.returncode, args, run.stdout, run.stderr)
    return run


class Image:
    """An RGB picture read from a binary PPM file; pixel(x, y) with y down from the top."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        parts = data.split(b"\n", 3)
        if parts[0] != b"P6":
            raise ValueError("not a binary PPM: " + path)
        self.width, self.height = (int(v) for v in parts[1].split())
        self.pixels = parts[3]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def make_resource_copy(directory):
    """Copies the executable and its assets into directory, so a test can break the copies.
    Returns the path of the copied executable."""
    with SPAWN_LOCK:
        shutil.copy2(EXECUTABLE, os.path.join(directory, "brevant"))
    shutil.copytree(ASSETS, os.path.join(directory, "assets"))
    return os.path.join(directory, "brevant")


def write_script(path, text):
    """Writes an executable script at path, in turn with the starts of processes."""
    with SPAWN_LOCK:
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    return path


class GameEnded(RuntimeError):
    """The game's process ended before its window appeared."""


class DisplayNotAsFound(AssertionError):
    """A test found its display other than as a test must leave it: a key down, a window open."""


# The games running on each display, so that only the first to start and the last to end
# check the display: while several games of one test run side by side on one display, one of
# them may be between a key's press and its release.
GAMES_ON_DISPLAY = {}
GAMES_LOCK = threading.Lock()


def brevant_windows():
    """The ids of the windows titled Brevant in sight on the display."""
    return run_x_client(["xdotool", "search", "--onlyvisible", "--name", "^Brevant$"]).stdout.split()


def release_keys_left_down(keys, when):
    """Raises DisplayNotAsFound, once every key has been let go, when any was down."""
    down = keys.down()
    if down:
        keys.release_all()
        raise DisplayNotAsFound(f"{', '.join(down)} left down on the display {when}")


class Game:
    """One run of the game. Use as a context manager; stop() returns (status, stdout, stderr).
    command, when given, is the whole command line that starts it (such as the Windows build
    under wine) in place of the executable alone. window_timeout is how long its window may
    take to appear: longer where the start is slower (under valgrind, a wine session's boot).
    With any_process, the window may belong to another process than the one the command
    starts (one it starts in turn), on a display of the test's own.
    A game whose window does not appear is killed before the error is raised."""

    def __init__(self, executable=EXECUTABLE, env=None, cwd=None, wait_for_window=True, command=None,
                 window_timeout=WINDOW_TIMEOUT, any_process=False):
        self.scratch = tempfile.mkdtemp(prefix="brevant-e2e-")
        self.stdout_path = os.path.join(self.scratch, "stdout")
        self.stderr_path = os.path.join(self.scratch, "stderr")
        run_env = dict(os.environ)
        if os.environ.get("BREVANT_GAME_PRELOAD"):
            run_env["LD_PRELOAD"] = os.environ["BREVANT_GAME_PRELOAD"]
        run_env.update(env or {})
        argv = command or [executable]
        self.window = None
        self.status = None
        self.any_process = any_process
        # The keys go to the display the game's window opens on; a game started to fail
        # before any window has none.
        self.display = run_env.get("DISPLAY", "")
        self.keys = keyboard.Keyboard(self.display) if self.display and wait_for_window else None
        if self.keys is not None:
            with GAMES_LOCK:
                first = GAMES_ON_DISPLAY.get(self.display, 0) == 0
                GAMES_ON_DISPLAY[self.display] = GAMES_ON_DISPLAY.get(self.display, 0) + 1
            try:
                if first:
                    release_keys_left_down(self.keys, "before this test's first game")
                    left = brevant_windows()
                    if left:
                        raise DisplayNotAsFound("Brevant windows left open on the display: " + " ".join(left))
            except BaseException:
                self._leave_display()
                shutil.rmtree(self.scratch, ignore_errors=True)
                raise
        for attempt in range(2):
            with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
                self.process = start(argv, stdout=out, stderr=err, env=run_env, cwd=cwd or self.scratch)
            if not wait_for_window:
                return
            try:
                self.window = self._find_window(window_timeout)
                return
            except GameEnded:
                if attempt == 1 or not display_refused(self.stderr()):
                    self.__exit__(*sys.exc_info())
                    raise
                time.sleep(SECOND_TRY_DELAY)
            except BaseException:
                self.__exit__(*sys.exc_info())
                raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)
        if self.keys is not None:
            self._leave_display(checked=exc[0] is None if exc else True)

    def _leave_display(self, checked=False):
        """The last game to leave a display waits for its window to go and checks that no key
        was left down (failing only when the test has not failed already)."""
        keys, self.keys = self.keys, None
        with GAMES_LOCK:
            GAMES_ON_DISPLAY[self.display] -= 1
            last = GAMES_ON_DISPLAY[self.display] == 0
        try:
            if last:
                if self.window is not None and not self.any_process:
                    wait.until(lambda: keys.window_exists(self.window), "the ended game's window to go",
                               accept=lambda exists: not exists)
                try:
                    release_keys_left_down(keys, "when the test's last game had ended")
                except DisplayNotAsFound:
                    if checked:
                        raise
        finally:
            keys.close()

    def _find_window(self, timeout):
        # --all: the window must match both the process and the title (xdotool's default is either).
        owner = [] if self.any_process else ["--all", "--pid", str(self.process.pid)]

        def look():
            if self.process.poll() is not None:
                raise GameEnded("the game ended before its window appeared: " + self.stderr())
            found = run_x_client(["xdotool", "search", "--onlyvisible", *owner, "--name", "^Brevant$"])
            return found.stdout.split()

        return wait.until(look, "a Brevant window", timeout=timeout,
                          seen=lambda ids: "no such window; the game wrote: " + self.stderr())[0]

    def key(self, *names):
        """Taps each key (or combination, "alt+Return") in turn, all together: nothing the
        test does can come between them."""
        self.keys.tap(self.window, *names)

    def hold(self, name, seconds):
        self.keys.hold(self.window, name, seconds)

    def grab(self):
        path = os.path.join(self.scratch, "grab.ppm")
        run_x_client([GRABBER, self.window, path], check=True)
        return Image(path)

    def geometry(self):
        return window_size(self.window)

    def name(self):
        return run_x_client(["xdotool", "getwindowname", self.window], check=True).stdout.strip()

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_for_output(self, predicate, timeout=wait.TIMEOUT):
        """Waits until predicate(stdout) holds; returns whether it did (at once, once the game
        has ended)."""
        return wait.within(self.stdout, predicate, timeout, give_up=lambda: self.process.poll() is not None) \
            is not None

    def stop(self, timeout=EXIT_TIMEOUT):
        """Presses Escape (when there is a window) and waits for the exit."""
        if self.window is not None and self.process.poll() is None:
            try:
                self.keys.tap(self.window, "Escape")
            except keyboard.WindowGone:
                pass  # The game has ended already; its status tells how.
        self.status = self.process.wait(timeout=timeout)
        return self.status, self.stdout(), self.stderr()


def window_size(window):
    """(width, height) of an X window, by its id."""
    out = run_x_client(["xdotool", "getwindowgeometry", window], check=True).stdout
    size = out.split("Geometry:")[1].split()[0]
    width, height = size.split("x")
    return int(width), int(height)


def fps_lines_only(text):
    """True when every line of text is a whole number (the frame-rate reports)."""
    lines = text.splitlines()
    return all(line.isdigit() for line in lines)
