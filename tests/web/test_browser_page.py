"""The page itself, in headless Chromium: it plays under a strict content security policy a
host may send, and where its scripts may not run it says so in words; nothing moves on a
slow load before the page is fitted; a window shrunk under classic scrollbars is fitted
as a fresh load would fit it; a context lost again just after it came back keeps its
message; and the canvas has a name, a description and a visible keyboard focus, in a main
landmark, with a meta description and a manifest that names the app; the screen-reader
line has its prompts for every kind of input the game names. Each test has its own
Chromium and site server."""

import base64
import os
import re
import unittest

import page
import pictures
import png
import site_files

SITE = page.SITE

# What a host may send: the page's own files, the game's script as the blob the page makes
# of it, and its WebAssembly compiled.
STRICT_POLICY = "default-src 'self'; script-src 'self' blob: 'wasm-unsafe-eval'"
NO_SCRIPTS_POLICY = "default-src 'self'; script-src 'none'"
# Policies that refuse one thing the game needs, and what the page then says of it; each
# time it names the policy the game needs, and offers no reload.
SHORT_POLICIES = (("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", "run the game's script"),
                  ("default-src 'self'; script-src 'self' blob:", "compile the game's WebAssembly"))
POLICY_REFUSED = "Brevant is stopped by this site's security policy"
# A layout shift score a player does not notice; 0.1 is "good" by the usual measure.
MOST_SHIFT = 0.05
SHIFTS = """
window.layoutShift = 0;
new PerformanceObserver(list => {
  for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
}).observe({type: "layout-shift", buffered: true});
"""
# (the window a page is loaded in, the smaller one it is then shrunk to)
SHRINKS = (((1400, 1000), (700, 500)), ((1920, 1080), (1024, 600)))
CANVAS_BOX = "(r => [r.left, r.top, r.width, r.height])(document.getElementById('canvas').getBoundingClientRect())"
# The focus ring around the canvas: light pixels in a band just outside it.
RING_LEVEL = 150
RING_SHARE = 0.8
NO_RING_SHARE = 0.05
# Tab goes round the page's one field and the browser's own.
TAB_STOPS = 4
# The names the game tells the page its kinds of input by, in the game's own table, and the
# page script's table of prompts by those names.
INPUT_NAMES = re.compile(r"inputNames\[\] = \{([^}]*)\}")
PROMPTS_TABLE = re.compile(r"var PROMPTS = (\{.*?\n  \});", re.S)


class ThePage(page.PageHelpers, unittest.TestCase):

    def setUp(self):
        self.assert_site_built()

    def open_page(self, headers=None, throttle=False, before=None):
        served = self.open_browser(SITE, headers)
        if throttle:
            self.page.call("Network.emulateNetworkConditions", **page.THROTTLE)
        if before:
            self.page.call("Page.enable")
            self.page.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        self.page.call("Page.navigate", url=served.url)
        return served

    def test_a_strict_policy(self):
        self.open_page({"Content-Security-Policy": STRICT_POLICY})
        self.wait_playing()
        self.assertEqual(self.page_problems(), [], "the page broke the policy or the policy broke the page")
        self.browser.stop()

        for policy, phrase in SHORT_POLICIES:
            with self.subTest(policy=policy):
                self.open_page({"Content-Security-Policy": policy})
                self.assert_message_shown(POLICY_REFUSED, phrase, STRICT_POLICY.split("; ")[1],
                                          "Reloading the page cannot help")
                self.assertFalse(self.page.evaluate("!!document.querySelector('#status button')"),
                                 "a reload button under a policy that refuses the game")
                self.browser.stop()

        # Where the scripts may not run, the page's static words stay, in sight.
        self.open_page({"Content-Security-Policy": NO_SCRIPTS_POLICY})
        self.wait_for("document.readyState === 'complete'", "the page to load")
        words = self.page.evaluate("(e => [e.innerText, e.getBoundingClientRect().width, getComputedStyle(e).visibility])"
                                   "(document.getElementById('unscripted'))")
        self.assertIn("JavaScript", words[0])
        self.assertGreater(words[1], 0)
        self.assertEqual(words[2], "visible")
        shot = png.decode(base64.b64decode(self.page.call("Page.captureScreenshot", format="png")["data"]))
        light = sum(1 for i in range(0, len(shot[3]), shot[2]) if min(shot[3][i:i + 3]) > RING_LEVEL)
        self.assertGreater(light, pictures.STATUS_TEXT_PIXELS, "the page's words are not to be seen")

    def test_nothing_moves_before_the_first_fit(self):
        self.open_page(throttle=True, before=SHIFTS)
        self.wait_for_state("running", page.THROTTLED_LOAD_TIMEOUT)
        shift = self.page.evaluate("window.layoutShift")
        print("layout shift on a throttled load: %.4f" % shift)
        self.assertLess(shift, MOST_SHIFT)

    def test_a_shrunk_window_is_fitted_as_a_fresh_one(self):
        served = self.open_browser(SITE)
        for large, small in SHRINKS:
            with self.subTest(large=large, small=small):
                self.emulate(*small)
                self.load(served.url)
                fresh = self.page.evaluate(CANVAS_BOX)
                self.emulate(*large)
                self.load(served.url)
                self.emulate(*small)
                self.frames()
                self.assertEqual(self.page.evaluate(CANVAS_BOX), fresh)

    def test_a_context_lost_again_at_once_keeps_its_message(self):
        self.open_page()
        self.wait_playing()
        self.page.evaluate("window.loseForTest = Module.ctx.getExtension('WEBGL_lose_context'), loseForTest.loseContext(), "
                           "true")
        self.wait_for_state("lost")
        # Lost again in the first frame after coming back, before the page hides its message.
        self.page.evaluate("Module.canvas.addEventListener('webglcontextrestored', () => requestAnimationFrame(() => "
                           "(window.lostAgain = true, loseForTest.loseContext())), {once: true}), "
                           "loseForTest.restoreContext(), true")
        self.wait_for("window.lostAgain && Module.ctx.isContextLost()", "the second loss")
        self.frames(6)
        state, hidden, text = self.status()
        self.assertEqual((state, hidden), ("lost", False), "no message over a lost context")
        self.assertIn("The picture was lost", text)
        self.page.evaluate("loseForTest.restoreContext(), true")
        self.wait_playing()
        self.assertEqual(self.page_problems(), [])

    def test_prompts_for_every_kind_of_input(self):
        with open(os.path.join(site_files.SOURCE, "app", "mainWeb.cpp"), encoding="utf-8") as f:
            names = INPUT_NAMES.search(f.read())
        self.assertIsNotNone(names, "no table of input names in the game's source")
        names = re.findall(r'"([^"]*)"', names.group(1))
        self.open_page()
        self.wait_playing()
        table = PROMPTS_TABLE.search(self.page.evaluate("fetch('page.js').then(r => r.text())"))
        self.assertIsNotNone(table, "no table of prompts in the page's script")
        prompts = self.page.evaluate("(%s)" % table.group(1))
        self.assertEqual([n for n in names if n not in prompts], [], "kinds of input without the page's prompts")
        # The line is put in each kind's own words.
        for name in names:
            with self.subTest(input=name):
                self.page.evaluate("Module.onGameState('paused', 0, %r)" % name)
                self.assertEqual(self.page.evaluate("document.getElementById('spoken').textContent"),
                                 "Paused. " + prompts[name]["resume"])

    def test_names_landmark_and_focus(self):
        served = self.open_page()
        self.wait_playing()
        self.page.call("Accessibility.enable")
        nodes = self.page.call("Accessibility.getFullAXTree")["nodes"]

        def value(node, field):
            return node.get(field, {}).get("value", "")

        canvas = [n for n in nodes if value(n, "role") == "application"]
        self.assertEqual(len(canvas), 1, "no one canvas in the accessibility tree")
        self.assertIn("Brevant", value(canvas[0], "name"))
        self.assertIn("Arrow keys", value(canvas[0], "description"))
        self.assertTrue([n for n in nodes if value(n, "role") == "main"], "no main landmark")
        self.assertTrue(self.page.evaluate("document.querySelector('meta[name=description]').content"))
        self.assertEqual(self.page.call("Page.getAppId").get("appId"), served.url, "the manifest names no app")

        # Focused by the page on loading, and then by a click, the canvas has no ring round it.
        self.frames()
        self.assertTrue(self.focused(), "the canvas does not hold the keyboard after loading")
        self.assertLess(self.ring_above(), NO_RING_SHARE * 800, "a focus ring before any Tab")
        left, top = self.origin
        for kind in ("mousePressed", "mouseReleased"):
            self.page.call("Input.dispatchMouseEvent", type=kind, x=left + 400, y=top + 300, button="left", clickCount=1)
        self.frames()
        self.assertLess(self.ring_above(), NO_RING_SHARE * 800, "a focus ring after a click")

        # The keyboard brings the focus back to the canvas, past the browser's own stops, and
        # it is seen.
        self.page.evaluate("Module.canvas.blur(), true")
        for _ in range(TAB_STOPS):
            self.key("Tab")
            if self.focused():
                break
        self.assertTrue(self.focused(), "Tab does not bring the focus to the canvas")
        self.frames()
        self.assertGreater(self.ring_above(), RING_SHARE * 800, "no focus ring to be seen above the canvas")

    def ring_above(self):
        """The light pixels in the band just above the canvas, where its focus ring shows."""
        left, top = self.origin
        band = self.page.call("Page.captureScreenshot", format="png",
                              clip={"x": left, "y": top - 4, "width": 800, "height": 4, "scale": 1})
        width, height, channels, pixels = png.decode(base64.b64decode(band["data"]))
        return sum(1 for i in range(0, len(pixels), channels) if min(pixels[i:i + 3]) > RING_LEVEL)


if __name__ == "__main__":
    unittest.main()
