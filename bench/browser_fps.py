"""Measures the browser build's frame rate against a floor and a ceiling in one headless
Chromium (software WebGL): in each round, for the start screen, a running snake and the
game-over screen, the game's frames per second, then those of bench/floor.html drawing the
same board draws with flat colour (the floor), then those of a page that only clears its
canvas (the ceiling); it prints each pairing's ratios and the load average. With --desktop,
also the desktop game's own frame-rate lines on its start screen, under the current X
display. --window and --scale set the window's CSS size and its device pixels per CSS pixel,
and so the size of the game's drawing buffer (the floor's stays 800 by 600). Build the page
first: bash scripts/web.sh --build-only."""

import argparse
import contextlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402
import static_site  # noqa: E402

LOAD_TIMEOUT = 60.0
# The first seconds after a page starts hold its start-up (software WebGL compiles its
# pipelines on first use); they are not counted, on any page.
WARM_UP = 3.0
# After a key, until the screen it leads to holds.
SETTLE = 1.5
SCREENS = ("start", "running", "over")

# Frames of the page counted by requestAnimationFrame, as the game runs one per frame.
COUNT_FRAMES = """new Promise(done => {
  let frames = 0, first = null;
  function tick(now) {
    if (first === null) first = now; else ++frames;
    if (now - first < %f) requestAnimationFrame(tick); else done([frames, (now - first) / 1000]);
  }
  requestAnimationFrame(tick);
})"""

# The game's snake is found in its memory by its first three cells and the free entries
# after them; the page then steers it clockwise round the ring between the walls and the
# grid's edge, reading its head each frame, so that it runs for as long as it is measured.
# Keys reach the game as the browser's own key events would.
STEER = """(() => {
  const W = 30, H = 20, heap = Module.HEAP32;
  let at = -1;
  for (let i = 0; i + 8 < heap.length; ++i) {
    if (heap[i] === 285 && heap[i + 1] === 315 && heap[i + 2] === 345 && heap[i + 3] === -1 &&
        heap[i + 8] === -1) { at = i; break; }
  }
  if (at < 0) return false;
  const codes = {Up: 38, Right: 39, Down: 40, Left: 37};
  function press(name) {
    for (const type of ["keydown", "keyup"]) {
      const event = new KeyboardEvent(type, {key: "Arrow" + name, code: "Arrow" + name});
      Object.defineProperty(event, "keyCode", {get: () => codes[name]});
      window.dispatchEvent(event);
    }
  }
  window.brevantSnakeLength = () => { let n = 0; while (n < W * H && heap[at + n] !== -1) ++n; return n; };
  press("Up");
  (function steer() {
    const head = heap[at], neck = heap[at + 1], x = head % W, y = Math.floor(head / W);
    const dx = x - neck % W, dy = y - Math.floor(neck / W);
    if (dy < 0 && y <= 1) press("Right");
    else if (dx > 0 && x >= W - 2) press("Down");
    else if (dy > 0 && y >= H - 2) press("Left");
    else if (dx < 0 && x <= 1) press("Up");
    requestAnimationFrame(steer);
  })();
  return true;
})()"""


class Bench:
    def __init__(self, browser, game_url, floor_url, seconds, window, scale):
        self.page = browser.page
        self.game_url = game_url
        self.floor_url = floor_url
        self.seconds = seconds
        self.page.call("Emulation.setDeviceMetricsOverride", width=window[0], height=window[1], deviceScaleFactor=scale,
                       mobile=False)
        self.page.call("Runtime.enable")

    def open(self, url):
        self.page.call("Page.navigate", url=url)
        deadline = time.monotonic() + LOAD_TIMEOUT
        while self.page.evaluate("document.readyState") != "complete":
            if time.monotonic() > deadline:
                raise RuntimeError("the page did not load: " + url)
            time.sleep(0.05)

    def rate(self):
        frames, seconds = self.page.evaluate(COUNT_FRAMES % (self.seconds * 1000.0))
        return frames / seconds

    def key(self, code, number):
        fields = {"key": code, "code": code, "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number}
        for kind in ("rawKeyDown", "keyUp"):
            self.page.call("Input.dispatchKeyEvent", type=kind, **fields)

    def game(self, screen):
        """The game's rate on one screen, and its snake's length there."""
        self.open(self.game_url)
        deadline = time.monotonic() + LOAD_TIMEOUT
        while not self.page.evaluate("typeof Module === 'object' && Module.calledRun === true"):
            if time.monotonic() > deadline:
                raise RuntimeError("the game did not start")
            time.sleep(0.05)
        time.sleep(WARM_UP)
        self.buffer = self.page.evaluate("(c => c.width + ' by ' + c.height)(document.getElementById('canvas'))")
        length = 3
        if screen == "running":
            if not self.page.evaluate(STEER):
                raise RuntimeError("the snake was not found in the game's memory")
            time.sleep(SETTLE)
        elif screen == "over":
            self.key("ArrowLeft", 37)
            time.sleep(2 * SETTLE)
        rate = self.rate()
        if screen == "running":
            length = self.page.evaluate("brevantSnakeLength()")
        return rate, length

    def floor(self, snake):
        self.open("%s?snake=%d" % (self.floor_url, snake))
        time.sleep(WARM_UP)
        return self.rate()

    def clear_only(self):
        self.open(self.floor_url + "?clear")
        time.sleep(WARM_UP)
        return self.rate()


def desktop_rates(executable, seconds):
    with tempfile.TemporaryFile() as out:
        game = subprocess.Popen([executable], stdout=out, stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        game.terminate()
        game.wait()
        out.seek(0)
        lines = out.read().decode().split()
    # The first report also holds the start-up; it is left out.
    return [int(line) for line in lines if line.isdigit()][1:]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seconds", type=float, default=6.0, help="measured time of each page in each round")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--screens", default=",".join(SCREENS), help="which of start,running,over")
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--other", action="append", default=[],
                        help="another build's site, measured in the same rounds (e.g. today's build)")
    parser.add_argument("--desktop", help="the desktop game to measure beside it, e.g. build/release/brevant")
    parser.add_argument("--chromium-flag", action="append", default=[], help="one more Chromium flag")
    # The page fits its canvas to the window: in this one it is 800 by 600 CSS pixels, the
    # floor's size, so that at scale 1 both draw into the same buffer.
    parser.add_argument("--window", type=int, nargs=2, default=[1200, 688], metavar=("W", "H"),
                        help="the window's size in CSS pixels")
    parser.add_argument("--scale", type=float, default=1.0, help="device pixels per CSS pixel")
    args = parser.parse_args()
    screens = [s for s in args.screens.split(",") if s]

    print("load average before: %.1f %.1f %.1f" % os.getloadavg())
    results = {s: [] for s in screens}
    with contextlib.ExitStack() as stack:
        game_site = stack.enter_context(static_site.StaticSite(args.site))
        others = [stack.enter_context(static_site.StaticSite(site)) for site in args.other]
        bench_site = stack.enter_context(static_site.StaticSite(os.path.join(ROOT, "bench")))
        browser = stack.enter_context(cdp.Chromium(args.chromium_flag))
        bench = Bench(browser, game_site.url, bench_site.url + "floor.html", args.seconds, args.window, args.scale)
        for round_number in range(1, args.rounds + 1):
            for screen in screens:
                game, length = bench.game(screen)
                floor = bench.floor(length)
                clear = bench.clear_only()
                other_rates = []
                for other in others:
                    bench.game_url = other.url
                    other_rates.append(bench.game(screen)[0])
                    bench.game_url = game_site.url
                results[screen].append((game, floor, clear, other_rates))
                if round_number == 1 and screen == screens[0]:
                    print("the game's drawing buffer: " + bench.buffer)
                print("round %d %-8s game %5.1f  floor %5.1f (snake %d)  clear %5.1f%s  game/floor %.2f  game/clear %.2f"
                      % (round_number, screen, game, floor, length, clear,
                         "".join("  other %5.1f" % rate for rate in other_rates), game / floor, game / clear),
                      flush=True)
    print("load average after: %.1f %.1f %.1f" % os.getloadavg())
    # Ratios are taken within a round, then their median over the rounds.
    print("medians over %d rounds, frames per second" % args.rounds)
    for screen in screens:
        rows = results[screen]
        line = "%-8s game %5.1f  floor %5.1f  clear %5.1f  game/floor %.2f  game/clear %.2f" % (
            screen, statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows),
            statistics.median(r[2] for r in rows), statistics.median(r[0] / r[1] for r in rows),
            statistics.median(r[0] / r[2] for r in rows))
        for k in range(len(args.other)):
            line += "  game/other%d %.2f" % (k + 1, statistics.median(r[0] / r[3][k] for r in rows))
        print(line)
    if args.desktop:
        rates = desktop_rates(args.desktop, args.seconds)
        print("desktop start screen median %.1f (%d reports)" % (statistics.median(rates), len(rates)) if rates
              else "desktop: no reports")


if __name__ == "__main__":
    main()
