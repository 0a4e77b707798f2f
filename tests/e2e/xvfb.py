"""Private virtual X servers. CTest runs the tests in parallel, so every test that starts a
game or an X server uses a display of its own, never the one the suite may run under:

    import xvfb

    def setUpModule():
        xvfb.own_display()      # DISPLAY points at a private server for the module's tests

or, for one test, `xvfb.own_test_display(self)` in its setUp; for a server with other
settings, `with xvfb.Xvfb(...) as server:` and DISPLAY=server.display for what runs on it. Numbers are picked at random among free ones,
so parallel tests do not collide; a number another server takes first is given up.

Every server runs with -noreset. By default an X server resets whenever its last client
leaves, and closes every connection it has accepted but not yet set up: a client that is
slow to send its first request (a game under valgrind, or any client on a loaded machine)
and connects just as a short-lived client such as xdotool leaves then finds its connection
closed, and dies of SIGPIPE on its first write or says "Failed to open display"."""

import os
import random
import subprocess
import unittest

import harness
import wait

START_TIMEOUT = 30.0
ATTEMPTS = 20
FIRST_DISPLAY = 200
LAST_DISPLAY = 1000


class Xvfb:
    """An Xvfb on a free display number picked at random from a high range, so that a
    number another server has only just given up is not taken again at once. Use as a
    context manager; display is the DISPLAY value, e.g. ":312"."""

    def __init__(self, *extra_args, size="1024x768"):
        rng = random.Random()
        for _ in range(ATTEMPTS):
            number = rng.randrange(FIRST_DISPLAY, LAST_DISPLAY)
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.display = f":{number}"
            self.process = subprocess.Popen(self.command(size, extra_args), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            if self._wait_until_ready():
                return
            self.stop()
        raise RuntimeError("no virtual X server could be started")

    def command(self, size, extra_args):
        """The server's command line for self.display."""
        return ["Xvfb", self.display, "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset", *extra_args]

    def _wait_until_ready(self):
        """Waits until a client can connect; false when the server ended (its number was taken)."""
        def answers():
            return subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0

        if wait.within(answers, timeout=START_TIMEOUT, give_up=lambda: self.process.poll() is not None) is None:
            return False
        # Two tests may pick one number at the same moment: the server that answers must be
        # this one, which the display's lock file names by its process id.
        return self._owns_display()

    def _owns_display(self):
        try:
            with open(f"/tmp/.X{self.display[1:]}-lock") as lock:
                return int(lock.read().strip() or 0) == self.process.pid
        except (OSError, ValueError):
            return False

    def stop(self):
        harness.stop_process(self.process, START_TIMEOUT)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class XorgDummy(Xvfb):
    """Xorg on its dummy video driver, whose one monitor offers several modes as a real one
    does (Xvfb's screen has one mode only), starting in the first of modes ("1280x720", ...);
    its configuration and log are kept in folder."""

    def __init__(self, folder, modes):
        self.config = os.path.join(folder, "xorg.conf")
        self.log = os.path.join(folder, "xorg.log")
        with open(self.config, "w") as f:
            f.write(DUMMY_CONFIG % " ".join('"%s"' % mode for mode in modes))
        super().__init__()

    def command(self, size, extra_args):
        # Never the machine's consoles: no switch of virtual terminal, none taken over.
        return ["Xorg", self.display, "-config", self.config, "-logfile", self.log, "-noreset", "-nolisten", "tcp",
                "-novtswitch", "-sharevts", *extra_args]


# Wide enough ranges that every mode the driver knows is offered.
DUMMY_CONFIG = """Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes %s
  EndSubSection
EndSection
"""


def own_display(*extra_args, size="1024x768"):
    """For setUpModule: starts a private server, points DISPLAY at it for the module's tests
    and, once they have run, stops it and puts DISPLAY back."""
    server = Xvfb(*extra_args, size=size)
    previous = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = server.display

    def restore():
        server.stop()
        restore_display(previous)

    unittest.addModuleCleanup(restore)
    return server


def own_test_display(test, *extra_args, size="1024x768"):
    """For setUp: a private server for one test, DISPLAY pointed at it; the test's cleanups
    put DISPLAY back and stop the server."""
    server = Xvfb(*extra_args, size=size)
    test.addCleanup(server.stop)
    test.addCleanup(restore_display, os.environ.get("DISPLAY"))
    os.environ["DISPLAY"] = server.display
    return server


def restore_display(previous):
    """DISPLAY as it was before a test changed it: previous, or unset."""
    if previous is None:
        os.environ.pop("DISPLAY", None)
    else:
        os.environ["DISPLAY"] = previous
