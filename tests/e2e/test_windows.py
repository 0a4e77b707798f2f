"""The Windows build as a player gets it: the zip that scripts/windows.sh writes holds one
folder with the executable, its assets, a read-me and the licences, nothing else; unpacked into a folder whose name
holds a space and a non-ASCII letter, it is played under wine on a private X server with a
private wine prefix, started from another working directory. The game is the same one the
Linux play test plays, so that test's checks run on it unchanged; they find the snake by its
colours, and the food, which follows msvcrt's rand here, is not looked for at all."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import harness
import keyboard
import test_play
import wait
import xvfb

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
OBJDUMP = "x86_64-w64-mingw32-objdump"
ZIP = os.environ.get("BREVANT_WINDOWS_ZIP", os.path.join(harness.BUILD_DIR, "..", "windows", "brevant-windows.zip"))
# A booted prefix is kept in the build folder, one for each version of wine (which would
# otherwise update it in place); every test plays in its own copy, made of hard links, so
# the tests' scratch folders lie in the build folder too.
WINE_VERSION = subprocess.run([WINE, "--version"], capture_output=True, text=True, check=True).stdout
PREFIX_CACHE = os.path.join(harness.BUILD_DIR, "wine-prefix-" + re.sub(r"[^\w.-]+", "_", WINE_VERSION.strip()).strip("_"))
FOLDER = "Spiele für Brevant"
# The zip's one top-level folder.
TOP_FOLDER = "Brevant"
TOP = TOP_FOLDER + "/"
BOOT_TIMEOUT = 300

ASSETS = {"default.vert", "default.frag", "2d.vert", "2d.frag", "2dBlur.vert", "2dBlur.frag",
          "textRender.vert", "textRender.frag", "font.png", "font.csv"}
# What a bare Windows installation provides: the executable must need no other library.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll",
               "opengl32.dll", "glu32.dll", "ole32.dll", "winmm.dll"}
FONT_ERROR = "Error: Failed to load font.png!"
OPENGL_FAILURE = "Brevant: cannot open an 800 by 600 window with an OpenGL 3.2 core-profile context."
FPS_LINES_WANTED = 2
# The play test's virtual screen, which a full-screen window fills.
SCREEN = (1024, 768)
# A first start in a prefix boots a wine session (wineboot, services, the desktop's
# explorer) before the game itself starts: on a loaded machine that takes as long as a boot.
SESSION_TIMEOUT = BOOT_TIMEOUT


def wine_env(prefix):
    """Wine kept quiet (no debug channels, no offer to install Mono or Gecko), in its own
    prefix, and reading Unix file names as UTF-8 whatever the caller's locale. A crash ends
    the process at once with wine's one-line report: wine's debugger, which would otherwise
    start, is turned off, since it inherits the test's pipes and can keep them open."""
    return {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winedbg.exe=d",
            "LC_ALL": "C.UTF-8"}


def booted_prefix():
    """The cached prefix, booted once on first use (a first boot takes many seconds). A
    parallel run that boots one at the same time keeps whichever lands first."""
    if os.path.isfile(os.path.join(PREFIX_CACHE, "system.reg")):
        return PREFIX_CACHE
    scratch = tempfile.mkdtemp(prefix="wine-prefix-", dir=harness.BUILD_DIR)
    prefix = os.path.join(scratch, "prefix")
    env = dict(os.environ, **wine_env(prefix))
    subprocess.run([WINE, "wineboot", "--init"], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=BOOT_TIMEOUT)
    subprocess.run([WINESERVER, "--wait"], env=env, check=True, timeout=BOOT_TIMEOUT)
    try:
        os.rename(prefix, PREFIX_CACHE)
    except OSError:
        pass
    shutil.rmtree(scratch, ignore_errors=True)
    return PREFIX_CACHE


def link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def private_prefix(directory):
    """A copy of the booted prefix in directory: its files are hard links, except the registry
    files, which wine rewrites, copied whole so that the cache is never changed."""
    cache = booted_prefix()
    copy = os.path.join(directory, "wine-prefix")
    shutil.copytree(cache, copy, symlinks=True, copy_function=link_or_copy)
    for name in os.listdir(copy):
        if name.endswith(".reg"):
            os.remove(os.path.join(copy, name))
            shutil.copy2(os.path.join(cache, name), os.path.join(copy, name))
    return copy


class Zip(unittest.TestCase):
    def test_contents(self):
        with zipfile.ZipFile(ZIP) as archive:
            everything = archive.namelist()
            readme = archive.read(TOP + "README.txt").decode("utf-8")
        self.assertEqual([n for n in everything if not n.startswith(TOP)], [], "entries outside " + TOP)
        names = {n[len(TOP):] for n in everything if not n.endswith("/")}
        shipped = {"brevant.exe", "README.txt", "LICENSE.txt", "licences/font.txt"} | {"assets/" + name for name in ASSETS}
        self.assertLessEqual(shipped, names)
        extra = [n for n in names - shipped if not n.startswith("licences/")]
        self.assertEqual(extra, [])
        for control in ("arrow keys", "P ", "Space", "Escape", "gamepad"):
            self.assertIn(control, readme, "the read-me does not name the controls")

    def test_a_window_program_with_its_icon_needing_only_system_libraries(self):
        with tempfile.TemporaryDirectory() as scratch:
            with zipfile.ZipFile(ZIP) as archive:
                exe = archive.extract(TOP + "brevant.exe", scratch)
            headers = subprocess.run([OBJDUMP, "-p", exe], capture_output=True, text=True, check=True).stdout
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        # The icon group under the name the window library loads for the window.
        self.assertRegex(headers, r"name: \[.*\]: GLFW_ICON")
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
        self.assertTrue(dlls, headers)
        self.assertLessEqual(dlls, SYSTEM_DLLS)


def unpack(test):
    """Unpacks the zip for one test into a folder FOLDER of its own, beside an empty folder
    to start it from and a private prefix. Returns (folder, elsewhere, wine environment)."""
    scratch = tempfile.mkdtemp(prefix="brevant-windows-", dir=harness.BUILD_DIR)
    test.addCleanup(shutil.rmtree, scratch, True)
    with zipfile.ZipFile(ZIP) as archive:
        archive.extractall(os.path.join(scratch, FOLDER))
    folder = os.path.join(scratch, FOLDER, TOP_FOLDER)
    elsewhere = os.path.join(scratch, "elsewhere")
    os.mkdir(elsewhere)
    env = wine_env(private_prefix(scratch))
    # Cleanups run last first: the prefix's server and its processes end before the
    # folder is removed.
    test.addCleanup(end_session, env)
    start_session(scratch, env)
    return folder, elsewhere, env


def end_session(env):
    """Kills the prefix's wine session and waits until its server has gone, so that nothing
    of one test's session is left when the next one starts."""
    run_env = dict(os.environ, **env)
    subprocess.run([WINESERVER, "--kill"], env=run_env, timeout=SESSION_TIMEOUT)
    subprocess.run([WINESERVER, "--wait"], env=run_env, timeout=SESSION_TIMEOUT)


def start_session(scratch, env):
    """Starts the prefix's wine session (its services, among them the host of wine's device
    drivers) before the game, on a server that stays until it is killed, with their output
    in a log of its own: they keep the standard streams of the program that starts them,
    so the game's standard error holds what the game wrote. (Wine's driver host has faulted
    at the end of a game on a loaded machine, while the game ended with status 0: "Unhandled
    page fault on read access to 0000000000000008" in ntoskrnl.exe's IoCreateDevice, called
    with no driver object, in wine 8.0.)

    The session's first program waits until its start-up has finished. On two loaded cores
    that program has ended with status 1 now and then, twice in about ten runs of the whole
    suite, with "ShellExecuteEx failed: Internal error" from wine and before any game had
    run: the session, not the game, is then ended and started once more. Wine's own errors
    go to the log for that program, so that a session that fails twice says why."""
    run_env = dict(os.environ, **env)
    first_env = dict(run_env, WINEDEBUG="err+all")
    log_path = os.path.join(scratch, "session.log")
    for attempt in range(2):
        with open(log_path, "ab") as log:
            subprocess.run([WINESERVER, "--persistent"], env=run_env, check=True, stdin=subprocess.DEVNULL,
                           stdout=log, stderr=log, timeout=SESSION_TIMEOUT)
            first = subprocess.run([WINE, "cmd", "/c", "exit"], env=first_env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log, timeout=SESSION_TIMEOUT)
        if first.returncode == 0:
            return
        with open(log_path, errors="replace") as log:
            said = log.read()
        if attempt == 1:
            raise RuntimeError(f"the wine session did not start, twice (status {first.returncode}):\n" + said)
        print(f"the wine session did not start (status {first.returncode}); once more. Its log:\n{said}",
              file=sys.stderr)
        end_session(env)

class WindowsPlay(test_play.Play):
    """The Linux play test's game, started as brevant.exe under wine."""

    def setUp(self):
        super().setUp()
        self.folder, self.elsewhere, self.env = unpack(self)

    def start_game(self):
        # From a command prompt, which ends with the game's exit code as Windows saw it: wine's
        # own status for the game can read SIGKILL (see StartupFailure).
        game = harness.Game(command=[WINE, "cmd", "/c", os.path.join(self.folder, "brevant.exe")], env=self.env,
                            cwd=self.elsewhere, window_timeout=SESSION_TIMEOUT, any_process=True)
        try:
            self.assertEqual(game.name(), "Brevant")
            self.assertEqual(game.geometry(), (800, 600))
            # With no window manager, wine's window does not take the keyboard focus by itself.
            harness.run_x_client(["xdotool", "windowfocus", game.window], check=True)
        except BaseException:
            game.__exit__(None, None, None)
            raise
        return game

    def test_alt_enter_and_f11_switch_full_screen(self):
        with self.start_game() as game:
            test_play.grab_until(game, lambda im: test_play.count_colour(im, test_play.PROMPT) >= test_play.PROMPT_PIXELS,
                                 "the start prompt")
            # Escape in full screen gives the window back; in the window it quits (stop).
            for key, size in (("alt+Return", SCREEN), ("F11", (800, 600)), ("F11", SCREEN), ("alt+Return", (800, 600)),
                              ("F11", SCREEN), ("Escape", (800, 600))):
                game.key(key)
                wait.until(game.geometry, f"the window at {size} after {key}", accept=lambda seen: seen == size,
                           give_up=lambda: game.process.poll() is not None)
            status, _, err = game.stop()
        self.assertEqual(status, 0, err)

    def test_missing_font(self):
        os.remove(os.path.join(self.folder, "assets", "font.png"))
        with self.start_game() as game:
            self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) > FPS_LINES_WANTED),
                            "no frame-rate lines after the font error")
            status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(lines[0], FONT_ERROR, out)
        self.assertTrue(harness.fps_lines_only("\n".join(lines[1:])), out)
        # The file is named as Windows sees it, in UTF-8: wine shows the root as drive Z:.
        self.assertEqual(err.splitlines(), ["Brevant: cannot read Z:" + self.folder.replace("/", "\\")
                                            + "\\assets/font.png"])


class StartupFailure(unittest.TestCase):
    """Without OpenGL 3.2 the game ends with status 1 and says why on standard error; started
    the way Explorer starts it, with no standard error, it shows the same report in a message
    box titled "Brevant" and ends once the box is closed."""

    def setUp(self):
        xvfb.own_test_display(self)
        self.folder, _, env = unpack(self)
        # Mesa then offers no 3.2 context, so wine's WGL cannot make one.
        self.env = dict(os.environ, **env, MESA_GL_VERSION_OVERRIDE="3.1")

    def test_reported_on_standard_error(self):
        # Started from a command prompt, which hands the game its standard streams and ends
        # with the game's own exit code. Wine's status alone can read SIGKILL here: the wine
        # server kills a process whose Unix side (the exit handlers of the libraries it loaded,
        # Mesa's among them) has not ended half a second after its last Windows thread did, as
        # on a loaded machine it now and then has not; the exit code Windows saw is 1 all the same.
        run = harness.run_captured([WINE, "cmd", "/c", os.path.join(self.folder, "brevant.exe")], env=self.env,
                                   timeout=SESSION_TIMEOUT)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertTrue(run.stderr.endswith(OPENGL_FAILURE + "\n"), run.stderr)

    def test_shown_in_a_box_without_standard_error(self):
        # cmd's start gives a window program no standard handles, as Explorer does.
        process = harness.start([WINE, "cmd", "/c", "start", "/wait", "brevant.exe"], env=self.env,
                                cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        box = self.find_box(process)
        self.assertNotEqual(harness.window_size(box), (800, 600), "the game's own window, not a box")
        self.assertIsNone(process.poll(), "the game ended while its box was shown")
        harness.run_x_client(["xdotool", "windowfocus", box], check=True)
        # Return closes the box, which may be gone before the key's release has reached it:
        # the game's status tells whether it took the key.
        with keyboard.Keyboard() as keys:
            try:
                keys.tap(box, "Return")
            except keyboard.WindowGone:
                pass
            self.assertEqual(process.wait(timeout=harness.EXIT_TIMEOUT), 1)
            self.assertEqual(keys.down(), [], "a key left down")

    def find_box(self, process):
        def look():
            self.assertIsNone(process.poll(), "the game ended without showing a box")
            return harness.brevant_windows()

        return wait.until(look, "a box titled Brevant", timeout=SESSION_TIMEOUT)[0]

if __name__ == "__main__":
    harness.main()
