"""Measures the browser build's frame rate: serves build/web/site, opens it in headless
Chromium (software WebGL) and prints the page's frame-rate lines while the new game waits
on its start screen; with --desktop, the desktop game's lines on the same screen for the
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


def browser_rates(site, seconds, flags):
    with static_site.StaticSite(site) as served, cdp.Chromium(flags) as browser:
        page = browser.page
        page.call("Emulation.setDeviceMetricsOverride", width=1200, height=800, deviceScaleFactor=1, mobile=False)
        page.call("Runtime.enable")
        page.call("Page.navigate", url=served.url)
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
    args = parser.parse_args()
    report("headless Chromium", browser_rates(args.site, args.seconds, args.chromium_flag))
    if args.desktop:
        report("desktop", desktop_rates(args.desktop, args.seconds))


if __name__ == "__main__":
    main()
