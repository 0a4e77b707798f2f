"""Release builds as a distribution makes them, in Debian's games layout: two builds from
source trees and build trees in different places give the same game, byte for byte, and
with SOURCE_DATE_EPOCH the same Debian package; the package holds the game's files where
Debian wants them, with its metadata and dependencies, passes lintian with no error or
warning; its manual page names the package's own paths; installed with dpkg beside the game
installed from the same build folder, uninstalling that leaves dpkg's files alone; and the
game, unpacked from it or installed into a prefix, plays."""

import concurrent.futures
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import builds
import harness
import xvfb

CPACK = os.environ.get("BREVANT_CPACK", "cpack")
MAINTAINER = "Release Test <release-test@example.org>"
LAYOUT = ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_INSTALL_BINDIR=games", "-DCMAKE_INSTALL_DATADIR=share/games",
          "-DBREVANT_MAINTAINER=" + MAINTAINER]
# 2026-12-18 12:00 UTC, the date of the package's changelog entry.
SOURCE_DATE_EPOCH = "1797595200"
PACKAGE = "brevant_1.0_{}.deb"
DATA = "usr/share/games/brevant/"
SHIPPED = ["usr/games/brevant",
           *(DATA + name for name in ["default.vert", "default.frag", "2d.vert", "2d.frag", "2dBlur.vert",
                                      "2dBlur.frag", "textRender.vert", "textRender.frag", "font.png",
                                      "font.csv", "font-LICENSE.txt"]),
           "usr/share/applications/org.brevant.brevant.desktop",
           "usr/share/metainfo/org.brevant.brevant.metainfo.xml",
           "usr/share/icons/hicolor/48x48/apps/brevant.png",
           "usr/share/icons/hicolor/256x256/apps/brevant.png",
           "usr/share/man/man6/brevant.6.gz",
           "usr/share/doc/brevant/copyright",
           "usr/share/doc/brevant/changelog.gz"]
GLFW_EITHER = re.compile(r"libglfw3 \(>= [^)]+\) \| libglfw3-wayland \(>= [^)]+\)")
# The calls that create, change or remove a file, traced in cpack and all it starts; for
# each call other than an open, which of its path arguments it changes.
CHANGED_PATHS = {"mkdir": [0], "mkdirat": [0], "rmdir": [0], "unlink": [0], "unlinkat": [0], "rename": [0, 1],
                 "renameat": [0, 1], "renameat2": [0, 1], "link": [1], "linkat": [1], "symlink": [1],
                 "symlinkat": [1], "truncate": [0], "chmod": [0], "fchmodat": [0], "mknod": [0], "mknodat": [0]}
OPENS = ("open", "openat", "creat")
WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC)\b")
# strace -y shows the directory a descriptor or AT_FDCWD stands for as <path>.
TRACED_CALL = re.compile(r"^(\w+)\((.*)\)\s+= (-?\d+)(?:<(.*)>)?")
PATH_ARGUMENT = re.compile(r'(?:(?:AT_FDCWD|\d+)<([^>]*)>, )?"((?:[^"\\]|\\.)*)"')
WORKING_DIRECTORY = re.compile(r"AT_FDCWD<([^>]*)>")
# What any program may write to outside the tree: the null device and terminals.
DEVICES = "/dev/"


def ignore_build_output(directory, names):
    """Leaves out the source tree's own build directories and repository data."""
    if os.path.abspath(directory) != os.path.abspath(builds.SOURCE_DIR):
        return []
    return [name for name in names if name.startswith("build") or name == ".git"]


def changed_paths(trace_dir):
    """The absolute paths that the traced processes (strace -ff -y, one file each in
    trace_dir) created, opened for writing, renamed or removed. A relative path is taken
    from the directory its call names, else from the process's working directory as its
    last AT_FDCWD showed it (the loader's first opens show it in every process)."""
    changed = set()
    for name in os.listdir(trace_dir):
        cwd = None
        with open(os.path.join(trace_dir, name), errors="replace") as f:
            for line in f:
                call = TRACED_CALL.match(line)
                if call is None or int(call.group(3)) < 0:
                    continue
                function, arguments, result_path = call.group(1), call.group(2), call.group(4)
                known = WORKING_DIRECTORY.findall(arguments)
                cwd = known[-1] if known else cwd
                if function in OPENS:
                    if result_path and (function == "creat" or WRITE_FLAGS.search(arguments)):
                        changed.add(result_path)
                    continue
                paths = PATH_ARGUMENT.findall(arguments)
                for index in CHANGED_PATHS.get(function, []):
                    directory, path = paths[index] if index < len(paths) else ("", "<undecoded path>")
                    base = directory or cwd or "<unknown working directory>"
                    changed.add(os.path.normpath(os.path.join(base, path)))
    return changed


def release(scratch, source_name, build_name, jobs):
    """Copies the sources to scratch/source_name, builds them in scratch/build_name and
    makes the package there, with every file cpack and what it starts change traced;
    returns (the build directory, the changed paths outside it)."""
    source = os.path.join(scratch, source_name)
    build_dir = os.path.join(scratch, build_name)
    trace_dir = os.path.join(scratch, build_name + "-trace")
    os.mkdir(trace_dir)
    shutil.copytree(builds.SOURCE_DIR, source, ignore=ignore_build_output, symlinks=True)
    builds.build(source, build_dir, LAYOUT, jobs=jobs)
    strace = ["strace", "-f", "-ff", "-y", "-qq", "-s", "4096", "-e", "signal=none", "-o",
              os.path.join(trace_dir, "trace"), "-e", "trace=" + ",".join([*OPENS, *CHANGED_PATHS])]
    run = subprocess.run(strace + [CPACK, "-G", "DEB"], cwd=build_dir, capture_output=True, text=True,
                         env=dict(os.environ, SOURCE_DATE_EPOCH=SOURCE_DATE_EPOCH), timeout=builds.BUILD_TIMEOUT)
    if run.returncode != 0:
        raise RuntimeError("cpack -G DEB failed:\n" + run.stdout + run.stderr)
    # cpack installs into a staging folder of its own: that is no installation to remove later.
    records = os.listdir(os.path.join(build_dir, "installs"))
    if records:
        raise RuntimeError("cpack's staging install was recorded for uninstalling: %s" % records)
    outside = sorted(path for path in changed_paths(trace_dir)
                     if not path.startswith((build_dir + os.sep, DEVICES)))
    return build_dir, outside


def setUpModule():
    xvfb.own_display()


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Release(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="brevant-release-")
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                      check=True).stdout.strip()
        # Source and build paths of different lengths, so that any path inside shows.
        places = [("source", "build"), ("another-source-tree", "build-elsewhere")]
        jobs = max(1, (os.cpu_count() or 2) // len(places))
        try:
            with concurrent.futures.ThreadPoolExecutor(max_workers=len(places)) as pool:
                releases = list(pool.map(lambda place: release(cls.scratch, *place, jobs), places))
        except Exception:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise
        cls.builds = [build_dir for build_dir, _ in releases]
        cls.written_outside = [outside for _, outside in releases]
        cls.packages = [os.path.join(build_dir, PACKAGE.format(architecture)) for build_dir in cls.builds]
        cls.package = cls.packages[0]
        cls.architecture = architecture

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_two_builds_in_other_places_give_the_same_bytes(self):
        first, second = (read(os.path.join(build_dir, "brevant")) for build_dir in self.builds)
        self.assertTrue(first == second, "the two builds' executables differ")
        first, second = (read(package) for package in self.packages)
        self.assertTrue(first == second, "the two packages differ with SOURCE_DATE_EPOCH set")

    def test_cpack_changes_nothing_outside_its_build_tree(self):
        # Two packages built at once on one machine must not meet anywhere.
        for build_dir, outside in zip(self.builds, self.written_outside):
            self.assertEqual(outside, [], build_dir)

    def test_package_metadata(self):
        def field(name):
            return subprocess.run(["dpkg-deb", "--field", self.package, name], capture_output=True, text=True,
                                  check=True).stdout.rstrip("\n")
        self.assertEqual(field("Package"), "brevant")
        self.assertEqual(field("Version"), "1.0")
        self.assertEqual(field("Section"), "games")
        self.assertEqual(field("Architecture"), self.architecture)
        self.assertEqual(field("Maintainer"), MAINTAINER)
        self.assertEqual(field("Homepage"), "", "the project has no home page")
        summary, *body = field("Description").split("\n")
        self.assertTrue(summary and body, "no summary or no long description")
        self.assertTrue(all(line.startswith(" ") and len(line) <= 80 for line in body), body)
        depends = [part.strip() for part in field("Depends").split(",")]
        self.assertEqual(len([part for part in depends if GLFW_EITHER.fullmatch(part)]), 1, depends)
        for library in ("libc6", "libglew", "libstdc++6"):
            self.assertTrue(any(part.startswith(library) for part in depends), (library, depends))

    def test_package_contents(self):
        listing = subprocess.run(["dpkg-deb", "--contents", self.package], capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if not mode.startswith("d"):
                files[path.removeprefix("./")] = mode
        self.assertEqual(sorted(files), sorted(SHIPPED))
        for path, mode in files.items():
            self.assertEqual(mode, "-rwxr-xr-x" if path == "usr/games/brevant" else "-rw-r--r--", path)
        # The manual page names the package's own paths, and the changelog its maintainer.
        unpacked = tempfile.mkdtemp(prefix="contents-", dir=self.scratch)
        subprocess.run(["dpkg-deb", "--extract", self.package, unpacked], check=True)
        with gzip.open(os.path.join(unpacked, "usr/share/man/man6/brevant.6.gz"), "rt") as f:
            manual = f.read()
        self.assertIn(".I /usr/share/games/brevant/\n", manual)
        self.assertIn(".IR /usr/games/brevant ,\n", manual)
        self.assertNotIn("PREFIX", manual)
        with gzip.open(os.path.join(unpacked, "usr/share/doc/brevant/changelog.gz"), "rt") as f:
            self.assertIn(" -- %s  " % MAINTAINER, f.read())

    def test_lintian_finds_no_error_or_warning(self):
        run = subprocess.run(["lintian", "--pedantic", self.package], capture_output=True, text=True,
                             timeout=builds.BUILD_TIMEOUT)
        reported = [line for line in run.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(reported, [], run.stdout + run.stderr)
        self.assertIn(run.returncode, (0, 1, 2), run.stderr)

    def test_uninstalling_leaves_the_files_dpkg_owns(self):
        # A throwaway root with a dpkg database of its own: the game installed there from the
        # build folder into /usr and /usr/local, then the package installed over the first
        # (dpkg takes its files over), and one file of the second changed by hand.
        if os.geteuid() != 0:
            self.skipTest("dpkg gives the unpacked files their owners only when run as root")
        root = tempfile.mkdtemp(prefix="dpkg-root-", dir=self.scratch)
        for directory in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log"):
            os.makedirs(os.path.join(root, directory))
        open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
        staged = dict(os.environ, DESTDIR=root)
        for prefix in ("/usr", "/usr/local"):
            subprocess.run([builds.CMAKE, "--install", self.builds[0], "--prefix", prefix], env=staged,
                           check=True, capture_output=True, timeout=builds.BUILD_TIMEOUT)
        dpkg = ["dpkg", "--root=" + root, "--log=" + os.path.join(root, "var/log/dpkg.log")]
        subprocess.run(dpkg + ["--force-depends", "--force-not-root", "--install", self.package], check=True,
                       capture_output=True, timeout=builds.BUILD_TIMEOUT)
        changed = os.path.join(root, "usr/local/share/games/brevant/font.csv")
        with open(changed, "a") as f:
            f.write("changed\n")

        run = subprocess.run([builds.CMAKE, "--build", self.builds[0], "--target", "uninstall"], env=staged,
                             capture_output=True, text=True, timeout=builds.BUILD_TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        owned = [path.removeprefix("usr/") for path in SHIPPED]
        for path in owned:
            self.assertIn("Kept: %s/usr/%s (it belongs to the Debian package brevant)" % (root, path), run.stdout)
        self.assertIn("Kept: %s (changed since it was installed)" % changed, run.stdout)
        self.assertIn("Removed %d files, kept %d" % (len(SHIPPED) - 1, len(SHIPPED) + 1), run.stdout)
        verify = subprocess.run(dpkg + ["--verify", "brevant"], capture_output=True, text=True)
        self.assertEqual((verify.returncode, verify.stdout), (0, ""), verify.stderr)
        left = set()
        for directory, _, names in os.walk(os.path.join(root, "usr", "local")):
            left.update(os.path.join(directory, name) for name in names)
        self.assertEqual(left, {changed})

    def test_the_game_installed_in_the_games_layout_plays(self):
        # Unpacked from the package, and installed by CMake into a prefix of its own.
        unpacked = tempfile.mkdtemp(prefix="root-", dir=self.scratch)
        subprocess.run(["dpkg-deb", "--extract", self.package, unpacked], check=True)
        prefix = tempfile.mkdtemp(prefix="prefix-", dir=self.scratch)
        subprocess.run([builds.CMAKE, "--install", self.builds[0], "--prefix", prefix], check=True,
                       capture_output=True)
        self.assertTrue(os.path.isfile(os.path.join(prefix, DATA.removeprefix("usr/"), "default.vert")))
        elsewhere = tempfile.mkdtemp(prefix="elsewhere-", dir=self.scratch)
        for label, executable in (("from the package", os.path.join(unpacked, "usr", "games", "brevant")),
                                  ("installed into a prefix", os.path.join(prefix, "games", "brevant"))):
            with self.subTest(label), harness.Game(executable=executable, cwd=elsewhere) as game:
                self.assertTrue(game.wait_for_output(lambda out: len(out.splitlines()) >= 2),
                                "no frame-rate lines: " + game.stdout() + game.stderr())
                status, out, err = game.stop()
                # Nothing but frame-rate lines and no file it could not read: it found them all.
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "")
                self.assertTrue(harness.fps_lines_only(out), out)

if __name__ == "__main__":
    unittest.main()
