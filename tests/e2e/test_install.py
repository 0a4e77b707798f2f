"""The game installed into a prefix: its files land where a desktop and a software centre
look for them, the menu entry and the metainfo validate, the entry's window class is the
window's, the installed program finds its shaders and font from wherever it is started,
and the uninstall target takes away what the installation wrote and nothing else."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

import harness
import xvfb

CMAKE = os.environ.get("BREVANT_CMAKE", "cmake")
SOURCE_ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
FONT_LICENCE = "font-LICENSE.txt"
ICON_SIZES = (48, 256)
METAINFO = os.path.join("share", "metainfo", "org.brevant.brevant.metainfo.xml")
DESKTOP_ENTRY = os.path.join("share", "applications", "org.brevant.brevant.desktop")
# Installed beside the game's own files: the manual page and the copyright and changelog.
DOCUMENTS = [os.path.join("share", "man", "man6", "brevant.6.gz"),
             os.path.join("share", "doc", "brevant", "copyright"),
             os.path.join("share", "doc", "brevant", "changelog.gz")]
# Other programs' files in the shared directories, which an uninstall must leave.
OTHERS = [os.path.join("bin", "other-game"),
          os.path.join("share", "applications", "other.desktop"),
          os.path.join("share", "icons", "hicolor", "48x48", "apps", "other.png"),
          os.path.join("share", "man", "man6", "other.6.gz"),
          os.path.join("share", "doc", "other", "copyright")]
# Shared directories the system had before, empty, where the game writes: an uninstall that
# empties them again must leave them, as they are not the game's.
EMPTY_BEFORE = [os.path.join("share", "metainfo"),
                os.path.join("share", "icons", "hicolor", "256x256", "apps")]


def png_size(path):
    """Width and height from a PNG file's header chunk."""
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise ValueError("not a PNG: " + path)
    return struct.unpack(">II", header[16:24])


def read_desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    entry = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]":
                key, _, value = line.partition("=")
                entry[key] = value
    return entry


def install(prefix, env=None):
    run = subprocess.run([CMAKE, "--install", harness.BUILD_DIR, "--prefix", prefix],
                         capture_output=True, text=True, timeout=120, env=dict(os.environ, **(env or {})))
    if run.returncode != 0:
        raise RuntimeError("cmake --install failed:\n" + run.stdout + run.stderr)


def uninstall(prefix=None, env=None):
    """Runs the uninstall script, for one prefix or (with None) every recorded installation;
    returns its output."""
    command = [CMAKE] + (["-D", "PREFIX=" + prefix] if prefix else []) + [
        "-P", os.path.join(harness.BUILD_DIR, "uninstall.cmake")]
    run = subprocess.run(command, capture_output=True, text=True, timeout=120, env=dict(os.environ, **(env or {})))
    if run.returncode != 0:
        raise RuntimeError("uninstall failed:\n" + run.stdout + run.stderr)
    return run.stdout + run.stderr


def files_under(root):
    found = set()
    for directory, _, names in os.walk(root):
        found.update(os.path.relpath(os.path.join(directory, name), root) for name in names)
    return found


def directories_under(root):
    return {os.path.relpath(directory, root) for directory, _, _ in os.walk(root)}


def setUpModule():
    xvfb.own_display()


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="brevant-prefix-")
        try:
            install(cls.prefix)
        except RuntimeError:
            shutil.rmtree(cls.prefix, ignore_errors=True)
            raise
        cls.executable = os.path.join(cls.prefix, "bin", "brevant")
        cls.data = os.path.join(cls.prefix, "share", "brevant")

    @classmethod
    def tearDownClass(cls):
        uninstall(cls.prefix)
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_resources_are_the_build_trees_with_the_font_licence(self):
        self.assertTrue(os.access(self.executable, os.X_OK), "bin/brevant is not an executable")
        wanted = sorted(os.listdir(harness.ASSETS) + [FONT_LICENCE])
        self.assertEqual(sorted(os.listdir(self.data)), wanted)
        for name in wanted:
            origin = os.path.join(SOURCE_ASSETS if name == FONT_LICENCE else harness.ASSETS, name)
            with open(origin, "rb") as a, open(os.path.join(self.data, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name + " differs from the build's copy")
        for document in DOCUMENTS:
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, document)), document)
        # The manual page names where this installation put the game and its files.
        with gzip.open(os.path.join(self.prefix, DOCUMENTS[0]), "rt") as f:
            manual = f.read()
        self.assertIn(".I %s/\n" % self.data, manual)
        self.assertIn(".IR %s ,\n" % self.executable, manual)

    def test_desktop_entry_and_metainfo_validate_and_name_the_installed_program(self):
        path = os.path.join(self.prefix, DESKTOP_ENTRY)
        check = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(check.stdout + check.stderr, "")
        # With the network, as a distribution checks it: the metainfo names no address to fetch.
        check = subprocess.run(["appstreamcli", "validate", "--pedantic", os.path.join(self.prefix, METAINFO)],
                               capture_output=True, text=True, timeout=120)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertFalse(re.search(r"^[EWIP]: ", check.stdout, re.M), check.stdout)

        entry = read_desktop_entry(path)
        self.assertEqual(entry.get("Type"), "Application")
        self.assertEqual(entry.get("Name"), "Brevant")
        self.assertEqual(entry.get("Terminal"), "false")
        self.assertEqual(entry.get("StartupWMClass"), "Brevant")
        self.assertTrue(os.access(os.path.join(self.prefix, "bin", entry.get("Exec", "")), os.X_OK),
                        "Exec does not name the installed program: " + entry.get("Exec", ""))
        icon = entry.get("Icon", "")
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon_path = os.path.join(self.prefix, "share", "icons", "hicolor", "%dx%d" % (size, size),
                                         "apps", icon + ".png")
                self.assertTrue(os.path.isfile(icon_path), icon_path)
                self.assertEqual(png_size(icon_path), (size, size))

    def test_installed_program_finds_its_files_from_elsewhere(self):
        # Started by its path, and through a link in another directory as a user's own
        # bin folder would hold it; each from a working directory with no assets in it.
        elsewhere = tempfile.mkdtemp(prefix="brevant-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        link = os.path.join(elsewhere, "brevant")
        os.symlink(self.executable, link)
        entry = read_desktop_entry(os.path.join(self.prefix, DESKTOP_ENTRY))
        for label, executable in (("by path", self.executable), ("through a link", link)):
            with self.subTest(label), harness.Game(executable=executable, cwd=elsewhere) as game:
                self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) >= 2),
                                "no frame-rate lines: " + game.stdout())
                # A dock matches the window to the menu entry by the window's class.
                wm_class = subprocess.run(["xprop", "-id", game.window, "WM_CLASS"],
                                          capture_output=True, text=True, check=True).stdout
                self.assertEqual(wm_class.split("=")[1].split(",")[-1].strip(),
                                 '"%s"' % entry["StartupWMClass"], wm_class)
                status, out, err = game.stop()
                self.assertNotIn("Shader Error", out)
                self.assertNotIn("Failed to load font.png", out)
                self.assertTrue(harness.fps_lines_only(out), out)
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "")


class Uninstalled(unittest.TestCase):
    def test_each_installation_is_removed_alone_and_only_what_it_wrote(self):
        # Two installations from the one build folder: into a prefix, and staged under
        # DESTDIR as a packager does, for the same prefix, which thus exists on this machine
        # with directories the stage lacks. Each goes by itself, and of each only the files
        # it wrote that are still as it wrote them, then the directories it created (under
        # its own DESTDIR); other programs' files, a changed one and the directories that
        # were there before, empty or not, stay.
        scratch = tempfile.mkdtemp(prefix="brevant-uninstall-")
        self.addCleanup(shutil.rmtree, scratch, True)
        prefix = os.path.join(scratch, "prefix")
        stage = os.path.join(scratch, "stage")
        staged_root = stage + prefix
        self.addCleanup(uninstall, prefix)
        self.addCleanup(uninstall, None, {"DESTDIR": stage})
        for root in (prefix, staged_root):
            for other in OTHERS:
                os.makedirs(os.path.dirname(os.path.join(root, other)), exist_ok=True)
                with open(os.path.join(root, other), "w") as f:
                    f.write("another program's file\n")
        for empty in EMPTY_BEFORE:
            os.makedirs(os.path.join(prefix, empty))
        directories_before = directories_under(prefix)
        staged_directories_before = directories_under(staged_root)
        install(prefix)
        install(prefix)  # once more into the same place: still one installation
        install(prefix, {"DESTDIR": stage})
        installed = files_under(prefix) - set(OTHERS)
        self.assertIn(os.path.join("bin", "brevant"), installed)
        self.assertEqual(files_under(staged_root) - set(OTHERS), installed)
        changed = os.path.join("share", "brevant", "2d.vert")
        with open(os.path.join(prefix, changed), "a") as f:
            f.write("// changed by the player\n")

        out = uninstall(prefix)
        self.assertEqual(files_under(prefix), set(OTHERS) | {changed})
        self.assertEqual(files_under(staged_root) - set(OTHERS), installed, "the other installation was touched")
        self.assertIn("Kept: %s (changed since it was installed)" % os.path.join(prefix, changed), out)
        for path in installed - {changed}:
            self.assertIn("Removed: " + os.path.join(prefix, path), out)
        self.assertIn("Kept: %s/ (it holds other files)" % os.path.join(prefix, "share", "brevant"), out)
        self.assertFalse(os.path.exists(os.path.join(prefix, "share", "doc", "brevant")))
        # The game's own folder stays for the changed file; every other directory is as before.
        self.assertEqual(directories_under(prefix), directories_before | {os.path.join("share", "brevant")})

        # The uninstall target, with the DESTDIR of the staged installation.
        run = subprocess.run([CMAKE, "--build", harness.BUILD_DIR, "--target", "uninstall"], capture_output=True,
                             text=True, timeout=120, env=dict(os.environ, DESTDIR=stage))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("Removed %d files, kept 0" % len(installed), run.stdout)
        self.assertEqual(files_under(staged_root), set(OTHERS))
        # The directories the installation created are gone, those that were there stay.
        self.assertEqual(directories_under(staged_root), staged_directories_before)

        # Both are forgotten once removed, and a prefix with no installation is said to have none.
        self.assertIn("Nothing to uninstall", uninstall(prefix))
        self.assertIn("Nothing to uninstall", uninstall(None, {"DESTDIR": stage}))

if __name__ == "__main__":
    harness.main()
