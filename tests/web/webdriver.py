"""WebKit driven through WebKitWebDriver, which speaks plain HTTP WebDriver and starts
WebKitGTK's MiniBrowser in automation mode: the driver on a free port of its own, the browser
on the X display given, with a home and caches of its own."""

import glob
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import urllib.error
import urllib.request

import browser_process
import wait

ATTEMPTS = 5


def minibrowser_executable():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser") + glob.glob("/usr/lib/*/webkitgtk-6.*/MiniBrowser"))
    if not shutil.which("WebKitWebDriver") or not found:
        raise RuntimeError("no WebKitWebDriver and MiniBrowser; bash scripts/deps.sh test installs webkit2gtk-driver")
    return found[-1]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listens_on(pid, port):
    """Whether the process holds a socket listening on the TCP port: another test's driver
    may have taken the port first, and then answers there instead."""
    sockets = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == port:  # 0A: listening
                    sockets.add("socket:[%s]" % fields[9])
    try:
        held = {os.readlink("/proc/%d/fd/%s" % (pid, fd)) for fd in os.listdir("/proc/%d/fd" % pid)}
    except OSError:
        return False
    return bool(sockets & held)


class WebKit(browser_process.BrowserProcess):
    """One WebKitWebDriver and the MiniBrowser session it started. env is added to the
    browser's environment (GDK_SCALE sets its device pixel ratio), args to MiniBrowser's
    command line. Use as a context manager; call(method, path, body) speaks to the session."""
    name = "WebKit"

    def __init__(self, display, env=None, args=()):
        self.home = tempfile.mkdtemp(prefix="brevant-webkit-")
        self.log_path = os.path.join(self.home, "webkit.log")
        self.env = dict(os.environ, DISPLAY=display, HOME=self.home, NO_AT_BRIDGE="1",
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"), **(env or {}))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.process = None
        self.session = None
        try:
            # A port another program takes between its choice and the driver's start is
            # given up for another one.
            for _ in range(ATTEMPTS):
                if self._start_driver(free_port()):
                    break
            else:
                raise RuntimeError("WebKitWebDriver did not start:\n" + self.log())
            capabilities = {"webkitgtk:browserOptions": {"binary": minibrowser_executable(),
                                                         "args": ["--automation"] + list(args)},
                            "pageLoadStrategy": "none"}
            reply = self._request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
            self.session = reply["sessionId"]
            self.call("POST", "timeouts", {"script": int(browser_process.REPLY_TIMEOUT * 1000)})
        except Exception:
            self.stop()
            raise

    def _start_driver(self, port):
        if self.process is not None:
            self._kill()
        self.port = port
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(["WebKitWebDriver", "--port=%d" % port], stdout=log,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=self.env,
                                            start_new_session=True)
        return bool(wait.within(lambda: listens_on(self.process.pid, port), timeout=wait.LOAD_TIMEOUT,
                                give_up=lambda: self.process.poll() is not None))

    def _request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=browser_process.REPLY_TIMEOUT) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as error:
            value = json.load(error).get("value", {})
            raise RuntimeError("%s %s failed: %s: %s" % (method, path, value.get("error"), value.get("message")))

    def call(self, method, command, body=None):
        """A command of the session, e.g. call("POST", "url", {"url": ...})."""
        return self._request(method, "/session/%s/%s" % (self.session, command), body)

    def _kill(self):
        # MiniBrowser and WebKit's processes run in the driver's session: none may outlive it.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()

    def stop(self):
        if self.session is not None:
            try:
                self._request("DELETE", "/session/" + self.session)
            except (OSError, RuntimeError):
                pass
            self.session = None
        if self.process is not None:
            self._kill()
            self.process = None
        shutil.rmtree(self.home, ignore_errors=True)
