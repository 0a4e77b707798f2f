"""Times a first visit to the browser build on a slow phone connection: headless Chromium
with DevTools' Slow 4G figures (562.5 ms of latency, 180 kB/s down, 84.4 kB/s up), the site
served with gzip -9 as a host would serve it (the pages, scripts, style sheet, manifest,
licence and the game's WebAssembly and data compressed, the PNG icons as they are), each
visit in a fresh Chromium with an empty cache and no service worker. For each visit it
prints the time from the navigation's start to the game's first frame (when the page takes
its loading message away, the frame after the game's start has been drawn), the bytes the
page received by then and the time those bytes alone take at 180 kB/s; then the medians,
and the requests of the last visit of each site: when each was asked for, when its answer
began and when it had come. --plain serves the files as built; --other SITE times another
build in the same rounds, the two taking turns. Build the page first: bash scripts/web.sh
--build-only."""

import argparse
import functools
import gzip
import http.server
import os
import statistics
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402

# DevTools' Slow 4G preset, as Chromium's network panel applies it.
LATENCY_MS = 562.5
DOWN_BYTES_PER_S = 180000
UP_BYTES_PER_S = 84375
# What a host compresses: text, the WebAssembly and the game's data package.
COMPRESSED = (".html", ".js", ".css", ".wasm", ".data", ".webmanifest", ".txt")
# Ten times what the slowest visit measured here takes.
VISIT_TIMEOUT = 60.0
POLL = 0.05

# Set before the page's own scripts run: the moment the status area first says the game is
# running, on the page's clock (milliseconds from the navigation's start).
RECORD_FIRST_FRAME = """(() => {
  new MutationObserver((changes, observer) => {
    const status = document.getElementById('status');
    if (status && status.dataset.state === 'running') {
      window.brevantFirstFrame = performance.now();
      observer.disconnect();
    }
  }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state']});
})()"""

# The document and every file the page fetched by its first frame, with their times.
REQUESTS = """(() => {
  const end = window.brevantFirstFrame;
  const name = entry => new URL(entry.name).pathname.replace(/^\\//, '') || 'index.html';
  return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .filter(entry => entry.responseEnd <= end)
    .map(entry => [name(entry), entry.startTime, entry.responseStart, entry.responseEnd, entry.transferSize]);
})()"""


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the site's files, compressed where a host would compress them and the browser
    accepts it, each compressed once."""

    def __init__(self, *args, compress, cache, **kwargs):
        self.compress = compress
        self.cache = cache
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        encode = (self.compress and path.endswith(COMPRESSED)
                  and "gzip" in self.headers.get("Accept-Encoding", ""))
        key = (path, encode)
        if key not in self.cache:
            with open(path, "rb") as f:
                body = f.read()
            self.cache[key] = gzip.compress(body, 9, mtime=0) if encode else body
        body = self.cache[key]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        if encode:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.wfile.write(body)


class Site:
    """One site's folder served on 127.0.0.1 on a port of its own, from a thread."""

    def __init__(self, folder, compress):
        handler = functools.partial(Handler, directory=folder, compress=compress, cache={})
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.folder = folder

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def visit(url):
    """One first visit in a fresh Chromium: (first frame in ms, bytes received, requests)."""
    with cdp.Chromium() as browser:
        page = browser.page
        page.call("Network.enable")
        page.call("Network.emulateNetworkConditions", offline=False, latency=LATENCY_MS,
                  downloadThroughput=DOWN_BYTES_PER_S, uploadThroughput=UP_BYTES_PER_S)
        page.call("Page.enable")
        page.call("Page.addScriptToEvaluateOnNewDocument", source=RECORD_FIRST_FRAME)
        page.call("Page.navigate", url=url)
        deadline = time.monotonic() + VISIT_TIMEOUT
        while True:
            first = page.evaluate("window.brevantFirstFrame || null")
            if first:
                break
            if time.monotonic() > deadline:
                state = page.evaluate("(s => s ? s.dataset.state + ': ' + s.innerText : 'no page')"
                                      "(document.getElementById('status'))")
                raise RuntimeError("no first frame within %.0f s at %s (%s)" % (VISIT_TIMEOUT, url, state))
            time.sleep(POLL)
        requests = page.evaluate(REQUESTS)
    return first, sum(r[4] for r in requests), requests


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--visits", type=int, default=5, help="first visits to each site")
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--other", action="append", default=[], help="another build's site, timed in the same rounds")
    parser.add_argument("--plain", action="store_true", help="serve the files as built, without gzip")
    args = parser.parse_args()

    print("Slow 4G: %.1f ms latency, %d bytes/s down; %s; load average %.1f %.1f %.1f"
          % (LATENCY_MS, DOWN_BYTES_PER_S, "as built" if args.plain else "gzip -9", *os.getloadavg()))
    sites = [Site(folder, not args.plain) for folder in [args.site] + args.other]
    results = {site.url: [] for site in sites}
    last = {}
    try:
        for number in range(1, args.visits + 1):
            for site in sites:
                first, received, requests = visit(site.url)
                results[site.url].append((first, received))
                last[site.url] = requests
                print("visit %d  %-40s first frame %6.0f ms  %7d bytes  bytes alone %5.0f ms"
                      % (number, site.folder, first, received, 1000.0 * received / DOWN_BYTES_PER_S), flush=True)
    finally:
        for site in sites:
            site.stop()

    print("medians over %d visits" % args.visits)
    for site in sites:
        rows = results[site.url]
        received = statistics.median(r[1] for r in rows)
        print("%-40s first frame %6.0f ms  %7d bytes  bytes alone %5.0f ms"
              % (site.folder, statistics.median(r[0] for r in rows), received, 1000.0 * received / DOWN_BYTES_PER_S))
    for site in sites:
        print("the last visit's requests, %s: asked, answer begun, come (ms), bytes" % site.folder)
        for name, start, response_start, response_end, size in sorted(last[site.url], key=lambda r: r[1]):
            print("  %-22s %6.0f %6.0f %6.0f %7d" % (name, start, response_start, response_end, size))


if __name__ == "__main__":
    main()
