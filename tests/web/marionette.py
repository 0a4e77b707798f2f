"""Firefox driven through Marionette, its own remote protocol: Firefox started with a fresh
profile of its own on a display it is given, listening on a port it picks and names in the
profile; commands are the WebDriver commands by name, each message a JSON array after its
length in decimal and a colon."""

import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile

import browser_process
import wait

# No first-run pages, updates or reports; Marionette picks a free port and names it in the
# profile's MarionetteActivePort.
BASE_PREFS = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.tabs.warnOnClose": False,
    # The loader of studies and rollouts tells its failure to reach the network on the
    # console, as page output would be.
    "messaging-system.log": "off",
    # The page's console lines reach standard output, where the test reads them; the
    # browser's own stay out.
    "devtools.console.stdout.content": True,
    "devtools.console.stdout.chrome": False,
    # Software rendering under Xvfb is what this machine has; WebGL must not refuse it.
    "webgl.force-enabled": True,
}


def firefox_executable():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no Firefox found; bash scripts/deps.sh test installs firefox-esr")


class Marionette:
    """One connection: call(name, **params) returns the command's value or raises."""

    def __init__(self, port, timeout=browser_process.REPLY_TIMEOUT):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.buffer = b""
        self.next_id = 0
        hello = self._receive()
        if hello.get("marionetteProtocol") != 3:
            raise ConnectionError("not Marionette's protocol 3: %r" % hello)

    def _receive(self):
        while b":" not in self.buffer:
            self._fill()
        length, _, self.buffer = self.buffer.partition(b":")
        n = int(length)
        while len(self.buffer) < n:
            self._fill()
        message, self.buffer = self.buffer[:n], self.buffer[n:]
        return json.loads(message)

    def _fill(self):
        data = self.sock.recv(1 << 16)
        if not data:
            raise ConnectionError("Marionette closed the connection")
        self.buffer += data

    def call(self, name, **params):
        self.next_id += 1
        body = json.dumps([0, self.next_id, name, params]).encode()
        self.sock.sendall(b"%d:%s" % (len(body), body))
        while True:
            kind, message_id, error, result = self._receive()
            if kind == 1 and message_id == self.next_id:
                break
        if error:
            raise RuntimeError("%s failed: %s: %s" % (name, error.get("error"), error.get("message")))
        # Most commands wrap their result as {"value": ...}.
        if isinstance(result, dict) and set(result) == {"value"}:
            return result["value"]
        return result

    def close(self):
        self.sock.close()


class Firefox(browser_process.BrowserProcess):
    """Firefox ESR with a profile of its own holding prefs (name: value) on top of the base
    ones, on the X display given. Use as a context manager; marionette is the session."""
    name = "Firefox"

    def __init__(self, display, prefs=None):
        self.profile = tempfile.mkdtemp(prefix="brevant-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in {**BASE_PREFS, **(prefs or {})}.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.log_path = os.path.join(self.profile, "firefox.log")
        env = dict(os.environ, DISPLAY=display, HOME=self.profile, MOZ_CRASHREPORTER_DISABLE="1",
                   XDG_CONFIG_HOME=os.path.join(self.profile, "config"),
                   XDG_CACHE_HOME=os.path.join(self.profile, "cache"))
        env.pop("WAYLAND_DISPLAY", None)
        self.marionette = None
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [firefox_executable(), "--marionette", "--no-remote", "--new-instance", "--profile", self.profile,
                 "about:blank"], stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env,
                start_new_session=True)
        try:
            self.marionette = self._connect()
            self.marionette.call("WebDriver:NewSession", capabilities={"alwaysMatch": {
                "pageLoadStrategy": "none", "timeouts": {"script": int(browser_process.REPLY_TIMEOUT * 1000)}}})
        except Exception:
            self.stop()
            raise

    def _connect(self):
        # The port file holds the number alone, no line end: one read while it is being
        # written may give a part of it, and the connection is tried again.
        port_file = os.path.join(self.profile, "MarionetteActivePort")

        def connection():
            port = self.port_named_in(port_file, lambda text: int(text) if text.strip().isdigit() else None)
            try:
                return Marionette(port)
            except ConnectionRefusedError:
                return None

        return wait.until(connection, "Marionette to take a connection", timeout=wait.LOAD_TIMEOUT,
                          give_up=lambda: self.process.poll() is not None,
                          seen=lambda _: "connection refused\n" + self.log())

    def stop(self):
        if self.marionette is not None:
            try:
                self.marionette.call("Marionette:Quit")
            except (OSError, RuntimeError, ConnectionError):
                pass
            self.marionette.close()
            self.marionette = None
        if self.process.poll() is None:
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.terminate()
        # Firefox's content processes share its session: none may outlive the test.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
