"""The three browser engines behind one small set of verbs, so that one set of checks plays
the page in each: Chromium through its DevTools protocol, Firefox through Marionette and
WebKit through WebKitWebDriver. Each engine starts with a profile, a port and (Firefox,
WebKit) a virtual display of its own, at a device pixel ratio, with touch or without, with
WebGL 2 or without; stop() ends every process it started.

    evaluate(expression)   a JavaScript expression's value in the page, a promise's once settled
    navigate(url)          opens the address and returns at once
    view(width, height)    the page's viewport in CSS pixels
    key(name)              a trusted press and release of one of KEYS
    keys(*names)           trusted presses and releases of KEYS in order, sent in one command
    stroke(points)         one finger down on the first point, through the others, lifted on the last
    screenshot()           the viewport as PNG bytes, in device pixels
    console()              the page's console lines, or None where the engine cannot tell them"""

import base64
import json
import re

import cdp
import marionette
import page
import wait
import webdriver
import xvfb

# Large enough for the largest view at the largest ratio the checks ask for, with the
# browser's own toolbars.
SCREEN = "3000x2000"

# name: (WebDriver key value, DOM key, DOM code, Windows key code)
KEYS = {
    "Left": ("\ue012", "ArrowLeft", "ArrowLeft", 37),
    "Up": ("\ue013", "ArrowUp", "ArrowUp", 38),
    "Right": ("\ue014", "ArrowRight", "ArrowRight", 39),
    "Down": ("\ue015", "ArrowDown", "ArrowDown", 40),
    "Space": (" ", " ", "Space", 32),
    "P": ("p", "p", "KeyP", 80),
    "W": ("w", "w", "KeyW", 87),
    "A": ("a", "a", "KeyA", 65),
    "S": ("s", "s", "KeyS", 83),
    "D": ("d", "d", "KeyD", 68),
}

# For WebDriver's scripts: the expression's value, or what it threw, once it has settled.
ASYNC_SCRIPT = """const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (%s)).then(value => done({value: value === undefined ? null : value}),
                                         error => done({error: String(error) + ' at ' + (error && error.stack)}));"""

# Touch made in the page, for an engine whose automation cannot make it: the events a finger
# gives, on the element under its first point, in one task.
PAGE_STROKE = """(points => {
  const target = document.elementFromPoint(points[0][0], points[0][1]);
  // WebKitGTK has no Touch constructor, only the older factories.
  const finger = ([x, y]) => document.createTouch(window, target, 1, x + scrollX, y + scrollY, x, y);
  const fire = (type, touch) => target.dispatchEvent(new TouchEvent(type, {
      touches: document.createTouchList(...(type === 'touchend' ? [] : [touch])),
      targetTouches: document.createTouchList(...(type === 'touchend' ? [] : [touch])),
      changedTouches: document.createTouchList(touch), bubbles: true, cancelable: true, composed: true}));
  fire('touchstart', finger(points[0]));
  points.slice(1).forEach(point => fire('touchmove', finger(point)));
  fire('touchend', finger(points[points.length - 1]));
  return true;
})(%s)"""


class Chromium:
    name = "Chromium"

    def __init__(self, ratio=1, touch=False, webgl2=True):
        self.ratio, self.touch = ratio, touch
        self.browser = cdp.Chromium([] if webgl2 else ["--disable-webgl2"])
        self.page = self.browser.page
        self.page.call("Runtime.enable")

    def stop(self):
        self.browser.stop()

    def evaluate(self, expression):
        return self.page.evaluate(expression)

    def navigate(self, url):
        self.page.call("Page.navigate", url=url)

    def view(self, width, height):
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                       deviceScaleFactor=self.ratio, mobile=False)
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=self.touch, maxTouchPoints=5 if self.touch else 1)

    def key(self, name):
        self.keys(name)

    def keys(self, *names):
        self.page.tap_keys([(key, code, number, key if len(key) == 1 else "")
                            for _, key, code, number in (KEYS[name] for name in names)])

    def stroke(self, points):
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(x=points[0][0], y=points[0][1])])
        for x, y in points[1:]:
            self.page.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[dict(x=x, y=y)])
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self):
        return base64.b64decode(self.page.call("Page.captureScreenshot", format="png")["data"])

    def console(self):
        return page.console_lines(self.page.events)


class WebDriverEngine:
    """What Firefox and WebKit share: a virtual display of their own, on which launch(display,
    ratio, touch, webgl2) starts the browser, and WebDriver's commands, sent by each in its
    own way through command(name, params), named as Marionette names them."""

    def __init__(self, ratio=1, touch=False, webgl2=True):
        self.display = xvfb.Xvfb(size=SCREEN)
        try:
            self.browser = self.launch(self.display.display, ratio, touch, webgl2)
        except Exception:
            self.display.stop()
            raise

    def stop(self):
        self.browser.stop()
        self.display.stop()

    def evaluate(self, expression):
        result = self.command("ExecuteAsyncScript", script=ASYNC_SCRIPT % expression, args=[])
        if "error" in result:
            raise RuntimeError("%s threw: %s" % (expression, result["error"]))
        return result["value"]

    def navigate(self, url):
        self.command("Navigate", url=url)

    def view(self, width, height):
        # The window holds the browser's own bars: the window is the viewport plus what
        # they take, measured, and its size is waited for.
        def fitted():
            inner, outer = self.evaluate("[[innerWidth, innerHeight], [outerWidth, outerHeight]]")
            if inner != [width, height]:
                self.command("SetWindowRect", x=0, y=0, width=width + outer[0] - inner[0],
                             height=height + outer[1] - inner[1])
            return inner

        wait.until(fitted, "the viewport to become %d by %d" % (width, height),
                   accept=lambda inner: inner == [width, height])

    def key(self, name):
        self.keys(name)

    def keys(self, *names):
        actions = []
        for name in names:
            value = KEYS[name][0]
            actions += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        self.command("PerformActions", actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def screenshot(self):
        return base64.b64decode(self.command("TakeScreenshot"))


class Firefox(WebDriverEngine):
    name = "Firefox"

    @staticmethod
    def launch(display, ratio, touch, webgl2):
        prefs = {"layout.css.devPixelsPerPx": str(ratio), "webgl.enable-webgl2": webgl2}
        if touch:
            # Touch pointer actions then give the page real touch events.
            prefs["dom.w3c_touch_events.enabled"] = 1
        return marionette.Firefox(display, prefs)

    def command(self, name, **params):
        return self.browser.marionette.call("WebDriver:" + name, **params)

    def stroke(self, points):
        moves = [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport", "duration": 0}
                 for x, y in points]
        actions = moves[:1] + [{"type": "pointerDown", "button": 0}] + moves[1:] + [{"type": "pointerUp", "button": 0}]
        self.command("PerformActions", actions=[{"type": "pointer", "id": "finger",
                                                 "parameters": {"pointerType": "touch"}, "actions": actions}])

    def console(self):
        # With devtools.console.stdout.content, each console call is a line "console.log: ..."
        # on standard output, the page's uncaught errors as "JavaScript error: http...".
        lines = []
        for line in self.browser.log().splitlines():
            match = re.match(r"console\.(\w+): (.*)", line)
            if match:
                text = match.group(2)
                lines.append(json.loads(text) if text.startswith('"') else text)
            elif line.startswith("JavaScript error: http"):
                lines.append("exception " + line)
        return lines


class WebKit(WebDriverEngine):
    name = "WebKit"
    # W3C WebDriver's HTTP commands by Marionette's names.
    COMMANDS = {"ExecuteAsyncScript": ("POST", "execute/async"), "Navigate": ("POST", "url"),
                "SetWindowRect": ("POST", "window/rect"), "PerformActions": ("POST", "actions"),
                "TakeScreenshot": ("GET", "screenshot")}

    @staticmethod
    def launch(display, ratio, touch, webgl2):
        # Touch is made in the page, whatever the browser was started with.
        return webdriver.WebKit(display, env={"GDK_SCALE": str(ratio)}, args=[] if webgl2 else ["--enable-webgl=false"])

    def command(self, name, **params):
        method, path = self.COMMANDS[name]
        return self.browser.call(method, path, params if method == "POST" else None)

    def stroke(self, points):
        # WebKitWebDriver turns touch pointer actions into mouse events.
        self.evaluate(PAGE_STROKE % json.dumps([[x, y] for x, y in points]))

    def console(self):
        return None  # not to be read in automation mode


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
