"""Measures the browser build's frame rate: serves build/web/site, opens it in headless
Chromium (software WebGL) and prints the page's frame-rate lines while the new game waits
on its start screen, or with --game-over on the blurred game-over screen; --scale and
--window set the screen's device pixels per CSS pixel and the window's CSS size, and so the
drawing buffer's size; with --desktop, the desktop game's lines on the same screen for the
same time, under the current X display. Build the page first: bash scripts/web.sh --build-only."""

import argparse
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

# The first report also holds the start-up; it is left out.
SKIPPED_REPORTS = 1


# The page's first frame has run once the game has told it its state.
LOAD_TIMEOUT = 60.0
LEFT = {"key": "ArrowLeft", "code": "ArrowLeft", "windowsVirtualKeyCode": 37, "nativeVirtualKeyCode": 37}


def browser_rates(site, seconds, flags, window, scale, game_over):
    with static_site.StaticSite(site) as served, cdp.Chromium(flags) as browser:
        page = browser.page
        page.call("Emulation.setDeviceMetricsOverride", width=window[0], height=window[1], deviceScaleFactor=scale,
                  mobile=False)
        page.call("Runtime.enable")
        page.call("Page.navigate", url=served.url)
        deadline = time.monotonic() + LOAD_TIMEOUT
        while not page.evaluate("(e => !!e && e.textContent !== '')(document.getElementById('spoken'))"):
            if time.monotonic() > deadline:
                raise RuntimeError("the game did not start")
            time.sleep(0.05)
        buffer = page.evaluate("(c => c.width + ' by ' + c.height)(document.getElementById('canvas'))")
        print("drawing buffer", buffer)
        if game_over:
            # Left sends the new snake into the grid's edge within a second.
            page.call("Input.dispatchKeyEvent", type="rawKeyDown", **LEFT)
            page.call("Input.dispatchKeyEvent", type="keyUp", **LEFT)
            while not page.evaluate("document.getElementById('spoken').textContent.startsWith('Game over')"):
                time.sleep(0.05)
            page.events.clear()
        time.sleep(seconds)
        page.evaluate("0")  # collects the events that arrived meanwhile
        lines = [" ".join(str(a.get("value")) for a in params["args"])
                 for method, params in page.events if method == "Runtime.consoleAPICalled"]
    return [int(line) for line in lines if line.isdigit()][SKIPPED_REPORTS:]


def desktop_rates(executable, seconds):
    with tempfile.TemporaryFile() as out:
        game = subprocess.Popen([executable], stdout=out, stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        game.terminate()
        game.wait()
        out.seek(0)
        lines = out.read().decode().split()
    return [int(line) for line in lines if line.isdigit()][SKIPPED_REPORTS:]


def report(what, rates):
    if not rates:
        print("%-28s no reports" % what)
        return
    print("%-28s median %5.1f  min %3d  max %3d  (%d reports)" % (what, statistics.median(rates), min(rates),
                                                                 max(rates), len(rates)))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seconds", type=float, default=12.0)
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--desktop", help="the desktop game to measure beside it, e.g. build/release/brevant")
    parser.add_argument("--chromium-flag", action="append", default=[], help="one more Chromium flag")
    parser.add_argument("--scale", type=float, default=1.0, help="device pixels per CSS pixel")
    parser.add_argument("--window", type=int, nargs=2, default=(1200, 688), metavar=("WIDTH", "HEIGHT"),
                        help="the window's CSS size; the page leaves the canvas 800 by 600 in the default")
    parser.add_argument("--game-over", action="store_true", help="measure the blurred game-over screen")
    args = parser.parse_args()
    report("headless Chromium", browser_rates(args.site, args.seconds, args.chromium_flag, args.window, args.scale,
                                              args.game_over))
    if args.desktop:
        report("desktop", desktop_rates(args.desktop, args.seconds))


if __name__ == "__main__":
    main()
