"""A small client of Chromium's DevTools protocol: starts a headless Chromium with its own
profile, connects to a page over a WebSocket (the framing is written out here, client side
only) and sends commands, keeping the events that arrive in between."""

import base64
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import urllib.request

import browser_process
import wait

# Software WebGL through ANGLE and SwiftShader, nothing fetched and no first-run screens.
CHROMIUM_FLAGS = [
    "--headless",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--disable-extensions",
    "--mute-audio",
    "--force-device-scale-factor=1",
    # A scroll shows at once, so a key that scrolled the page is seen by the next check.
    "--disable-smooth-scrolling",
    "--window-size=1024,768",
    "--remote-debugging-port=0",
]

OP_CONTINUATION, OP_TEXT, OP_BINARY, OP_CLOSE, OP_PING, OP_PONG = 0x0, 0x1, 0x2, 0x8, 0x9, 0xA


class WebSocket:
    """The client side of RFC 6455 over one TCP connection: masked frames out, unmasked in."""

    def __init__(self, url, timeout=browser_process.REPLY_TIMEOUT):
        if not url.startswith("ws://"):
            raise ValueError("only ws:// URLs: " + url)
        hostport, _, path = url[len("ws://"):].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port or 80)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, hostport, key))
        self.sock.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        if not head.startswith(b"HTTP/1.1 101"):
            raise ConnectionError("no WebSocket upgrade: " + head.decode("latin-1"))

    def _fill(self):
        data = self.sock.recv(1 << 16)
        if not data:
            raise ConnectionError("the WebSocket closed")
        self.buffer += data

    def _take(self, n):
        while len(self.buffer) < n:
            self._fill()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _send_frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def send(self, text):
        self._send_frame(OP_TEXT, text.encode())

    def receive(self):
        """The next whole text or binary message, answering pings on the way."""
        message = b""
        while True:
            first, second = self._take(2)
            opcode, final = first & 0x0F, first & 0x80
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._take(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._take(8))[0]
            mask = self._take(4) if second & 0x80 else None
            payload = self._take(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == OP_PING:
                self._send_frame(OP_PONG, payload)
                continue
            if opcode == OP_CLOSE:
                raise ConnectionError("the WebSocket was closed by the browser")
            if opcode in (OP_TEXT, OP_BINARY, OP_CONTINUATION):
                message += payload
                if final:
                    return message.decode("utf-8")

    def close(self):
        try:
            self._send_frame(OP_CLOSE, b"")
        except OSError:
            pass
        self.sock.close()


class Page:
    """One page target: call(method, **params) returns the command's result; events keeps
    every event received, in order, as (method, params)."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        return self.call_all([(method, params)])[0]

    def call_all(self, commands):
        """Sends the commands ((method, params) each) one after another without waiting for
        an answer in between, so that nothing of ours comes between them; returns their
        results in order once all have answered."""
        ids = []
        for method, params in commands:
            self.next_id += 1
            ids.append(self.next_id)
            self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        answers = {}
        while len(answers) < len(ids):
            message = json.loads(self.ws.receive())
            if message.get("id") in ids:
                answers[message["id"]] = message
            elif "method" in message:
                self.events.append((message["method"], message.get("params", {})))
        for (method, _), number in zip(commands, ids):
            if "error" in answers[number]:
                raise RuntimeError("%s failed: %s" % (method, answers[number]["error"]))
        return [answers[number].get("result", {}) for number in ids]

    def tap_keys(self, keys):
        """Presses and releases each key ((DOM key, DOM code, Windows key code, the text it
        types)) in order, all in one batch. A key that types text is sent as a keyboard sends
        it, with its keypress."""
        events = []
        for key, code, number, text in keys:
            fields = {"key": key, "code": code, "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number}
            if text:
                events.append(dict(type="keyDown", text=text, unmodifiedText=text, **fields))
            else:
                events.append(dict(type="rawKeyDown", **fields))
            events.append(dict(type="keyUp", **fields))
        self.call_all([("Input.dispatchKeyEvent", event) for event in events])

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, returned by value (a promise's
        once it settles)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s threw: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def close(self):
        self.ws.close()


def chromium_executable():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no Chromium found; bash scripts/deps.sh test installs it")


class Chromium(browser_process.BrowserProcess):
    """A headless Chromium with a fresh profile of its own, showing one blank page. Use as a
    context manager; page is the DevTools connection to that page."""
    name = "Chromium"

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="brevant-chromium-")
        flags = CHROMIUM_FLAGS + list(extra_flags) + ["--user-data-dir=" + self.profile]
        if os.geteuid() == 0:
            # Chromium refuses to start its sandbox as root.
            flags.append("--no-sandbox")
        self.log_path = os.path.join(self.profile, "chromium.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([chromium_executable()] + flags + ["about:blank"],
                                            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                            start_new_session=True)
        try:
            self.page = Page(self._page_socket(self._devtools_port()))
        except Exception:
            self.stop()
            raise

    def _devtools_port(self):
        # With port 0 Chromium picks a free port and names it in the profile.
        def parse(text):
            first, newline, _ = text.partition("\n")
            # Only a whole line: the file may be read while it is being written.
            return int(first) if newline and first.strip().isdigit() else None

        return self.port_named_in(os.path.join(self.profile, "DevToolsActivePort"), parse)

    def _page_socket(self, port):
        def pages():
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=10) as reply:
                    targets = json.load(reply)
            except OSError:
                targets = []  # not answering yet
            return [t for t in targets if t.get("type") == "page"]

        return wait.until(pages, "Chromium to show a page", timeout=wait.LOAD_TIMEOUT,
                          give_up=lambda: self.process.poll() is not None,
                          seen=lambda found: "%r\n%s" % (found, self.log()))[0]["webSocketDebuggerUrl"]

    def stop(self):
        if getattr(self, "page", None) is not None:
            self.page.close()
            self.page = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # Chromium's helper processes share its session: none may outlive the test.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        shutil.rmtree(self.profile, ignore_errors=True)
