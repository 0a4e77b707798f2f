"""The game's files on their way to the page, in headless Chromium: a first visit asks the
server for each file once, even where the host has every copy checked before use, and a
rebuild that changes nothing costs nothing; a copy in the service worker's cache that was
damaged (bits flipped, cut short) is fetched again and the cache mended, or, with no whole
copy to be had, the file is named on the page; without the worker, a damaged copy in the
browser's HTTP cache is fetched again past it; a damaged file on the server is named too;
and after one visit the page's own address plays offline with the browser's HTTP cache out
of the way. Each test has its own Chromium, site server and folders."""

import hashlib
import json
import os
import shutil
import tempfile
import unittest
from collections import Counter

import page
import site_files
import wait

SITE = page.SITE
# Nothing the browser gets may be kept in its HTTP cache: only the service worker keeps files.
NO_STORE = {"Cache-Control": "no-store"}
OFFLINE = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
# Asked for by the browser of its own accord, not part of the site.
BROWSER_OWN = ("favicon.ico",)
# The files the page fetches and checks itself, and names when they cannot be had whole.
GAME_FILES = ("index.data", "index.wasm", "index.js")


def flip_every_97th_byte(data):
    return bytes(b ^ 0xFF if i % 97 == 0 else b for i, b in enumerate(data))


def cut_to_half(data):
    return data[:len(data) // 2]


class FilesOnTheirWay(page.PageHelpers, unittest.TestCase):
    """Each case with a site copied into a folder of the test's own, served by a server of
    its own."""

    def setUp(self):
        self.assert_site_built()

    def copy_site(self):
        folder = tempfile.mkdtemp(prefix="brevant-integrity-")
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copytree(SITE, folder, dirs_exist_ok=True)
        return folder

    def visit_once(self, url, folder):
        """Loads the page and waits until the service worker keeps every file of the build."""
        self.load(url)
        cache, files = site_files.kept_files(folder)
        try:
            self.wait_for("caches.keys().then(names => names.length === 1 && names[0] === %s ? caches.open(names[0]) "
                          ": null).then(c => c ? c.keys() : []).then(k => k.length === %d)"
                          % (json.dumps(cache), len(files)), "the files in the cache " + cache, wait.LOAD_TIMEOUT)
        except AssertionError as failure:
            # Where the worker got to, and what the server was asked for.
            worker = self.page.evaluate(
                "navigator.serviceWorker.getRegistration().then(r => r ? [!!r.installing, !!r.waiting, !!r.active] : "
                "null).then(w => caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => "
                "c.keys()).then(k => n + ': ' + k.length)))).then(kept => [w, kept]))")
            raise AssertionError("%s\nworker (installing, waiting, active) and caches: %r\nasked for: %r"
                                 % (failure, worker, self.served.requests)) from None
        return cache

    def kept_digest(self, cache, name):
        return self.page.evaluate(
            "caches.open(%s).then(c => c.match(%s)).then(r => r.arrayBuffer()).then(b => crypto.subtle.digest("
            "'SHA-256', b)).then(d => Array.from(new Uint8Array(d), x => x.toString(16).padStart(2, '0')).join(''))"
            % (json.dumps(cache), json.dumps(name)))

    def damage_kept(self, cache, name, damage):
        """Replaces the worker's copy of name with a damaged one."""
        data = bytes(self.page.evaluate(
            "caches.open(%s).then(c => c.match(%s)).then(r => r.arrayBuffer()).then(b => Array.from(new Uint8Array(b)))"
            % (json.dumps(cache), json.dumps(name))))
        self.page.evaluate("caches.open(%s).then(c => c.put(%s, new Response(new Uint8Array(%s)))).then(() => true)"
                           % (json.dumps(cache), json.dumps(name), json.dumps(list(damage(data)))))
        self.assertNotEqual(self.kept_digest(cache, name), hashlib.sha256(data).hexdigest())

    def go_offline(self, served):
        """The network gone for the page, and the server with it."""
        self.page.call("Network.emulateNetworkConditions", **OFFLINE)
        served.stop()

    def test_a_first_visit_asks_for_each_file_once(self):
        # A host's headers: none, so that the browser may keep files as it sees fit; and a
        # copy to be checked with the server before each use, which the worker must still take
        # from the browser's HTTP cache as the page left it, without asking again.
        for headers in (None, {"Cache-Control": "no-cache"}):
            with self.subTest(headers=headers):
                folder = self.copy_site()
                served = self.open_browser(folder, headers)
                self.visit_once(served.url, folder)
                _, files = site_files.kept_files(folder)
                asked = Counter(path.split("?")[0].lstrip("/") or "index.html" for path in served.requests)
                for own in BROWSER_OWN:
                    asked.pop(own, None)
                self.assertEqual(asked, Counter(files + ["sw.js"]), "each of the site's files asked for once")

                # The same build made again: the worker stays, and only it is asked for.
                site_files.finish(folder, os.path.join(self.copy_site(), "site.zip"))
                del served.requests[:]
                self.load(served.url)
                self.assertTrue(set(path.lstrip("/") for path in served.requests) <= {"sw.js"},
                                "an unchanged build fetched %r" % served.requests)
                self.browser.stop()

    def test_a_damaged_kept_file_is_fetched_again_or_named(self):
        # file, what is done to it
        cases = (("index.data", flip_every_97th_byte), ("index.data", cut_to_half),
                 ("index.js", cut_to_half), ("page.css", flip_every_97th_byte))
        for name, damage in cases:
            with self.subTest(file=name, damage=damage.__name__):
                folder = self.copy_site()
                served = self.open_browser(folder, NO_STORE)
                cache = self.visit_once(served.url, folder)
                with open(os.path.join(folder, name), "rb") as f:
                    whole = hashlib.sha256(f.read()).hexdigest()

                # Online: the game plays, and the worker's cache holds the whole file again.
                self.damage_kept(cache, name, damage)
                self.load(served.url)
                self.wait_playing()
                self.assertEqual(self.kept_digest(cache, name), whole, "the cache was not mended")

                # With the server gone there is no whole copy to be had: the page names the file.
                if name in GAME_FILES:
                    self.damage_kept(cache, name, damage)
                    self.go_offline(served)
                    self.page.call("Page.navigate", url=served.url)
                    self.assert_damaged_named(name)
                self.browser.stop()

    def test_a_damaged_file_on_the_server_is_named(self):
        folder = self.copy_site()
        path = os.path.join(folder, "index.wasm")
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(flip_every_97th_byte(data))
        served = self.open_browser(folder, NO_STORE)
        self.page.call("Page.navigate", url=served.url)
        self.assert_damaged_named("index.wasm")

    def assert_damaged_named(self, name):
        """The page names the file and says that it is damaged, not that it did not come."""
        self.assert_message_shown("Brevant could not load " + name, "file %s is damaged" % name)
        text = self.page.evaluate("document.getElementById('status').innerText")
        for wrong in ("did not arrive", "missing"):
            self.assertNotIn(wrong, text)

    def test_a_damaged_copy_in_the_http_cache_is_fetched_past_it(self):
        # No worker to mend anything: the page alone, and a host that lets the browser keep
        # every file for an hour. A damaged index.data is named, and kept in the HTTP cache.
        folder = self.copy_site()
        os.remove(os.path.join(folder, "sw.js"))
        path = os.path.join(folder, "index.data")
        with open(path, "rb") as f:
            whole = f.read()
        with open(path, "wb") as f:
            f.write(flip_every_97th_byte(whole))
        served = self.open_browser(folder, {"Cache-Control": "max-age=3600"})
        self.page.call("Page.navigate", url=served.url)
        self.assert_message_shown("Brevant could not load index.data", "damaged")

        # The server has the whole file again: the kept copy does not match, and the page's
        # second fetch goes past the HTTP cache to the server.
        with open(path, "wb") as f:
            f.write(whole)
        self.page.call("Page.navigate", url=served.url + "index.html")
        self.wait_playing()

    def test_the_page_address_plays_offline_past_the_http_cache(self):
        folder = self.copy_site()
        served = self.open_browser(folder, NO_STORE)
        self.visit_once(served.url, folder)
        self.page.call("Network.setCacheDisabled", cacheDisabled=True)
        self.go_offline(served)
        for address in ("", "index.html"):
            with self.subTest(address=address or "the folder"):
                self.load(served.url + address)
                self.wait_playing()


if __name__ == "__main__":
    unittest.main()
