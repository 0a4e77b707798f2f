"""The real executable started beside a broken copy of its resource directory: each of the
ten files missing, empty or random; font files outside their format in the ways a careless
edit or a bad disk produces them; shaders that do not compile or link; and things that are
not plain files in a file's place (a folder, a named pipe, a link to an endless device, a
giant sparse file, a file whose reads fail), which must count as missing. Every run must
print exactly the messages the game defines for it, name on standard error, once, the full
path of a file it could not read, keep drawing frames (frame-rate lines keep coming) and end
cleanly on Escape. Where a broken file cannot change the first screen
(a blur shader, a glyph-width file that merely runs long, an atlas saved with other
channels or an odd width), the window must show the very same pixels as with the shipped
files.

The cases run in parallel, each game in its own slot of one wide private X screen so that
no two windows overlap when they are read back; keys go to a window through the keyboard
focus, which the games take in turn."""

import concurrent.futures
import os
import queue
import random
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

import harness
import png
import xvfb

SHADERS = ["default.vert", "default.frag", "2d.vert", "2d.frag", "2dBlur.vert", "2dBlur.frag",
           "textRender.vert", "textRender.frag"]
BLUR_SHADERS = ("2dBlur.vert", "2dBlur.frag")
SEED = 20240611
RANDOM_SIZE = 4096
FPS_LINES_WANTED = 2
SLOT_COLUMNS = 4
SLOT_ROWS = 2
WINDOW_WIDTH = 800
WINDOW_HEIGHT = 600
# Each game renders as fast as it can; a few rasteriser threads each let several run at once.
GAME_ENV = {"LP_NUM_THREADS": "2"}
# The server has no window manager: a new window takes the keyboard's focus as it appears,
# and the harness types a key meant for the window that has the focus through the keyboard.
# An Escape for one game could then reach a game whose window appeared at that moment, and
# that game's own Escape the next one. Windows appear, and Escapes go out, one at a time.
FOCUS_CHANGE = threading.Lock()

SHADER_ERROR = "Shader Error:"
FONT_ERROR = "Error: Failed to load font.png!"
FRAMEBUFFER_ERROR = "Error: Framebuffer not complete"
# A log line with the next line of output run into it: another message, or a frame-rate
# figure right after the log's last word (as in "...unspecialized shader350").
GLUED = re.compile("(" + "|".join(re.escape(m) for m in (SHADER_ERROR, FONT_ERROR, FRAMEBUFFER_ERROR))
                   + r"|(?<=[A-Za-z])\d+)$")

FONT = os.path.join(harness.ASSETS, "font.png")
WIDTHS = os.path.join(harness.ASSETS, "font.csv")


def random_bytes(name):
    return random.Random(f"{SEED}:{name}").randbytes(RANDOM_SIZE)


def shipped_widths():
    """The shipped width lines before their END line."""
    with open(WIDTHS, "rb") as f:
        lines = f.read().split(b"\n")
    return lines[:lines.index(b"END")]


def atlas():
    with open(FONT, "rb") as f:
        return png.decode(f.read())


# Each fault writes into the copied assets folder.
def remove(name):
    return lambda assets: os.remove(os.path.join(assets, name))


def write(name, data):
    def fault(assets):
        with open(os.path.join(assets, name), "wb") as f:
            f.write(data() if callable(data) else data)
    return fault


def edit(name, change):
    def fault(assets):
        path = os.path.join(assets, name)
        with open(path, "rb") as f:
            text = f.read()
        with open(path, "wb") as f:
            f.write(change(text))
    return fault


def replace_with(name, make):
    """Puts something that is not a plain file in the file's place."""
    def fault(assets):
        path = os.path.join(assets, name)
        os.remove(path)
        make(path)
    return fault


def link_to(target):
    return lambda path: os.symlink(target, path)


def giant(path):
    # Sparse: it costs no disk, but reading it whole would need 64 GiB of memory.
    with open(path, "wb"):
        pass
    os.truncate(path, 64 << 30)


def atlas_with_channels(channels):
    def data():
        width, height, source_channels, pixels = atlas()
        return png.encode(width, height, channels, png.convert(pixels, source_channels, channels))
    return data


def atlas_widened(extra):
    def data():
        width, height, channels, pixels = atlas()
        return png.encode(width + extra, height, channels, png.widen(width, height, channels, pixels, extra))
    return data


def truncated_atlas():
    with open(FONT, "rb") as f:
        data = f.read()
    return data[:len(data) // 2]


def enormous_atlas(side):
    def data():
        width, height, channels, pixels = atlas()
        body = png.encode(width, height, channels, pixels)[len(png.header(width, height, channels)):]
        return png.header(side, side, channels) + body
    return data


def long_width_file():
    lines = shipped_widths()
    return b"\n".join(lines + [b"20"] * (300 - len(lines))) + b"\n"


def huge_widths():
    numbers = [b"99999999999999999999999", b"-99999999999999999999999", b"2147483648", b"-2147483649"]
    return b"\n".join(numbers[i % len(numbers)] for i in range(200)) + b"\n"


def binary_widths():
    rng = random.Random(f"{SEED}:binary-widths")
    return b"\n".join(bytes(rng.choice(b"\x00\x01\xff\r\t -+0123456789") for _ in range(rng.randrange(12)))
                      for _ in range(400))


def unbroken_widths():
    return b" ".join(shipped_widths()) * 500


def not_compiling(text):
    return text + b"\nthis line is not GLSL;\n"


def not_linking(text):
    # Without a main function the stage compiles, but the program cannot link.
    if b"void main(" not in text:
        raise ValueError("no main function to rename")
    return text.replace(b"void main(", b"void notMain(")


class Case:
    """unreadable: the file that the game cannot read and must name on standard error."""

    def __init__(self, name, fault, shader_errors=0, font_errors=0, same_picture=False, unreadable=None):
        self.name = name
        self.fault = fault
        self.shader_errors = shader_errors
        self.font_errors = font_errors
        self.same_picture = same_picture
        self.unreadable = unreadable


# A shader that does not compile is reported, and so is the program's link that then fails.
COMPILE_AND_LINK = 2


def cases():
    table = []
    for name in SHADERS + ["font.png", "font.csv"]:
        expected = {"shader_errors": COMPILE_AND_LINK * (name in SHADERS), "font_errors": int(name == "font.png"),
                    "same_picture": name in BLUR_SHADERS}
        table += [
            Case(f"{name} missing", remove(name), unreadable=name, **expected),
            Case(f"{name} empty", write(name, b""), **expected),
            Case(f"{name} random", write(name, random_bytes(name)), **expected),
        ]
    # A folder, a named pipe (opening it waits for a writer), an endless device, a giant
    # file and one that cannot be read, each in the place of a shader and both font files.
    for name in ["default.frag", "font.png", "font.csv"]:
        expected = {"shader_errors": COMPILE_AND_LINK * (name in SHADERS), "font_errors": int(name == "font.png"),
                    "unreadable": name}
        table += [
            Case(f"{name} a directory", replace_with(name, os.mkdir), **expected),
            Case(f"{name} a named pipe", replace_with(name, os.mkfifo), **expected),
            Case(f"{name} a link to /dev/zero", replace_with(name, link_to("/dev/zero")), **expected),
            Case(f"{name} a 64 GiB file", replace_with(name, giant), **expected),
            # It opens as a regular file, and every read of it fails.
            Case(f"{name} unreadable", replace_with(name, link_to("/proc/self/mem")), **expected),
        ]
    table += [
        Case("font.png truncated", write("font.png", truncated_atlas), font_errors=1),
        # Another format that the image library would decode: only PNG is taken.
        Case("font.png a 16-bit PGM", write("font.png", b"P5 64 32 65535\n" + bytes(64 * 32 * 2)),
             font_errors=1),
        Case("font.png grey", write("font.png", atlas_with_channels(1)), same_picture=True),
        Case("font.png grey-alpha", write("font.png", atlas_with_channels(2)), same_picture=True),
        Case("font.png RGBA", write("font.png", atlas_with_channels(4)), same_picture=True),
        Case("font.png 514 wide", write("font.png", atlas_widened(2)), same_picture=True),
        Case("font.png 513 wide", write("font.png", atlas_widened(1)), same_picture=True),
        Case("font.png claims 1073741824 square", write("font.png", enormous_atlas(1 << 30)), font_errors=1),
        Case("font.png claims 8193 square", write("font.png", enormous_atlas(8193)), font_errors=1),
        Case("font.png claims 8192 square", write("font.png", enormous_atlas(8192)), font_errors=1),
        Case("font.csv 300 lines", write("font.csv", long_width_file), same_picture=True),
        Case("font.csv huge numbers", write("font.csv", huge_widths)),
        Case("font.csv binary bytes", write("font.csv", binary_widths)),
        Case("font.csv no line breaks", write("font.csv", unbroken_widths)),
        Case("default.frag does not compile", edit("default.frag", not_compiling), shader_errors=COMPILE_AND_LINK),
        Case("textRender.vert does not compile", edit("textRender.vert", not_compiling),
             shader_errors=COMPILE_AND_LINK),
        # Each owner reports its own program's failed link.
        Case("default.frag does not link", edit("default.frag", not_linking), shader_errors=1),
        Case("2d.frag does not link", edit("2d.frag", not_linking), shader_errors=1),
        Case("2dBlur.frag does not link", edit("2dBlur.frag", not_linking), shader_errors=1, same_picture=True),
        Case("textRender.frag does not link", edit("textRender.frag", not_linking), shader_errors=1),
    ]
    return table


def startup_messages(out):
    """Splits standard output into the start-up reports and the frame-rate lines after them.
    Returns (counts of each message, frame-rate line count, problems found)."""
    counts = {SHADER_ERROR: 0, FONT_ERROR: 0, FRAMEBUFFER_ERROR: 0}
    problems = []
    lines = out.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    fps = 0
    in_log = False
    for i, line in enumerate(lines):
        if line.isdigit():
            fps += 1
            in_log = False
        elif fps:
            problems.append(f"line {i} after the first frame-rate line: {line!r}")
        elif line in counts:
            counts[line] += 1
            in_log = False
            if line == SHADER_ERROR:
                if i + 1 >= len(lines) or not lines[i + 1].startswith("  "):
                    problems.append(f"report at line {i} without its indented log")
                in_log = True
        elif not in_log:
            problems.append(f"unexpected line {i}: {line!r}")
        elif GLUED.search(line):
            problems.append(f"line {i} runs on from a log that does not end its line: {line!r}")
    return counts, fps, problems


class Outcome:
    pass


def run_case(case, slots, scratch):
    """Runs the game on one broken copy; returns what it printed, its status and its picture."""
    outcome = Outcome()
    outcome.failure = None
    outcome.frames = False
    outcome.status, outcome.out, outcome.err = None, "", ""
    slot = slots.get()
    directory = tempfile.mkdtemp(prefix="case-", dir=scratch)
    # The game finds its folder from its own executable, with every link resolved.
    outcome.assets = os.path.join(os.path.realpath(directory), "assets")
    try:
        executable = harness.make_resource_copy(directory)
        if case.fault is not None:
            case.fault(os.path.join(directory, "assets"))
        with FOCUS_CHANGE:
            game = harness.Game(executable=executable, env=GAME_ENV)
        with game:
            x = (slot % SLOT_COLUMNS) * WINDOW_WIDTH
            y = (1 + slot // SLOT_COLUMNS) * WINDOW_HEIGHT
            harness.run_x_client(["xdotool", "windowmove", game.window, str(x), str(y)], check=True)
            outcome.frames = game.wait_for_output(
                lambda out: sum(line.isdigit() for line in out.splitlines()) >= FPS_LINES_WANTED)
            outcome.picture = game.grab().pixels if outcome.frames else None
            # Escape is sent to this game's own window, and no other window appears meanwhile.
            with FOCUS_CHANGE:
                outcome.status, outcome.out, outcome.err = game.stop()
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        outcome.failure = f"{type(error).__name__}: {error}"
    finally:
        slots.put(slot)
        shutil.rmtree(directory, ignore_errors=True)
    return outcome


class BadResources(unittest.TestCase):
    def test_matrix(self):
        table = [Case("shipped files", None)] + cases()
        # One wide screen holds a grid of windows side by side, below a top row where new
        # windows appear (at the origin) and wait to be moved into their slot.
        size = f"{SLOT_COLUMNS * WINDOW_WIDTH}x{(1 + SLOT_ROWS) * WINDOW_HEIGHT}"
        with xvfb.Xvfb(size=size) as server, tempfile.TemporaryDirectory(prefix="brevant-bad-") as scratch:
            os.environ["DISPLAY"] = server.display
            slots = queue.Queue()
            for slot in range(SLOT_COLUMNS * SLOT_ROWS):
                slots.put(slot)
            # As many games at once as the cores this test may run on (taskset's, a CI
            # machine's), not as the machine has.
            workers = min(SLOT_COLUMNS * SLOT_ROWS, max(2, len(os.sched_getaffinity(0))))
            with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
                futures = [pool.submit(run_case, case, slots, scratch) for case in table]
                outcomes = [future.result() for future in futures]

        reference = outcomes[0]
        self.assertTrue(reference.frames, "the shipped files drew no frames")
        for case, outcome in zip(table, outcomes):
            with self.subTest(case=case.name):
                self.assertIsNone(outcome.failure, outcome.err)
                self.assertTrue(outcome.frames, f"no frame-rate lines; status {outcome.status}, output:\n"
                                                f"{outcome.out}\nerrors:\n{outcome.err}")
                self.assertEqual(outcome.status, 0, outcome.err)
                unreadable = ""
                if case.unreadable:
                    unreadable = f"Brevant: cannot read {os.path.join(outcome.assets, case.unreadable)}\n"
                self.assertEqual(outcome.err, unreadable)
                counts, fps, problems = startup_messages(outcome.out)
                self.assertEqual(problems, [], outcome.out)
                self.assertEqual(counts, {SHADER_ERROR: case.shader_errors, FONT_ERROR: case.font_errors,
                                          FRAMEBUFFER_ERROR: 0}, outcome.out)
                self.assertGreaterEqual(fps, FPS_LINES_WANTED)
                if case.same_picture:
                    self.assertIsNotNone(reference.picture)
                    differing = sum(a != b for a, b in zip(outcome.picture, reference.picture))
                    self.assertEqual(differing, 0, "bytes that differ from the shipped files' picture")


if __name__ == "__main__":
    harness.main()
