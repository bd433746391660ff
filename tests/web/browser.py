"""Headless Chromium driven over the DevTools protocol on a pipe (file
descriptors 3 and 4, messages ended by NUL), with the standard library only.
One Browser holds one page; every console error and uncaught exception the
page reports is kept in `errors`."""

import base64
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


class BrowserError(Exception):
    pass


class Waiting:
    """Waiting on a page's state, for any browser that evaluates."""

    fullscreen_works = True  # whether a page may go fullscreen, headless

    def wait_for(self, expression, timeout=20, context=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression, context=context)
            if value:
                return value
            time.sleep(0.02)
        raise BrowserError(f"timed out waiting for {expression}")

    def becomes(self, expression, timeout):
        """Whether `expression` comes true within `timeout` seconds."""
        try:
            return bool(self.wait_for(expression, timeout))
        except BrowserError:
            return False

    def can_press(self, key, code, repeat):
        """Why this browser cannot be sent the key, or None."""
        return None


class Browser(Waiting):
    def __init__(self, executable, width=1280, height=960, flags=()):
        self.profile = tempfile.mkdtemp(prefix="web-test-profile-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [executable, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--remote-debugging-pipe",
                f"--user-data-dir={self.profile}", f"--window-size={width},{height}"]
        args += flags
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run as root otherwise
        args.append("about:blank")

        def give_pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=give_pipes,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.pending = b""
        self.next_id = 0
        self.events = []
        self.errors = []
        self.contexts = {}  # frame id -> the id of its page's JavaScript context
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.page_call(f"{domain}.enable")
        self.resize(width, height)

    def close(self):
        try:
            self.call("Browser.close")
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # --- protocol -----------------------------------------------------------

    def _send(self, message):
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")

    def _receive(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.pending:
            if time.monotonic() > deadline:
                raise BrowserError("no answer from the browser")
            ready, _, _ = select.select([self.from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("the browser closed its pipe")
                self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        message = json.loads(message)
        if "method" in message:
            self._note_event(message)
        return message

    def _note_event(self, event):
        method, params = event["method"], event.get("params", {})
        if method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.errors.append(f"exception: {text}")
        elif method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
            words = [a.get("value", a.get("description", "")) for a in params["args"]]
            self.errors.append(f"console.{params['type']}: {' '.join(map(str, words))}")
        elif method == "Runtime.executionContextCreated":
            context = params["context"]
            if context.get("auxData", {}).get("isDefault"):
                self.contexts[context["auxData"]["frameId"]] = context["id"]
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(f"log: {params['entry']['text']}")
        self.events.append(event)

    def call(self, method, session=None, timeout=30, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._send(message)
        while True:
            answer = self._receive(timeout)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def page_call(self, method, **params):
        return self.call(method, session=self.session, **params)

    def wait_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[: i + 1]
                    return event
            self.events.clear()
            self._receive(max(0.1, deadline - time.monotonic()))

    # --- page ---------------------------------------------------------------

    def resize(self, width, height):
        self.page_call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                       deviceScaleFactor=1, mobile=False)

    def open(self, url):
        self.events.clear()
        self.page_call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def frame_context(self, url):
        """The JavaScript context of the iframe that shows `url`."""
        frames = self.page_call("Page.getFrameTree")["frameTree"].get("childFrames", [])
        for frame in frames:
            if frame["frame"]["url"] == url and frame["frame"]["id"] in self.contexts:
                return self.contexts[frame["frame"]["id"]]
        raise BrowserError(f"no iframe shows {url}")

    def evaluate(self, expression, await_promise=False, context=None):
        where = {"contextId": context} if context else {}
        result = self.page_call("Runtime.evaluate", expression=expression, returnByValue=True,
                                awaitPromise=await_promise, **where)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    # Modifier bits as the protocol counts them.
    ALT, CTRL, META, SHIFT = 1, 2, 4, 8

    def key(self, key, code, key_code, text="", modifiers=0, repeat=False):
        for kind in ("keyDown" if text else "rawKeyDown", "keyUp"):
            self.page_call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                           windowsVirtualKeyCode=key_code, text=text if kind == "keyDown" else "",
                           modifiers=modifiers, autoRepeat=repeat and kind != "keyUp")

    def click(self, x, y, count=1):
        for kind in ("mousePressed", "mouseReleased"):
            self.page_call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                           clickCount=count)

    def double_click(self, x, y):
        self.click(x, y, 1)
        self.click(x, y, 2)

    def reduce_motion(self, reduce=True):
        self.page_call("Emulation.setEmulatedMedia", features=[
            {"name": "prefers-reduced-motion", "value": "reduce" if reduce else ""}])

    def before_scripts(self, source):
        """Runs `source` in every document opened from now on, before its own scripts."""
        return self.page_call("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"]

    def forget_script(self, script):
        self.page_call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)

    def metrics(self):
        return {m["name"]: m["value"] for m in self.page_call("Performance.getMetrics")["metrics"]}

    def screenshot(self):
        return base64.b64decode(self.page_call("Page.captureScreenshot", format="png")["data"])
