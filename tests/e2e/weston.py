"""A private headless Wayland compositor (weston, drawing with GL on Mesa's software
renderer) and Debian's Wayland build of GLFW unpacked beside the build, never installed, so
that the game and its tests can run on Wayland with no X server at all."""

import ctypes
import glob
import os
import shutil
import signal
import subprocess
import tempfile

import harness
import wait
import png

START_TIMEOUT = 30.0
STOP_TIMEOUT = 30.0
SCREENSHOT_TIMEOUT = 30.0
LOG_LINES = 15
PR_SET_PDEATHSIG = 1
WIDTH = 800
HEIGHT = 600
GLFW_PACKAGE = "libglfw3-wayland"
GLFW_CACHE = os.path.join(harness.BUILD_DIR, "glfw-wayland")

# No panel, so the work area is the whole output; a window as large as the output is then
# placed at its top left, and the output's pixels are the window's.
CONFIG = """[shell]
panel-position=none
locking=false
background-color=0xff000000
"""


def glfw_library_directory():
    """The directory holding Debian's Wayland libglfw.so.3, for LD_LIBRARY_PATH. The package
    is fetched with apt-get download and unpacked with dpkg-deb once, into the build tree;
    it has the same soname as the system's X11 build, so installing it would replace that."""
    found = glob.glob(os.path.join(GLFW_CACHE, "root", "usr", "lib", "*", "libglfw.so.3"))
    if found:
        return os.path.dirname(found[0])
    os.makedirs(GLFW_CACHE, exist_ok=True)
    work = tempfile.mkdtemp(prefix="fetch-", dir=GLFW_CACHE)
    try:
        download = ["apt-get", "download", GLFW_PACKAGE]
        if subprocess.run(download, cwd=work, capture_output=True).returncode != 0:
            # Package lists older than the archive name a file it no longer has: read them
            # again once (as root, or through sudo without a password) and try once more.
            as_root = [] if os.geteuid() == 0 else ["sudo", "-n"] if shutil.which("sudo") else None
            if as_root is not None:
                subprocess.run(as_root + ["apt-get", "update", "-qq"], capture_output=True)
            subprocess.run(download, cwd=work, check=True, capture_output=True, text=True)
        (deb,) = glob.glob(os.path.join(work, GLFW_PACKAGE + "_*.deb"))
        subprocess.run(["dpkg-deb", "-x", deb, os.path.join(work, "root")], check=True,
                       capture_output=True, text=True)
        # Moved into place whole, so a run that stops half way leaves no half-unpacked cache.
        shutil.move(deb, os.path.join(GLFW_CACHE, os.path.basename(deb)))
        os.rename(os.path.join(work, "root"), os.path.join(GLFW_CACHE, "root"))
    except subprocess.CalledProcessError as error:
        raise RuntimeError(f"cannot fetch {GLFW_PACKAGE}: {' '.join(error.cmd)}: {error.stderr}") from error
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return glfw_library_directory()


def session_processes(session):
    """Process ids of every live process in the given session."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the command: state, parent, group, session.
        if fields[0] != "Z" and int(fields[3]) == session:
            pids.append(int(entry))
    return pids


def end_with_parent():
    """Run in the compositor's child before it starts: should the test itself be killed (a
    timeout), the compositor, which is outside the test's process group, is ended too."""
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Weston:
    """A headless weston on its own runtime directory and socket, in a session of its own
    so that every process it starts (the shell's helper clients) can be found and none is
    left behind. Use as a context manager."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="brevant-weston-")
        self.runtime_dir = os.path.join(self.scratch, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.socket = f"brevant-{os.getpid()}"
        self.log_path = os.path.join(self.scratch, "weston.log")
        config_path = os.path.join(self.scratch, "weston.ini")
        with open(config_path, "w") as f:
            f.write(CONFIG)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # --use-gl: compose with GL, as desktop compositors do (by default the headless output
        # is not drawn at all); --debug, as the screenshot protocol is only offered with it.
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-gl", f"--width={WIDTH}", f"--height={HEIGHT}",
             f"--socket={self.socket}", f"--config={config_path}", "--idle-time=0", "--debug",
             f"--log={self.log_path}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=end_with_parent)
        self.session = self.process.pid
        try:
            self._wait_until_listening()
        except BaseException:
            self.__exit__()
            raise

    def _wait_until_listening(self):
        path = os.path.join(self.runtime_dir, self.socket)
        if wait.within(lambda: os.path.exists(path), timeout=START_TIMEOUT,
                       give_up=lambda: self.process.poll() is not None) is None:
            ended = "ended at start-up" if self.process.poll() is not None else "did not start listening"
            raise RuntimeError(f"weston {ended}: " + self.log())

    def client_variables(self):
        """What a Wayland client of this compositor needs set over the test's environment.
        DISPLAY is emptied, so that any attempt to reach an X server fails."""
        return {"DISPLAY": "", "XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": self.socket}

    def client_env(self):
        """The whole environment for a Wayland client run by subprocess."""
        return dict(os.environ, **self.client_variables())

    def screenshot(self):
        """The whole output as (width, height, channels, pixels), top row first."""
        directory = tempfile.mkdtemp(dir=self.scratch)
        subprocess.run(["weston-screenshooter"], cwd=directory, env=self.client_env(), check=True,
                       capture_output=True, timeout=SCREENSHOT_TIMEOUT)
        (path,) = glob.glob(os.path.join(directory, "*.png"))
        with open(path, "rb") as f:
            picture = png.decode(f.read())
        shutil.rmtree(directory, ignore_errors=True)
        return picture

    def log(self):
        """The end of the compositor's log, for a failure's message."""
        try:
            with open(self.log_path, errors="replace") as f:
                return "".join(f.readlines()[-LOG_LINES:])
        except OSError:
            return "(no log)"

    def stop(self):
        """Ends the compositor; returns the ids of processes of its session still alive
        after it has gone (and then kills them, so that a failing test leaves none)."""
        harness.stop_process(self.process, STOP_TIMEOUT)
        # The shell's clients see the compositor go and end by themselves; give them a moment.
        wait.within(lambda: session_processes(self.session), accept=lambda alive: not alive, timeout=STOP_TIMEOUT)
        left = session_processes(self.session)
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        return left

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)
