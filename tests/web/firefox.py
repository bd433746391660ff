"""Headless Firefox driven over WebDriver BiDi (a WebSocket on the loopback
interface), with the standard library only: the same calls as Browser in
browser.py, for the page tests that run in both. One Firefox holds one
page; every console error and uncaught exception it reports is kept in
`errors`. Settings that Firefox takes only as preferences (reduced motion,
script off) are given when it starts."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time

from browser import BrowserError, Waiting

# Quiet, repeatable: no first-run pages, updates, telemetry or network.
QUIET_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "browser.newtabpage.enabled": False,
    "dom.disable_open_during_load": False,
}


class WebSocket:
    """A client's text messages over one connection (RFC 6455)."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        self.pending = b""
        while b"\r\n\r\n" not in self.pending:
            self.pending += self._chunk()
        head, self.pending = self.pending.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise BrowserError(f"no WebSocket: {head[:100]!r}")

    def _chunk(self):
        chunk = self.sock.recv(1 << 20)
        if not chunk:
            raise BrowserError("the browser closed its connection")
        return chunk

    def _take(self, n):
        while len(self.pending) < n:
            self.pending += self._chunk()
        taken, self.pending = self.pending[:n], self.pending[n:]
        return taken

    def _send_frame(self, opcode, data):
        n = len(data)
        size = bytes([0x80 | n]) if n < 126 else (
            bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536 else
            bytes([0x80 | 127]) + struct.pack(">Q", n))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(bytes([0x80 | opcode]) + size + mask + masked)

    def send(self, text):
        self._send_frame(1, text.encode())

    def receive(self, timeout):
        """The next whole text message."""
        self.sock.settimeout(timeout)
        message = b""
        try:
            while True:
                first, second = self._take(2)
                n = second & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._take(2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._take(8))[0]
                payload = self._take(n)
                opcode = first & 0x0F
                if opcode == 8:
                    raise BrowserError("the browser closed the WebSocket")
                if opcode == 9:
                    self._send_frame(10, payload)
                    continue
                if opcode in (0, 1):
                    message += payload
                    if first & 0x80:
                        return message.decode()
        except socket.timeout:
            raise BrowserError("no answer from the browser") from None

    def close(self):
        self.sock.close()


def plain(remote):
    """A BiDi remote value as Python's."""
    kind, value = remote.get("type"), remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind in ("array", "set"):
        return [plain(v) for v in value]
    if kind == "object":
        return {k if isinstance(k, str) else plain(k): plain(v) for k, v in value}
    if kind == "number" and isinstance(value, str):
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"),
                "-Infinity": float("-inf")}[value]
    return value


# WebDriver's key values for the DOM's key names (the codes follow from them).
KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "ArrowLeft": "\ue012", "Pause": "\ue00b",
        "Backspace": "\ue003",
        "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a", "Meta": "\ue03d",
        **{f"F{n}": chr(0xE031 + n - 1) for n in range(1, 13)}}
RIGHT_KEYS = {"ShiftRight": "\ue050", "ControlRight": "\ue051", "AltRight": "\ue052",
              "MetaRight": "\ue053", "NumpadEnter": "\ue007"}


class Firefox(Waiting):
    fullscreen_works = False  # headless, it denies every request

    def __init__(self, executable, width=1280, height=960, prefs=None):
        self.profile = tempfile.mkdtemp(prefix="web-test-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in {**QUIET_PREFS, **(prefs or {})}.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            [executable, "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = WebSocket("127.0.0.1", self._port(), "/session")
        self.next_id = 0
        self.events = []
        self.errors = []
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("session.subscribe", events=["log.entryAdded"])
        self.resize(width, height)

    def _port(self):
        """The port Firefox writes into its profile once it listens."""
        written = os.path.join(self.profile, "WebDriverBiDiServer.json")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise BrowserError(f"Firefox exited with {self.process.returncode}")
            try:
                with open(written) as f:
                    return json.load(f)["ws_port"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.1)
        raise BrowserError("Firefox did not start WebDriver BiDi")

    def close(self):
        try:
            self.call("browser.close", timeout=10)
        except (BrowserError, OSError):
            pass
        self.socket.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # --- protocol -----------------------------------------------------------

    def _note_event(self, event):
        if event.get("method") == "log.entryAdded" and event["params"].get("level") == "error":
            self.errors.append(f"{event['params'].get('type')}: {event['params'].get('text')}")
        self.events.append(event)

    def call(self, method, timeout=30, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while True:
            message = json.loads(self.socket.receive(max(0.1, deadline - time.monotonic())))
            if message.get("type") == "event":
                self._note_event(message)
            elif message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise BrowserError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})

    # --- page ---------------------------------------------------------------

    def resize(self, width, height):
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=1)

    def open(self, url):
        self.events.clear()
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def frame_context(self, url):
        """The browsing context of the iframe that shows `url`."""
        tree = self.call("browsingContext.getTree", root=self.context)["contexts"][0]
        for child in tree.get("children") or []:
            if child["url"] == url:
                return child["context"]
        raise BrowserError(f"no iframe shows {url}")

    def evaluate(self, expression, await_promise=False, context=None):
        result = self.call("script.evaluate", expression=expression,
                           target={"context": context or self.context},
                           awaitPromise=await_promise, resultOwnership="none")
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise BrowserError(f"{expression}: {details.get('text')}")
        return plain(result["result"])

    def before_scripts(self, source):
        """Runs `source` in every document opened from now on, before its own scripts."""
        return self.call("script.addPreloadScript",
                         functionDeclaration=f"() => {{\n{source}\n}}")["script"]

    def forget_script(self, script):
        self.call("script.removePreloadScript", script=script)

    def can_press(self, key, code, repeat):
        if repeat:
            return "WebDriver marks no key as repeated"
        if len(key) > 1 and key not in KEYS and code not in RIGHT_KEYS:
            return f"WebDriver has no key {key}"
        return None

    def key(self, key, code, key_code, text="", modifiers=0, repeat=False):
        """A key pressed and let go with `modifiers` held (Browser's bits);
        a modifier's own key carries its own bit."""
        own = {"Control": self.CTRL, "Alt": self.ALT, "AltGraph": self.ALT, "Meta": self.META,
               "Shift": self.SHIFT}.get(key, 0)
        held = [k for bit, k in ((self.CTRL, "\ue009"), (self.ALT, "\ue00a"),
                                 (self.META, "\ue03d"), (self.SHIFT, "\ue008"))
                if modifiers & bit & ~own]
        value = RIGHT_KEYS.get(code) or KEYS.get(key) or key
        actions = ([{"type": "keyDown", "value": k} for k in held] +
                   [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}] +
                   [{"type": "keyUp", "value": k} for k in reversed(held)])
        self.call("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])
        self.call("input.releaseActions", context=self.context)

    # Modifier bits as Browser counts them.
    ALT, CTRL, META, SHIFT = 1, 2, 4, 8

    def click(self, x, y, count=1):
        moves = [{"type": "pointerMove", "x": int(x), "y": int(y)}]
        for _ in range(count):
            moves += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.call("input.performActions", context=self.context, actions=[
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": moves}])

    def screenshot(self):
        return base64.b64decode(self.call("browsingContext.captureScreenshot",
                                          context=self.context)["data"])
