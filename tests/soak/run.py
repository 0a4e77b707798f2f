#!/usr/bin/env python3
"""Soak of the real game: it runs for a while on a private virtual display, driven by
random arrow and Space presses (never Escape), some at a player's pace and some in bursts
no player could type, so that it plays, dies and restarts over and over. It checks that
the memory in use (the anonymous resident set from /proc) stays flat after a warm-up, that the
frame-rate lines keep coming, that nothing but frame-rate lines is printed, that the game
restarts (where the random presses brought no restart in time, one game is then played to
its end and restarted on purpose), and that the game still closes cleanly on Escape at the
end. Prints the figures it measured.

Usage: tests/soak/run.py [--seconds N] [--executable PATH] [--seed N] [--samples FILE]
The default executable is build/test/brevant_plain (the build without sanitizers, whose
memory use is the game's own); a sanitized build's allocator keeps freed memory aside, so
its resident size is checked only against a wider allowance (--growth-kib)."""

import argparse
import os
import random
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
os.environ.setdefault("BREVANT_BUILD_DIR", os.path.join(ROOT, "build", "test"))

import harness  # noqa: E402
import screen  # noqa: E402
import wait  # noqa: E402
import xvfb  # noqa: E402

ARROWS = ["Up", "Down", "Left", "Right"]
SAMPLE_INTERVAL = 1.0
WARM_UP_SHARE = 0.25
MIN_WARM_UP = 10.0
# The longest silence allowed between frame-rate lines, beyond the longest that one round
# of reading the window and pressing keys took: a machine that stalls the game stalls that
# round too.
MAX_FPS_GAP = 5.0


def resident_kib(pid):
    """(anonymous resident memory, whole resident size) in KiB. The anonymous part is the
    memory the game allocated; the whole size also counts mapped library pages, which the
    kernel drops and reloads as it likes."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("RssAnon", "VmRSS"):
                values[key] = int(rest.split()[0])
    return values["RssAnon"], values["VmRSS"]



def preload_for(executable):
    """The sanitizer preload for a sanitized build; nothing for a plain one, whose allocator
    must stay its own."""
    with open(executable, "rb") as f:
        sanitized = b"__asan_init" in f.read()
    return os.environ.get("BREVANT_GAME_PRELOAD", "") if sanitized else ""


def wait_for_screen(game, game_over):
    """Waits until the window shows the game-over screen (or, with game_over false, any
    other), as long as the play test waits for one; returns whether it came."""
    return wait.within(lambda: screen.shows_game_over(game.grab()) == game_over,
                       give_up=lambda: game.process.poll() is not None) is not None


def play_to_a_restart(game, over):
    """Ends the game under way by sending the snake on (it runs straight into a wall by
    itself) and restarts it with Space; over: whether the game-over screen shows already.
    Returns (game overs, restarts) seen."""
    if not over:
        game.key(ARROWS[0])
        if not wait_for_screen(game, True):
            return 0, 0
    game.key("space")
    return int(not over), int(wait_for_screen(game, False))


def slope_kib_per_minute(samples):
    """Least-squares slope of (seconds, KiB) samples."""
    n = len(samples)
    if n < 2:
        return 0.0
    mean_t = sum(t for t, _ in samples) / n
    mean_v = sum(v for _, v in samples) / n
    num = sum((t - mean_t) * (v - mean_v) for t, v in samples)
    den = sum((t - mean_t) ** 2 for t, _ in samples)
    return 60.0 * num / den if den else 0.0


def longest_silence(line_counts):
    """The longest time between two samples that saw the same number of frame-rate lines,
    after the first line: time in which the game surely printed none. Samples come late on a
    loaded machine, and a line that arrived between two late samples is no silence; the
    start-up before the first line is not counted. None when no line came at all."""
    longest = None
    run_start = None
    for (t, n), previous in zip(line_counts, [None] + line_counts[:-1]):
        if n == 0:
            continue
        if previous is None or previous[1] != n:
            run_start = t
        longest = max(longest or 0.0, t - run_start)
    return longest


def soak(executable, seconds, seed, growth_kib):
    rng = random.Random(seed)
    problems = []
    samples = []
    presses = 0
    bursts = 0
    game_overs = 0
    restarts = 0
    # (seconds, frame-rate lines so far) at every sample.
    line_counts = []
    longest_round = 0.0
    with harness.Game(executable=executable, env={"LD_PRELOAD": preload_for(executable)}) as game:
        pid = game.process.pid
        start = time.monotonic()
        next_sample = start
        was_over = False
        while time.monotonic() - start < seconds:
            now = time.monotonic()
            if game.process.poll() is not None:
                problems.append(f"the game ended by itself with status {game.process.returncode}")
                break
            if now >= next_sample:
                next_sample += SAMPLE_INTERVAL
                samples.append((now - start, resident_kib(pid)))
                line_counts.append((now - start, len(game.stdout().splitlines())))
            # Looked at before every press, not once a sample: Space comes often, so a game
            # over may last well under a second, and on a loaded machine only a few happen.
            round_start = time.monotonic()
            over = screen.shows_game_over(game.grab())
            game_overs += int(over and not was_over)
            restarts += int(was_over and not over)
            was_over = over
            choice = rng.random()
            if choice < 0.15:
                # Inhuman: a burst of keys with no pause between them.
                keys = [rng.choice(ARROWS + ["space"]) for _ in range(rng.randint(5, 40))]
                game.key(*keys)
                presses += len(keys)
                bursts += 1
            elif choice < 0.35:
                game.key("space")
                presses += 1
            else:
                game.key(rng.choice(ARROWS))
                presses += 1
            longest_round = max(longest_round, time.monotonic() - round_start)
            time.sleep(rng.choice([0.0, 0.01, 0.05, 0.15, 0.3, 0.6]))
        elapsed = time.monotonic() - start
        if restarts == 0 and game.process.poll() is None:
            ended, restarted = play_to_a_restart(game, was_over)
            game_overs += ended
            restarts += restarted
        status, out, err = game.stop()

    if status != 0:
        problems.append(f"status {status} after Escape")
    if err != "":
        problems.append("standard error: " + err[:2000])
    if not harness.fps_lines_only(out):
        problems.append("standard output holds more than frame-rate lines: " +
                        repr([line for line in out.splitlines() if not line.isdigit()][:5]))
    gap = longest_silence(line_counts)
    if gap is None:
        problems.append("no frame-rate line at all")
    elif gap > MAX_FPS_GAP + longest_round:
        problems.append(f"no frame-rate line for {gap:.1f} s (the longest round of reading the window and "
                        f"pressing keys took {longest_round:.1f} s)")

    warm_up = max(MIN_WARM_UP, WARM_UP_SHARE * elapsed)
    settled = [(t, v) for t, v in samples if t >= warm_up]
    figures = {
        "seconds": round(elapsed, 1),
        "key presses": presses,
        "bursts": bursts,
        "game overs seen": game_overs,
        "restarts seen": restarts,
        "frame-rate lines": len(out.splitlines()),
        "frame rates (min/median/max)": "/".join(str(v) for v in frame_rate_summary(out)),
        "longest gap between frame-rate lines (s)": round(gap or 0.0, 1),
        "longest round of reading the window and pressing keys (s)": round(longest_round, 1),
    }
    if settled:
        anonymous = [(t, v[0]) for t, v in settled]
        base = anonymous[0][1]
        top = max(v for _, v in anonymous)
        figures.update({
            "anonymous RSS at the end of warm-up (KiB)": base,
            "anonymous RSS at the end (KiB)": anonymous[-1][1],
            "highest anonymous RSS after warm-up (KiB)": top,
            "growth after warm-up (KiB)": top - base,
            "slope after warm-up (KiB/min)": round(slope_kib_per_minute(anonymous), 1),
            "whole RSS at the end of warm-up / at the end (KiB)": f"{settled[0][1][1]} / {settled[-1][1][1]}",
        })
        if top - base > growth_kib:
            problems.append(f"resident memory grew by {top - base} KiB after warm-up (allowed {growth_kib})")
    else:
        problems.append("no memory samples after the warm-up")
    if restarts == 0:
        problems.append("no restart was seen")
    return figures, problems, samples


def frame_rate_summary(out):
    values = sorted(int(line) for line in out.splitlines() if line.isdigit())
    if not values:
        return (0, 0, 0)
    return (values[0], values[len(values) // 2], values[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=300.0)
    parser.add_argument("--executable", default=os.path.join(harness.BUILD_DIR, "brevant_plain"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--growth-kib", type=int, default=2048,
                        help="largest rise of the resident size after warm-up")
    parser.add_argument("--samples", help="write the memory samples (seconds, anonymous KiB, whole KiB) here")
    parser.add_argument("--own-display", action="store_true",
                        help="run on a private Xvfb even when DISPLAY is set")
    args = parser.parse_args()

    if args.own_display or not os.environ.get("DISPLAY"):
        server = xvfb.Xvfb()
        os.environ["DISPLAY"] = server.display
    else:
        server = None
    try:
        figures, problems, samples = soak(os.path.abspath(args.executable), args.seconds, args.seed,
                                          args.growth_kib)
    finally:
        if server is not None:
            server.stop()
    if args.samples:
        with open(args.samples, "w") as f:
            for t, (anonymous, whole) in samples:
                f.write(f"{t:.1f} {anonymous} {whole}\n")
    for name, value in figures.items():
        print(f"{name}: {value}")
    for problem in problems:
        print("PROBLEM: " + problem)
    print("soak: " + ("passed" if not problems else "failed"))
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
