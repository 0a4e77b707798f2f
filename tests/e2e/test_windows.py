"""The Windows build as a player gets it: the zip that scripts/windows.sh writes holds the
executable, its assets and the licences, nothing else; unpacked into a folder whose name
holds a space and a non-ASCII letter, it is played under wine on a private X server with a
private wine prefix, started from another working directory. The game is the same one the
Linux play test plays, so that test's checks run on it unchanged; they find the snake by its
colours, and the food, which follows msvcrt's rand here, is not looked for at all."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import harness
import test_play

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
BOOT_TIMEOUT = 300

ASSETS = {"default.vert", "default.frag", "2d.vert", "2d.frag", "2dBlur.vert", "2dBlur.frag",
          "textRender.vert", "textRender.frag", "font.png", "font.csv"}
# What a bare Windows installation provides: the executable must need no other library.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll",
               "opengl32.dll", "glu32.dll", "ole32.dll", "winmm.dll"}
FONT_ERROR = "Error: Failed to load font.png!"
FPS_LINES_WANTED = 2


def wine_env(prefix):
    """Wine kept quiet (no debug channels, no offer to install Mono or Gecko), in its own
    prefix, and reading Unix file names as UTF-8 whatever the caller's locale."""
    return {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=", "LC_ALL": "C.UTF-8"}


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
            names = {n for n in archive.namelist() if not n.endswith("/")}
        shipped = {"brevant.exe"} | {"assets/" + name for name in ASSETS}
        self.assertLessEqual(shipped, names)
        self.assertIn("licences/font.txt", names)
        extra = [n for n in names - shipped if not n.startswith("licences/") and n != "LICENSE.txt"]
        self.assertEqual(extra, [])

    def test_a_window_program_with_its_icon_needing_only_system_libraries(self):
        with tempfile.TemporaryDirectory() as scratch:
            with zipfile.ZipFile(ZIP) as archive:
                exe = archive.extract("brevant.exe", scratch)
            headers = subprocess.run([OBJDUMP, "-p", exe], capture_output=True, text=True, check=True).stdout
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        # The icon group under the name the window library loads for the window.
        self.assertRegex(headers, r"name: \[.*\]: GLFW_ICON")
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
        self.assertTrue(dlls, headers)
        self.assertLessEqual(dlls, SYSTEM_DLLS)


class WindowsPlay(test_play.Play):
    """The Linux play test's game, started as brevant.exe under wine."""

    def setUp(self):
        super().setUp()
        scratch = tempfile.mkdtemp(prefix="brevant-windows-", dir=harness.BUILD_DIR)
        self.addCleanup(shutil.rmtree, scratch, True)
        self.folder = os.path.join(scratch, FOLDER)
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(self.folder)
        self.elsewhere = os.path.join(scratch, "elsewhere")
        os.mkdir(self.elsewhere)
        self.env = wine_env(private_prefix(scratch))
        # Cleanups run last first: the prefix's server and its processes end before the
        # folder is removed.
        self.addCleanup(subprocess.run, [WINESERVER, "--kill"], env=dict(os.environ, **self.env))

    def start_game(self):
        game = harness.Game(command=[WINE, os.path.join(self.folder, "brevant.exe")], env=self.env,
                            cwd=self.elsewhere)
        self.assertEqual(game.name(), "Brevant")
        self.assertEqual(game.geometry(), (800, 600))
        # With no window manager, wine's window does not take the keyboard focus by itself.
        subprocess.run(["xdotool", "windowfocus", game.window], check=True)
        return game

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
        self.assertEqual(err, "")


if __name__ == "__main__":
    unittest.main()
