"""Keys pressed on an X display for the end-to-end tests, and the display's keyboard read back.

A key goes to a window the way a user's would reach it: through the keyboard (the XTEST
extension) when that window has the focus, and as an event sent to the window itself when
it has not. Through the keyboard, a key's press and its release leave together in one
request batch, which the server carries out whatever becomes of the window in between: a
game that quits on the press cannot leave the key held down in the server, where it would
repeat into the next test's game. (xdotool decides again before the release, and a window
gone by then ended it with the key still down.)

    with keyboard.Keyboard() as keys:
        keys.tap(window, "Left", "p")         # the turn and P together, nothing between them
        keys.hold(window, "Left", 0.3)
    keyboard.keys_down()                      # the names of the keys down on the display

A Keyboard connects to its display when it is made; a display that turns the first
connection away is tried once more after a pause, as every X client of the suite is."""

import ctypes
import ctypes.util
import os
import threading
import time

SECOND_TRY_DELAY = 1.0
KEY_PRESS = 2
KEY_RELEASE = 3
KEY_PRESS_MASK = 1
BAD_WINDOW = 3
CURRENT_TIME = 0
# xdotool's names for the modifiers, as the tests write combinations ("alt+Return").
MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "super": "Super_L"}
MODIFIER_MASKS = {"Shift_L": 1 << 0, "Control_L": 1 << 2, "Alt_L": 1 << 3, "Super_L": 1 << 6}


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("key", XKeyEvent), ("pad", ctypes.c_long * 24)]


class XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


def _load():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
    # Games of one test may run in threads of their own, each with its own connection.
    x11.XInitThreads()
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToString.restype = ctypes.c_char_p
    x11.XKeysymToString.argtypes = [ctypes.c_ulong]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XkbKeycodeToKeysym.restype = ctypes.c_ulong
    x11.XkbKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.c_int]
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    x11.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return x11, xtst


X11, XTST = _load()
# Xlib's own handler ends the whole process on an error, such as an event sent to a window
# that has just gone: each connection's errors are kept here instead, for its caller to read.
ERRORS = {}
ERRORS_LOCK = threading.Lock()


@ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(XErrorEvent))
def _keep_error(display, error):
    with ERRORS_LOCK:
        ERRORS.setdefault(display, []).append(error.contents.error_code)
    return 0


X11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
X11.XSetErrorHandler(_keep_error)


class WindowGone(RuntimeError):
    """Keys were sent to a window that was no longer there."""


class Keyboard:
    """A connection of the test's own to a display (by default the one in DISPLAY), for
    pressing keys and reading which are down. Use as a context manager, or close() it, while
    the display still runs."""

    def __init__(self, display=None):
        name = (os.environ.get("DISPLAY", "") if display is None else display).encode()
        self.display = X11.XOpenDisplay(name)
        if not self.display:
            time.sleep(SECOND_TRY_DELAY)
            self.display = X11.XOpenDisplay(name)
        if not self.display:
            raise RuntimeError("the test cannot open the display %r" % name.decode())
        self.lock = threading.Lock()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.display:
            X11.XCloseDisplay(self.display)
            with ERRORS_LOCK:
                ERRORS.pop(self.display, None)
            self.display = None

    def _keycode(self, name):
        keysym = X11.XStringToKeysym(MODIFIERS.get(name, name).encode())
        code = X11.XKeysymToKeycode(self.display, keysym) if keysym else 0
        if not code:
            raise ValueError("no key %r on the display's keyboard" % name)
        return code

    def _chord(self, combination):
        """The key codes of a combination such as "alt+Return", modifiers first, and the state
        mask its modifiers give the last key."""
        names = combination.split("+")
        state = 0
        for name in names[:-1]:
            state |= MODIFIER_MASKS.get(MODIFIERS.get(name, name), 0)
        return [self._keycode(name) for name in names], state

    def focus(self):
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        X11.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value

    def _send(self, window, code, state, kind):
        event = XEvent()
        key = event.key
        key.type, key.display, key.window = kind, self.display, window
        key.root = X11.XDefaultRootWindow(self.display)
        key.time, key.x, key.y, key.x_root, key.y_root = CURRENT_TIME, 1, 1, 1, 1
        key.state, key.keycode, key.same_screen = state, code, 1
        X11.XSendEvent(self.display, window, 1, KEY_PRESS_MASK, ctypes.byref(event))

    def _finish(self, window):
        """Waits until the server has carried out every request; raises WindowGone when the
        window the events were sent to was not there."""
        X11.XSync(self.display, 0)
        with ERRORS_LOCK:
            errors = ERRORS.pop(self.display, [])
        if BAD_WINDOW in errors:
            raise WindowGone("window %s is gone" % hex(window))

    def _press(self, window, combination, through_keyboard, down, up):
        codes, state = self._chord(combination)
        if through_keyboard:
            for code in codes if down else ():
                XTST.XTestFakeKeyEvent(self.display, code, 1, CURRENT_TIME)
            for code in reversed(codes) if up else ():
                XTST.XTestFakeKeyEvent(self.display, code, 0, CURRENT_TIME)
        else:
            # Sent to the window itself, an event changes nothing in the server's keyboard.
            if down:
                self._send(window, codes[-1], state, KEY_PRESS)
            if up:
                self._send(window, codes[-1], state, KEY_RELEASE)

    def tap(self, window, *combinations):
        """Presses and releases each key or combination in turn, all in one batch."""
        window = int(str(window), 0)
        with self.lock:
            through_keyboard = self.focus() == window
            for combination in combinations:
                self._press(window, combination, through_keyboard, True, True)
            self._finish(window)

    def hold(self, window, combination, seconds):
        """Holds a key down for that long; it is let go the same way it was pressed however the
        window fares, also when the wait is cut short."""
        window = int(str(window), 0)
        with self.lock:
            through_keyboard = self.focus() == window
            self._press(window, combination, through_keyboard, True, False)
            try:
                X11.XSync(self.display, 0)
                time.sleep(seconds)
            finally:
                self._press(window, combination, through_keyboard, False, True)
                self._finish(window)

    def press_only(self, name):
        """Presses a key through the keyboard and leaves it down: only for checking that a key
        left down is found."""
        with self.lock:
            XTST.XTestFakeKeyEvent(self.display, self._keycode(name), 1, CURRENT_TIME)
            X11.XSync(self.display, 0)

    def window_exists(self, window):
        with self.lock:
            attributes = (ctypes.c_long * 64)()  # room for an XWindowAttributes
            found = X11.XGetWindowAttributes(self.display, int(str(window), 0), attributes)
            X11.XSync(self.display, 0)
            with ERRORS_LOCK:
                ERRORS.pop(self.display, None)
            return bool(found)

    def down(self):
        """The names of the keys down on the display's keyboard."""
        with self.lock:
            keys = (ctypes.c_char * 32)()
            X11.XQueryKeymap(self.display, keys)
            names = []
            for code in range(8, 256):
                if keys.raw[code // 8] >> (code % 8) & 1:
                    keysym = X11.XkbKeycodeToKeysym(self.display, code, 0, 0)
                    text = X11.XKeysymToString(keysym) if keysym else None
                    names.append(text.decode() if text else "keycode %d" % code)
            return names

    def release_all(self):
        """Lets go of every key that is down, as a test must leave the display as it found it."""
        with self.lock:
            keys = (ctypes.c_char * 32)()
            X11.XQueryKeymap(self.display, keys)
            for code in range(8, 256):
                if keys.raw[code // 8] >> (code % 8) & 1:
                    XTST.XTestFakeKeyEvent(self.display, code, 0, CURRENT_TIME)
            X11.XSync(self.display, 0)


def keys_down():
    """The names of the keys down on the display in DISPLAY."""
    with Keyboard() as keys:
        return keys.down()
