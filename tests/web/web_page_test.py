#!/usr/bin/env python3
"""The scroller's web pages in headless Chromium, or in headless Firefox
when B is a Firefox (firefox.py: frames, input, words and refresh there).

    web_page_test.py frames   --browser B --pages DIR --introshot PATH --work DIR
    web_page_test.py realtime --browser B --pages DIR
    web_page_test.py refresh  --browser B --pages DIR
    web_page_test.py input    --browser B --pages DIR --keys TABLE
    web_page_test.py draws    --browser B --pages DIR
    web_page_test.py policy   --browser B --pages DIR --readme README --make-page PATH
    web_page_test.py words    --browser B --pages DIR --readme README
    web_page_test.py layout   --browser B --pages DIR --work DIR
    web_page_test.py picture  --browser B --pages DIR --out FILE

frames:   the held pictures of ?frame=N&key-at=F, from disk and from a web
          server, byte for byte against introshot's raw frames, and the titles
          against the lines introshot prints; refused queries.
realtime: scrloop on the clock: 70.086 frame steps a second, no catching up
          after a stall.
refresh:  at each display refresh the frame due is the one shown, drawn in
          the worker and on the main thread, with no more wake-ups than
          frame steps.
input:    the keys that end it and those that do not, running it again by
          key and by click, fullscreen on a click, reduced motion.
draws:    a draw for each frame step at most, only the rows that changed,
          and the canvas showing the program's indices.
policy:   the README's header, and the page under it and without its
          worker-src.
words:    the invitation's words shown, readable, with why, where the
          program cannot run: script off, a sandboxed frame, policies that
          refuse its script or its WebAssembly, no WebAssembly.
layout:   the picture in the largest 4:3 area at several window sizes, and a
          screenshot checked pixel by pixel against the indices, kept as
          WORK/scrloop-frame-1100.png; the canvas out of the accessibility
          tree.
picture:  that screenshot alone, into FILE: the README's picture of the page.
Any console error or uncaught exception in the page fails every mode.
"""

import argparse
import base64
import contextlib
import functools
import http.server
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError  # noqa: E402
from firefox import Firefox  # noqa: E402
from png import decode_png  # noqa: E402

RETRACE_HZ = 25175000 / (800 * 449)  # 70.086
LIGHT_GREY, BLACK = (0xAA, 0xAA, 0xAA), (0, 0, 0)
STILL_FRAME = 1100  # where the page holds with reduced motion

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


INDICES_BASE64 = """(() => {
  const a = scroller.indices(); let s = "";
  for (let i = 0; i < a.length; i += 8192) s += String.fromCharCode(...a.subarray(i, i + 8192));
  return btoa(s);
})()"""

HELD_TITLE = "/^(left in|stopped after) frame/.test(document.title) && document.title"


def held_indices(browser):
    return base64.b64decode(browser.evaluate(INDICES_BASE64))


# --- frames ----------------------------------------------------------------

# (page, frame, key-at): the start, the three title stamps and the end of the
# message for scronce; the start of the second pass for scrloop; the end
# asked for beyond the message; keys waiting at start-up, at a title stamp
# and in the restarted pass.
FRAME_CASES = [
    ("scronce", 1, 0), ("scronce", 313, 0), ("scronce", 633, 0), ("scronce", 953, 0),
    ("scronce", 10665, 0), ("scronce", 12000, 0),
    ("scrloop", 10665, 0), ("scrloop", 10666, 0), ("scrloop", 10985, 0),
    ("scronce", 500, 1), ("scronce", 700, 313), ("scrloop", 11000, 10666),
]


def introshot(args, page, frame, key_at):
    out = os.path.join(args.work, f"{page}-{frame}-{key_at}")
    os.makedirs(out, exist_ok=True)
    # introshot saves the frame it leaves in only when asked for it.
    leave_frames = {f for f in (key_at, 10665) if 0 < f < frame}
    command = [args.introshot, "--out", out, str(frame), *map(str, sorted(leave_frames))]
    if page == "scronce":
        command.insert(1, "--once")
    if key_at:
        command[1:1] = ["--key-at", str(key_at)]
    result = subprocess.run(command, capture_output=True, text=True)
    # A frame asked for after the program has left is not written; introshot
    # names it and exits with 1. Any other failure ends the test.
    if result.returncode != 0 and not (
            result.returncode == 1 and result.stderr.startswith("introshot: not written, as")):
        raise RuntimeError(f"{command}: exit status {result.returncode}: {result.stderr}")
    line = result.stdout.strip()
    shot = frame if line.startswith("stopped") else int(line.split()[3].rstrip(":"))
    with open(os.path.join(out, f"frame-{shot:05d}.raw"), "rb") as f:
        return line, f.read()


class PageHandler(http.server.SimpleHTTPRequestHandler):
    """The pages from disk, a few made-up pages beside them, and the headers
    a site would send with them."""
    extra, headers_to_send = {}, {}

    def do_GET(self):
        if self.path in self.extra:
            body = self.extra[self.path].encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            super().do_GET()

    def end_headers(self):
        for name, value in self.headers_to_send.items():
            self.send_header(name, value)
        super().end_headers()

    def log_message(self, *_):
        pass


def serve(directory, extra=None, headers=None):
    handler = type("Handler", (PageHandler,), {"extra": {} if extra is None else extra,
                                               "headers_to_send": headers or {}})
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(handler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def page_url(args, page, query=""):
    return "file://" + os.path.abspath(args.pages) + f"/{page}.html{query}"


def run_frames(args, browser):
    server = serve(args.pages)
    origins = {
        "file": "file://" + os.path.abspath(args.pages),
        "http": f"http://127.0.0.1:{server.server_address[1]}",
    }
    try:
        for page, frame, key_at in FRAME_CASES:
            line, raw = introshot(args, page, frame, key_at)
            query = f"?frame={frame}" + (f"&key-at={key_at}" if key_at else "")
            for origin_name, origin in origins.items():
                browser.open(f"{origin}/{page}.html{query}")
                title = browser.wait_for(HELD_TITLE)
                what = f"{page}.html{query} from {origin_name}"
                check(title == line, f"{what}: title {title!r} is introshot's {line!r}")
                check(held_indices(browser) == raw, f"{what}: indices are introshot's raw frame")
    finally:
        server.shutdown()
    run_refused(args, browser)


# (query, the title's words): frame numbers introshot would refuse, and
# leading zeros, refused at once instead of run for long or run live.
REFUSED_CASES = [
    ("?frame=10000000", 'frame "10000000" is out of range: frames run from 1 to 99999'),
    ("?frame=100000", 'frame "100000" is out of range: frames run from 1 to 99999'),
    ("?frame=05", 'frame "05" is not a frame number: 1 to 99999, without leading zeros'),
    ("?frame=0", 'frame "0" is not a frame number: 1 to 99999, without leading zeros'),
    ("?frame=", 'frame "" is not a frame number: 1 to 99999, without leading zeros'),
    ("?frame=1e3", 'frame "1e3" is not a frame number: 1 to 99999, without leading zeros'),
    ("?frame=300&key-at=007",
     'key-at "007" is not a frame number: 1 to 99999, without leading zeros'),
    # A key is for a held frame, whatever its number.
    ("?key-at=0", 'key-at "0" is not a frame number: 1 to 99999, without leading zeros'),
    ("?key-at=5", 'key-at "5" is for a held frame: it needs frame too'),
]

REFUSAL = """document.title.includes('"') && [document.title,
  document.getElementById("line").hidden ? "" : document.getElementById("line").textContent]"""


def run_refused(args, browser):
    for query, words in REFUSED_CASES:
        started = time.monotonic()
        browser.open(page_url(args, "scrloop", query))
        try:
            title, line = browser.wait_for(REFUSAL, 1)
        except BrowserError:
            title = line = browser.evaluate("document.title")
        seconds = time.monotonic() - started
        check(title == words and line == words and seconds < 1,
              f"{query} refused in {seconds:.2f} s: title {title!r}, line {line!r}")


# --- realtime --------------------------------------------------------------

AFTER_NEXT_FRAME = "new Promise(r => requestAnimationFrame(t => r([scroller.frame(), t])))"

STALL_ONE_SECOND = """(async () => {
  const before = scroller.frame(), end = performance.now() + 1000;
  while (performance.now() < end) {}
  for (let i = 0; i < 3; ++i) await new Promise(r => requestAnimationFrame(r));
  return scroller.frame() - before;
})()"""


def run_realtime(args, browser):
    browser.open(page_url(args, "scrloop"))
    browser.wait_for("scroller.frame() > 10")

    frames_0, at_0 = browser.evaluate(AFTER_NEXT_FRAME, await_promise=True)
    wall_0 = time.monotonic()
    time.sleep(5)
    frames_1, at_1 = browser.evaluate(AFTER_NEXT_FRAME, await_promise=True)
    wall_1 = time.monotonic()
    seconds = (at_1 - at_0) / 1000
    rate = (frames_1 - frames_0) / seconds
    check(abs(rate / RETRACE_HZ - 1) < 0.005,
          f"{frames_1 - frames_0} frame steps in {seconds:.3f} s: {rate:.3f} Hz, "
          f"{100 * (rate / RETRACE_HZ - 1):+.3f} % from {RETRACE_HZ:.3f} Hz")
    check(abs(seconds / (wall_1 - wall_0) - 1) < 0.05,
          f"the page's clock ran {seconds:.3f} s in {wall_1 - wall_0:.3f} s of real time")

    gained = browser.evaluate(STALL_ONE_SECOND, await_promise=True)
    check(gained < 15, f"after a one-second stall it went on with {gained} frame steps, "
                       "not a burst of 70")


# --- refresh ---------------------------------------------------------------

# Counts the page's wake-ups, from before its own script runs: the timer and
# animation frame callbacks it asks for. The test's own recorder keeps the
# browser's requestAnimationFrame.
COUNT_WAKE_UPS = """(() => {
  window.wakeUps = 0;
  window.plainAnimationFrame = requestAnimationFrame.bind(window);
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const plain = window[name];
    window[name] = function (callback, ...rest) {
      return plain.call(window, (...given) => { ++wakeUps; return callback(...given); }, ...rest);
    };
  }
})()"""

# At each display refresh over `seconds`: its animation frame's time and the
# frame then on show, and the page's wake-ups over the time.
RECORD_REFRESHES = """(seconds => new Promise(done => {
  const refreshes = [], wakeUps0 = wakeUps, frame0 = scroller.frame();
  let end;
  const record = t => {
    end = end || t + 1000 * seconds;
    refreshes.push([t, scroller.frame()]);
    if (t < end) return plainAnimationFrame(record);
    done({refreshes, wake_ups: wakeUps - wakeUps0, steps: scroller.frame() - frame0});
  };
  plainAnimationFrame(record);
}))(%s)"""

REFRESH_SECONDS = 4
# Within 1 ms of the frame due: refresh time / retrace period - frame shown
# spreads over at most one frame and 1 ms between the 1st and 99th percentile.
RETRACE_MS = 1000 / RETRACE_HZ
SPREAD_GOAL = 1 + 1 / RETRACE_MS


def refresh_spread(refreshes):
    """The 1st to 99th percentile spread of time / period - frame shown."""
    lags = sorted(t / RETRACE_MS - frame for t, frame in refreshes)
    return lags[len(lags) * 99 // 100] - lags[len(lags) // 100]


def check_refreshes(browser, what):
    record = browser.evaluate(RECORD_REFRESHES % REFRESH_SECONDS, await_promise=True)
    spread = refresh_spread(record["refreshes"])
    check(len(record["refreshes"]) > 10 * REFRESH_SECONDS and spread <= SPREAD_GOAL,
          f"{what}: at each of {len(record['refreshes'])} display refreshes the frame due is "
          f"shown: a spread of {spread:.3f} frames (goal <= {SPREAD_GOAL:.3f})")
    check(0 < record["wake_ups"] <= record["steps"],
          f"{what}: {record['wake_ups']} wake-ups for {record['steps']} frame steps")


def run_refresh(args, browser):
    browser.resize(1920, 1080)
    for what, before in (("drawn in a worker", ""), ("drawn on the main thread", NO_DRAWING_WORKER)):
        script = browser.before_scripts(COUNT_WAKE_UPS + ";\n" + before)
        browser.open(page_url(args, "scrloop"))
        browser.wait_for("scroller.frame() > 10")
        check_refreshes(browser, what)
        browser.forget_script(script)


# --- input -----------------------------------------------------------------

STATE = """({running: !document.getElementById("picture").hidden,
  line: document.getElementById("line").hidden ? "" : document.getElementById("line").textContent,
  frame: scroller.frame(), fullscreen: document.fullscreenElement !== null})"""

# Resolves once the program has taken `n` more frame steps, or after 2 s.
STEPS_LATER = """(n => new Promise(r => {
  const until = scroller.frame() + n, give_up = performance.now() + 2000;
  const look = () => scroller.frame() >= until || performance.now() > give_up
    ? r(scroller.frame() >= until) : requestAnimationFrame(look);
  look();
}))(%d)"""

MODIFIER_BITS = {"shift": Browser.SHIFT, "ctrl": Browser.CTRL, "alt": Browser.ALT,
                 "altgr": Browser.ALT, "meta": Browser.META, "numlock": 0}


# Keys that mean something else in a browser than in the window: the
# developer tools belong to the browser, as fullscreen does.
BROWSER_KEYS = {"F12": "nothing"}


def key_cases(path):
    """The shared table: (name, key, code, key code, held modifiers, repeat, meaning),
    with the browser's own keys as BROWSER_KEYS has them."""
    cases = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            name, key, code, key_code, _, held, repeat, meaning = (
                f.strip() for f in line.split("|"))
            key = key[1:-1] if key.startswith('"') else key
            modifiers = sum(MODIFIER_BITS[m] for m in held.split())
            meaning = BROWSER_KEYS.get(name, meaning)
            cases.append((name, key, code, int(key_code), modifiers, repeat == "yes", meaning))
    return cases


def press(browser, key, code, key_code, modifiers, repeat):
    typed = len(key) == 1 and not modifiers & (Browser.CTRL | Browser.META | Browser.ALT)
    text = key if typed else "\r" if key == "Enter" and not modifiers else ""
    browser.key(key, code, key_code, text, modifiers, repeat)


def running_scrloop(args, browser):
    """scrloop running on the clock, not fullscreen."""
    state = browser.evaluate(STATE) if browser.evaluate("typeof scroller") == "object" else None
    if not state or not state["running"]:
        browser.open(page_url(args, "scrloop"))
        browser.wait_for("scroller.frame() > 3 && !document.getElementById('picture').hidden")
    if browser.evaluate("document.fullscreenElement !== null"):
        browser.evaluate("document.exitFullscreen()", await_promise=True)
        browser.wait_for("document.fullscreenElement === null")


# Counts the page's asks for fullscreen, where the browser refuses them all.
COUNT_FULLSCREEN_ASKS = """(() => {
  window.fullscreenAsks = 0;
  const ask = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (...how) {
    ++fullscreenAsks;
    return ask.apply(this, how);
  };
})()"""


def check_key_table(args, browser):
    counting = None if browser.fullscreen_works else browser.before_scripts(COUNT_FULLSCREEN_ASKS)
    try:
        check_keys(args, browser)
    finally:
        if counting:
            browser.forget_script(counting)


def check_keys(args, browser):
    for name, key, code, key_code, modifiers, repeat, meaning in key_cases(args.keys):
        why_not = browser.can_press(key, code, repeat)
        if why_not:
            print(f"skip key {name}: {why_not}", flush=True)
            continue
        running_scrloop(args, browser)
        if not browser.fullscreen_works:
            browser.evaluate("fullscreenAsks = 0")
        press(browser, key, code, key_code, modifiers, repeat)
        if meaning == "keystroke":
            check(browser.becomes("document.getElementById('picture').hidden", 3),
                  f"key {name} ends it")
            continue
        went_on = browser.evaluate(STEPS_LATER % 5, await_promise=True)
        state = browser.evaluate(STATE)
        want_fullscreen = meaning == "fullscreen"
        if not browser.fullscreen_works:
            asks = browser.evaluate("fullscreenAsks")
            check(went_on and state["running"] and asks == int(want_fullscreen),
                  f"key {name} leaves it running and asks for fullscreen {asks} times: {state}")
            continue
        check(went_on and state["running"] and state["fullscreen"] == want_fullscreen,
              f"key {name} leaves it running, " + ("fullscreen" if want_fullscreen else
                                                   "not fullscreen") + f": {state}")


def advancing(browser):
    return browser.evaluate(STEPS_LATER % 3, await_promise=True)


def check_run_again(args, browser):
    running_scrloop(args, browser)
    browser.key("a", "KeyA", 65, "a")
    browser.wait_for("document.getElementById('picture').hidden")
    state = browser.evaluate(STATE)
    time.sleep(0.1)
    check(bool(state["line"]) and browser.evaluate("scroller.frame()") == state["frame"],
          f"a letter ends it: picture gone, frames stopped, {state['line']!r}")
    check_line_size(browser)

    browser.key("b", "KeyB", 66, "b")
    browser.wait_for("!document.getElementById('picture').hidden && scroller.frame() > 0")
    fresh = browser.evaluate(STATE)
    titles_black = not any(held_indices(browser)[24 * 320:80 * 320])
    check(fresh["frame"] < state["frame"] and titles_black and advancing(browser),
          f"a key runs it again from black: frame {fresh['frame']} after {state['frame']}")

    browser.key("Enter", "Enter", 13, "\r")
    browser.wait_for("document.getElementById('picture').hidden")
    browser.click(640, 480)
    browser.wait_for("!document.getElementById('picture').hidden")
    check(advancing(browser), "a click on the ended page runs it again")


LINE_BOX = """(() => { const p = document.getElementById("line"), r = p.getBoundingClientRect();
  const width = Math.min(innerWidth, innerHeight * 4 / 3), height = width * 3 / 4;
  return {screen: [(innerWidth - width) / 2, (innerHeight - height) / 2, width, height],
          line: [r.left, r.top, r.width, r.height],
          font: parseFloat(getComputedStyle(p).fontSize)}; })()"""


# Window sizes the end line is measured at: a desktop's and a phone's upright.
LINE_WINDOWS = [(1280, 960), (390, 844)]
SMALLEST_FONT = 12  # CSS px


def check_line_size(browser):
    """The line after the end is a text-mode line of the picture, 80 columns,
    but never smaller than can be read."""
    for width, height in LINE_WINDOWS:
        browser.resize(width, height)
        browser.wait_for(f"innerWidth === {width} && innerHeight === {height}")
        box = browser.evaluate(LINE_BOX)
        (sx, sy, sw, sh), (lx, ly, lw, lh) = box["screen"], box["line"]
        inside = sx <= lx and sy <= ly and lx + lw <= sx + sw + 0.5 and ly + lh <= sy + sh + 0.5
        want = max(SMALLEST_FONT, sw / 48)
        check(inside and abs(box["font"] - want) < 1,
              f"{width} x {height}: the end line is inside the picture and sized to it: font "
              f"{box['font']:.1f} px for a picture {sw:.0f} px wide, {box}")
    browser.resize(*LINE_WINDOWS[0])


def check_clicks(args, browser):
    browser.resize(400, 800)  # a phone upright: black above and below the picture
    running_scrloop(args, browser)
    browser.click(200, 60)
    full = browser.becomes("document.fullscreenElement !== null", 3)
    check(full and browser.evaluate(STATE)["running"],
          "a click on the black bar goes fullscreen, and it keeps running")
    browser.click(200, 60)
    browser.wait_for("document.fullscreenElement === null")
    browser.double_click(200, 400)
    time.sleep(0.3)
    check(browser.evaluate(STATE)["fullscreen"],
          "a double click goes fullscreen and its second click does not undo it")
    browser.click(200, 400)
    back = browser.becomes("document.fullscreenElement === null", 3)
    check(back and browser.evaluate(STATE)["running"],
          "a click in fullscreen goes back, and it keeps running")
    cursor = browser.evaluate("getComputedStyle(document.body).cursor")
    check(cursor == "pointer", f"the pointer shows that a click does something: {cursor}")
    browser.resize(1280, 960)


# The page in an iframe of another site's page, without allow="fullscreen".
FRAMED = """<!DOCTYPE html><title>framed</title>
<iframe src="http://127.0.0.1:%d/scrloop.html" width="640" height="400" style="border:0"></iframe>"""

IN_FRAME = """({running: !!window.scroller && scroller.frame() > 3,
  cursor: getComputedStyle(document.body).cursor,
  fullscreen: document.fullscreenElement !== null})"""


def check_iframe(args, browser):
    """Where the page may not go fullscreen a click must not even try."""
    pages = {}
    server = serve(args.pages, extra=pages)
    port = server.server_address[1]
    pages["/framed.html"] = FRAMED % port
    try:
        browser.open(f"http://localhost:{port}/framed.html")
        frame = f"http://127.0.0.1:{port}"
        context = browser.frame_context(f"{frame}/scrloop.html")
        browser.wait_for("window.scroller && scroller.frame() > 3", context=context)
        errors_before = len(browser.errors)
        browser.click(320, 200)
        time.sleep(0.5)
        state = browser.evaluate(IN_FRAME, context=context)
        check(state["running"] and not state["fullscreen"] and state["cursor"] != "pointer"
              and len(browser.errors) == errors_before,
              f"in an iframe without fullscreen permission a click does nothing, no pointer "
              f"and no console error: {state}, {browser.errors[errors_before:]}")
    finally:
        server.shutdown()


def check_reduced_motion(args, browser):
    with set_apart(args, browser, "reduced motion") as browser:
        browser.open(page_url(args, "scrloop"))
        browser.wait_for("!document.getElementById('picture').hidden")
        time.sleep(0.3)
        held = browser.evaluate(STATE)
        titles = held_indices(browser)[24 * 320:80 * 320]
        check(held["frame"] == STILL_FRAME and any(titles) and not advancing(browser),
              f"with reduced motion it starts held at frame {held['frame']}, titles stamped")
        browser.click(640, 480)
        check(advancing(browser) and not browser.evaluate(STATE)["fullscreen"],
              "with reduced motion a click plays it (and is not a fullscreen switch)")


def run_input(args, browser):
    for part in (check_key_table, check_run_again, check_clicks, check_iframe,
                 check_reduced_motion):
        if not browser.fullscreen_works and part in (check_clicks, check_iframe):
            print(f"skip {part.__name__}: this browser refuses fullscreen headless", flush=True)
            continue
        try:
            part(args, browser)
        except BrowserError as e:
            check(False, f"{part.__name__}: {e}")

# --- draws -----------------------------------------------------------------

# Counts the page's draws (animation frames in which it puts colours into
# a canvas, or sends rows to the worker that draws) and the share of the
# picture they draw, from before the page's own script runs; an animation
# frame callback of its own, registered first, tells one frame from the next.
COUNT_DRAWS = """(() => {
  window.draws = window.drawn = window.staleDraws = 0;
  let frame = 0, drawnIn = -1, stepDrawn = -1;
  const count = () => { ++frame; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  const note = share => {
    if (drawnIn !== frame) {
      ++draws;
      drawnIn = frame;
      const step = window.scroller ? scroller.frame() : -1;
      if (step === stepDrawn) ++staleDraws;  // drawn again with no frame step between
      stepDrawn = step;
    }
    drawn += share;
  };
  for (const kind of [CanvasRenderingContext2D, OffscreenCanvasRenderingContext2D]) {
    const put = kind.prototype.putImageData;
    kind.prototype.putImageData = function (image, ...rest) {
      note(rest.length === 6 ? rest[4] * rest[5] / (this.canvas.width * this.canvas.height) : 1);
      return put.call(this, image, ...rest);
    };
  }
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (message[0] === "draw") note(message[2].length / 64000);
    return post.call(this, message, ...rest);
  };
})()"""

# Animation frames, frame steps, draws (and those with no frame step since
# the last) and rows put over two seconds.
COUNT_TWO_SECONDS = """new Promise(done => {
  const at = () => [scroller.frame(), window.draws, window.drawn, window.staleDraws];
  const [steps0, draws0, rows0, stale0] = at(), end = performance.now() + 2000;
  let frames = 0;
  const next = t => {
    ++frames;
    if (t < end) return requestAnimationFrame(next);
    const [steps1, draws1, rows1, stale1] = at();
    done({frames, steps: steps1 - steps0, draws: draws1 - draws0, rows: rows1 - rows0,
          stale: stale1 - stale0});
  };
  requestAnimationFrame(next);
})"""

# What the canvas shows, one sample a source pixel, as RGBA: the page's
# canvas read where it is drawn, on the main thread or in the drawing worker
# (whose code gets a listener of the test's own in front, and whose first
# 2D context, the transferred canvas's, it keeps). From before the page's
# own script runs; window.probePicture() answers a promise.
SAMPLE = """const sample = context => {
  const {width, height} = context.canvas, shown = new Uint32Array(
    context.getImageData(0, 0, width, height).data.buffer);
  return new Uint8Array(Uint32Array.from({length: 64000}, (_, i) =>
    shown[(i / 320 | 0) * (height / 200) * width + i % 320 * (width / 320)]).buffer);
};"""
# The first 2D context of an OffscreenCanvas is the picture's: the page's
# canvas transferred, in the worker or on the main thread.
CANVAS_PROBE = SAMPLE + """
let probed;
const getContext = OffscreenCanvas.prototype.getContext;
OffscreenCanvas.prototype.getContext = function (...how) {
  const context = getContext.apply(this, how);
  probed = probed || context;
  return context;
};
"""
WORKER_PROBE = CANVAS_PROBE + """
addEventListener("message", event => {
  if (event.data !== "probe-picture") return;
  event.stopImmediatePropagation();
  postMessage({picture: sample(probed)});
});
"""
PICTURE_PROBE = """(() => {
  %s
  const PlainBlob = Blob, PlainWorker = Worker;
  let worker = null;
  window.Blob = class extends PlainBlob {
    constructor(parts, options) {
      super(options && options.type === "text/javascript" ? [%s, ...parts] : parts, options);
    }
  };
  // A worker that runs says so first; one the site's policy refuses never.
  window.Worker = class extends PlainWorker {
    constructor(...how) {
      super(...how);
      this.addEventListener("message", () => { worker = this; }, {once: true});
    }
  };
  window.probePicture = () => worker === null
    ? Promise.resolve(sample(probed))
    : new Promise(answer => {
      const take = ({data}) => {
        if (!data || !data.picture) return;
        worker.removeEventListener("message", take);
        answer(data.picture);
      };
      worker.addEventListener("message", take);
      worker.postMessage("probe-picture");
    });
})()""" % (CANVAS_PROBE, json.dumps(WORKER_PROBE))

# The VGA palette, out of the page's program block (its first 768 bytes).
PAGE_PALETTE = """(async () => {
  const packed = Uint8Array.from(atob(document.getElementById("program").textContent),
                                 c => c.charCodeAt(0));
  const bytes = new Uint8Array(await new Response(new Response(packed).body
    .pipeThrough(new DecompressionStream("deflate"))).arrayBuffer());
  return btoa(String.fromCharCode(...bytes.subarray(0, 768)));
})()"""

# What the picture shows and the indices it should show, at one moment.
PICTURE_AND_INDICES = """(async () => {
  const text = a => { let s = ""; for (let i = 0; i < a.length; i += 8192)
    s += String.fromCharCode(...a.subarray(i, i + 8192)); return btoa(s); };
  const indices = scroller.indices(), picture = await probePicture();
  return [text(picture), text(indices)];
})()"""


def page_palette(browser):
    return base64.b64decode(browser.evaluate(PAGE_PALETTE, await_promise=True))


def shows_its_indices(browser):
    picture, indices = (base64.b64decode(t) for t in
                        browser.evaluate(PICTURE_AND_INDICES, await_promise=True))
    palette = page_palette(browser)
    colours = [palette[3 * i:3 * i + 3] for i in range(256)]
    rgba = b"".join(colours[i] + b"\xff" for i in indices)
    return picture == rgba


# The band's 8 rows of 200: a frame changes every other one of them but one.
BAND_SHARE = 8 / 200

# A display twice as fast as the browser's, from before the page's own
# script runs: every other animation frame the page asks for comes half a
# refresh after the browser's, on a timer, with that time. At 120 Hz most
# refreshes fall between two retraces.
FAST_DISPLAY = """(() => {
  const plain = requestAnimationFrame.bind(window), HALF = 1000 / 120;
  let late = null;  // the time of the next half refresh, while one is asked for
  window.requestAnimationFrame = callback => {
    if (late === null) return plain(t => { late = t + HALF; callback(t); late = null; });
    const at = late;
    return setTimeout(() => callback(at), HALF);
  };
})()"""

# The page then draws on its main thread, as where no worker may run.
NO_DRAWING_WORKER = """window.Worker = class {
  constructor() { throw new DOMException("no worker may run here", "SecurityError"); }
}"""


def run_draws(args, browser):
    # Animation frames run at the display's rate, slower or faster than the
    # frame steps: a draw with no frame step since the last is one too many.
    script = browser.before_scripts(
        PICTURE_PROBE + ";\n" + COUNT_DRAWS + ";\n" + FAST_DISPLAY + ";\n" + NO_DRAWING_WORKER)
    browser.open(page_url(args, "scrloop"))
    browser.wait_for("scroller.frame() > 10")
    count = browser.evaluate(COUNT_TWO_SECONDS, await_promise=True)
    check(0 < count["draws"] <= count["steps"] and count["stale"] == 0,
          f"{count['draws']} draws for {count['steps']} frame steps, {count['stale']} of them "
          f"with no frame step since the last, in {count['frames']} animation frames")
    share = count["rows"] / max(1, count["draws"])
    check(share < BAND_SHARE, f"a draw puts the changed rows only: {100 * share:.1f} % of the "
                              f"picture a draw (the band's 8 rows are {100 * BAND_SHARE:.1f} %)")
    check(shows_its_indices(browser), "drawn on the main thread, the picture shows the "
                                      "program's indices, every row")
    browser.forget_script(script)

    browser.before_scripts(PICTURE_PROBE + ";\n" + COUNT_DRAWS + ";\n" + FAST_DISPLAY)
    browser.open(page_url(args, "scrloop"))
    browser.wait_for("scroller.frame() > 10")
    count = browser.evaluate(COUNT_TWO_SECONDS, await_promise=True)
    share = count["rows"] / max(1, count["draws"])
    check(0 < count["draws"] <= count["steps"] and count["stale"] == 0 and share < BAND_SHARE,
          f"in the drawing worker too: {count['draws']} draws for {count['steps']} frame "
          f"steps ({count['stale']} with no step since the last), {100 * share:.1f} % of the "
          "picture a draw")
    check(shows_its_indices(browser), "drawn in a worker, the picture shows the program's "
                                      "indices, every row")
    browser.wait_for("scroller.frame() > 320", 120)  # the first title stamped at 313; a busy machine slows it
    check(shows_its_indices(browser), "and still does once a title is stamped")


# --- policy ----------------------------------------------------------------

def readme_policy(path):
    """The header the README gives for the stock pages (the first; the
    editor's follows)."""
    with open(path, encoding="utf-8") as readme:
        lines = [l.strip() for l in readme if l.startswith("Content-Security-Policy: ")]
    if len(lines) != 2:
        raise RuntimeError(f"{path}: {len(lines)} lines of a Content-Security-Policy header, not 2")
    return lines[0].split(": ", 1)[1]


def policy_of(args, page):
    made = subprocess.run([sys.executable, args.make_page, "--policy", page],
                          capture_output=True, text=True, check=True)
    return made.stdout.strip().split(": ", 1)[1]


def run_policy(args, browser):
    browser.before_scripts(PICTURE_PROBE)
    policy = readme_policy(args.readme)
    for page in ("scrloop", "scronce"):
        made = policy_of(args, os.path.join(args.pages, f"{page}.html"))
        check(made == policy, f"the README's header is make_page.py's for {page}.html")
    # Without worker-src the browser refuses the drawing worker, and says so.
    server = serve(args.pages, headers={
        "Content-Security-Policy": policy.replace(" worker-src blob:;", "")})
    try:
        browser.open(f"http://127.0.0.1:{server.server_address[1]}/scrloop.html")
        runs = browser.becomes("window.scroller && scroller.frame() > 10 && "
                               "!document.getElementById('picture').hidden", 5)
        check(runs and shows_its_indices(browser),
              "where no worker may run, it draws on the main thread")
    finally:
        server.shutdown()
    browser.errors.clear()

    server = serve(args.pages, headers={"Content-Security-Policy": policy})
    try:
        origin = f"http://127.0.0.1:{server.server_address[1]}"
        for page in ("scrloop", "scronce"):
            browser.open(f"{origin}/{page}.html")
            browser.wait_for("window.scroller && scroller.frame() > 10")
            browser.open(f"{origin}/{page}.html?frame=313")
            title = browser.wait_for(HELD_TITLE)
            check(title == "stopped after frame 313" and not browser.errors,
                  f"{page}.html runs under the README's header with no console error: "
                  f"{browser.errors}")
    finally:
        server.shutdown()


# --- words -----------------------------------------------------------------

# What the visitor has in front of them where the program does not run: the
# lines in #about outside the words that show, and the words' size and place.
WORDS_SHOWN = """(() => {
  const about = document.getElementById("about"), words = document.getElementById("words");
  const why = [...about.querySelectorAll("p")].filter(p => !words.contains(p) && p.checkVisibility());
  const box = words.getBoundingClientRect(), top = document.elementFromPoint(box.left + 2, box.top + 2);
  return {why: why.map(p => p.textContent), font: parseFloat(getComputedStyle(words).fontSize),
          box: [box.left, box.top, box.width, box.height], clipped: getComputedStyle(about).clipPath,
          on_top: !!top && about.contains(top), text: words.textContent.length,
          picture: !document.getElementById("picture").hidden};
})()"""

NO_SCRIPT = "JavaScript is off here, which the invitation needs."
SCRIPT_REFUSED = "This site's policy does not let the invitation's script run."
WASM_REFUSED = "This site's policy blocks the invitation's WebAssembly."
NO_WASM = "This browser runs no WebAssembly, which the invitation needs."


def text_lines(shot):
    """How many lines of text a screenshot shows: bands of rows 8 px or more
    high with a pixel unlike the top left one's, between plain rows."""
    _, _, rows = decode_png(shot)
    background = rows[0][:3]
    marked = [any(row[x:x + 3] != background for x in range(0, len(row), 3)) for row in rows]
    bands, run = 0, 0
    for inked in marked + [False]:
        if inked:
            run += 1
        else:
            bands += run >= 8
            run = 0
    return bands


def words_readable(browser, what, why, context=None):
    try:
        browser.wait_for(f"{WORDS_SHOWN}.why.length", 5, context=context)
    except BrowserError:
        pass  # what does show is told below
    shown = browser.evaluate(WORDS_SHOWN, context=context)
    left, top, width, height = shown["box"]
    inside = left >= 0 and top >= 0 and width >= 200 and height > 0
    lines = text_lines(browser.screenshot())
    check(shown["why"] == [why] and shown["font"] >= 12 and inside and shown["on_top"]
          and shown["clipped"] == "none" and shown["text"] > 100 and not shown["picture"]
          and lines >= 5,
          f"{what}: the words shown, readable, with why: {shown}, {lines} lines of text on screen")


def policy_without(policy, part):
    if part not in policy:
        raise RuntimeError(f"the header has no {part!r}: {policy}")
    return policy.replace(part, "")


def run_words(args, browser):
    policy = readme_policy(args.readme)
    script_hash = policy.split("script-src ")[1].split(" ")[0]
    policies = [
        ("default-src 'self'", "under a strict policy, unstyled", SCRIPT_REFUSED),
        (policy_without(policy, script_hash + " "), "under a policy without the script's hash",
         SCRIPT_REFUSED),
        (policy_without(policy, " 'wasm-unsafe-eval'"), "under a policy without 'wasm-unsafe-eval'",
         WASM_REFUSED),
        ("default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'",
         "under a policy of inline script without 'wasm-unsafe-eval'", WASM_REFUSED),
    ]
    for header, what, why in policies:
        server = serve(args.pages, headers={"Content-Security-Policy": header})
        try:
            browser.open(f"http://127.0.0.1:{server.server_address[1]}/scrloop.html")
            words_readable(browser, what, why)
            exceptions = [e for e in browser.errors if e.startswith("exception")]
            check(not exceptions, f"{what}: no uncaught exception: {exceptions}")
        finally:
            server.shutdown()
        browser.errors.clear()  # the refusals are the browser's own report

    script = browser.before_scripts("delete globalThis.WebAssembly")
    browser.open(page_url(args, "scrloop"))
    words_readable(browser, "without WebAssembly", NO_WASM)
    browser.forget_script(script)

    with set_apart(args, browser, "script off") as off:
        off.open(page_url(args, "scrloop"))
        words_readable(off, "with JavaScript off", NO_SCRIPT)

    pages = {}
    server = serve(args.pages, extra=pages)
    port = server.server_address[1]
    pages["/sandboxed.html"] = SANDBOXED % port
    try:
        browser.open(f"http://localhost:{port}/sandboxed.html")
        context = browser.frame_context(f"http://127.0.0.1:{port}/scrloop.html")
        words_readable(browser, "in a sandboxed frame", NO_SCRIPT, context)
    finally:
        server.shutdown()
    browser.errors.clear()  # the browser's report of the script it did not run

    browser.open(page_url(args, "scrloop"))
    browser.wait_for("scroller.frame() > 3")
    state = browser.evaluate(WORDS_SHOWN)
    check(state["why"] == [] and state["clipped"] != "none" and state["text"] > 100,
          f"while it runs the words are there for screen readers alone: {state}")


# The page in another site's frame that lets it run no script.
SANDBOXED = """<!DOCTYPE html><title>sandboxed</title><style>body{margin:0}</style>
<iframe sandbox src="http://127.0.0.1:%d/scrloop.html" width="1280" height="960"
 style="border:0;display:block"></iframe>"""


# --- layout ----------------------------------------------------------------

CANVAS_BOX = """(() => { const r = document.getElementById("picture").getBoundingClientRect();
  return [r.left, r.top, r.width, r.height]; })()"""

# window size -> the picture's left, top, width and height
LAYOUT_CASES = [
    ((1800, 1200), (100, 0, 1600, 1200)),
    ((1000, 900), (0, 75, 1000, 750)),
    ((640, 480), (0, 0, 640, 480)),
    ((333, 777), (0, (777 - 249.75) / 2, 333, 249.75)),
]

SHOT_SIZE, SHOT_LEFT, SCALE_X, SCALE_Y = (1800, 1200), 100, 5, 6


def expected_row(indices, y):
    colours = {0: bytes(BLACK), 7: bytes(LIGHT_GREY)}
    source = indices[(y // SCALE_Y) * 320:(y // SCALE_Y + 1) * 320]
    bar = bytes(BLACK) * SHOT_LEFT
    return bar + b"".join(colours.get(i, b"?!?") * SCALE_X for i in source) + bar


# At 1920 x 1080 the picture is 1440 x 1080: 4.5 x 5.4 device pixels a source
# pixel, where plain nearest-neighbour scaling gives columns 4 and 5 wide.
EVEN_SIZE, EVEN_BOX = (1920, 1080), (240, 0, 1440, 1080)


def lit_runs(line):
    """[start, end) of each run of lit source pixels in a line of indices."""
    runs, start = [], None
    for i, index in enumerate(list(line) + [0]):
        if index and start is None:
            start = i
        elif not index and start is not None:
            runs.append((start, i))
            start = None
    return runs


def run_widths(profile, runs, origin, size):
    """Each run's width in device pixels, found as the light it gives off
    between the middles of the gaps around it; `profile` is the light of
    each device pixel along the line, 0 to 1."""
    widths = []
    for k, (start, end) in enumerate(runs):
        left = origin + (start - 0.5 * (start - (runs[k - 1][1] if k else start - 2))) * size
        right_gap = (runs[k + 1][0] if k + 1 < len(runs) else end + 2) - end
        right = origin + (end + 0.5 * right_gap) * size
        light = sum(profile[x] for x in range(max(0, int(left)), min(len(profile), int(right))))
        widths.append((end - start, light))
    return widths


def check_even_pixels(args, browser):
    browser.resize(*EVEN_SIZE)
    browser.open(page_url(args, "scrloop", "?frame=1100"))
    browser.wait_for(HELD_TITLE)
    time.sleep(0.2)
    indices = held_indices(browser)
    width, height, rows = decode_png(browser.screenshot())
    x0, y0, w, h = EVEN_BOX
    sx, sy = w / 320, h / 200
    light = lambda x, y: rows[y][3 * x] / LIGHT_GREY[0]
    errors, centres_wrong = [], 0
    for row in range(200):
        runs = lit_runs(indices[row * 320:(row + 1) * 320])
        y = int(y0 + (row + 0.5) * sy)
        profile = [light(x, y) for x in range(width)]
        errors += [abs(got - n * sx) for n, got in run_widths(profile, runs, x0, sx)]
    for column in range(320):
        runs = lit_runs(indices[column::320])
        x = int(x0 + (column + 0.5) * sx)
        profile = [light(x, y) for y in range(height)]
        errors += [abs(got - n * sy) for n, got in run_widths(profile, runs, y0, sy)]
    for row in range(200):
        for column in range(320):
            x, y = int(x0 + (column + 0.5) * sx), int(y0 + (row + 0.5) * sy)
            want = LIGHT_GREY if indices[row * 320 + column] == 7 else BLACK
            got = rows[y][3 * x:3 * x + 3]
            centres_wrong += any(abs(g - c) > 1 for g, c in zip(got, want))
    worst = max(errors, default=99)
    check(len(errors) > 100 and worst < 0.35,
          f"{width} x {height}: every lit run is its length times {sx} x {sy} device pixels "
          f"within {worst:.2f} ({len(errors)} runs)")
    check(centres_wrong == 0, f"{width} x {height}: every source pixel's colour at its centre: "
                              f"{centres_wrong} differ")


def held_screenshot(browser, url):
    """The page's PNG screenshot in a SHOT_SIZE window, and its indices."""
    browser.resize(*SHOT_SIZE)
    browser.open(url)
    browser.wait_for(HELD_TITLE)
    time.sleep(0.2)
    return browser.screenshot(), held_indices(browser)


def check_accessibility(browser):
    """The picture is no node of the accessibility tree: the words carry
    its text, under their heading."""
    nodes = browser.page_call("Accessibility.getFullAXTree")["nodes"]
    roles = [n.get("role", {}).get("value") for n in nodes if not n.get("ignored")]
    canvases = browser.evaluate("[...document.querySelectorAll('canvas')].map(c => c.ariaHidden)")
    check("Canvas" not in roles and "heading" in roles and canvases == ["true"],
          f"the screen reader meets the words, not the canvas: roles {sorted(set(roles))}, "
          f"canvas aria-hidden {canvases}")


def run_layout(args, browser):
    url = page_url(args, "scrloop", "?frame=1100")
    for (width, height), box in LAYOUT_CASES:
        browser.resize(width, height)
        browser.open(url)
        browser.wait_for(HELD_TITLE)
        got = browser.evaluate(CANVAS_BOX)
        check(all(abs(g - b) < 0.5 for g, b in zip(got, box)),
              f"{width} x {height} window: picture at {got}, expected {list(box)}")

    shot, indices = held_screenshot(browser, url)
    os.makedirs(args.work, exist_ok=True)
    saved = os.path.join(args.work, "scrloop-frame-1100.png")
    with open(saved, "wb") as f:
        f.write(shot)
    width, height, rows = decode_png(shot)
    wrong = [y for y in range(height) if rows[y] != expected_row(indices, y)]
    check((width, height) == SHOT_SIZE and not wrong and any(i == 7 for i in indices),
          f"screenshot {width} x {height} ({saved}) is the indices at 5 x 6 in light grey "
          f"and black, with black bars: {len(wrong)} rows differ")
    check_even_pixels(args, browser)
    check_accessibility(browser)
    theme = browser.evaluate("document.querySelector('meta[name=theme-color]')?.content")
    check(theme == "#000000", f"the browser's own bars are black like the page: {theme!r}")


def run_picture(args, browser):
    shot, _ = held_screenshot(browser, page_url(args, "scrloop", "?frame=1100"))
    with open(args.out + ".new", "wb") as f:
        f.write(shot)
    os.replace(args.out + ".new", args.out)


# What Chromium sets on a running browser and Firefox takes as preferences
# when it starts: (Chromium's protocol call on, and off; Firefox's prefs).
SETTINGS = {
    "reduced motion": (
        ("Emulation.setEmulatedMedia",
         {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]}),
        ("Emulation.setEmulatedMedia",
         {"features": [{"name": "prefers-reduced-motion", "value": ""}]}),
        {"ui.prefersReducedMotion": 1}),
    "script off": (
        ("Emulation.setScriptExecutionDisabled", {"value": True}),
        ("Emulation.setScriptExecutionDisabled", {"value": False}),
        {"javascript.enabled": False}),
}


@contextlib.contextmanager
def set_apart(args, browser, setting):
    """The browser with `setting` on: Chromium itself for the while, or a
    Firefox of its own."""
    on, off, prefs = SETTINGS[setting]
    if isinstance(browser, Firefox):
        with Firefox(args.browser, prefs=prefs) as other:
            yield other
            browser.errors += other.errors
        return
    browser.page_call(on[0], **on[1])
    try:
        yield browser
    finally:
        browser.page_call(off[0], **off[1])


def is_firefox(path):
    return "firefox" in os.path.basename(path)


MODES = {"frames": run_frames, "realtime": run_realtime, "layout": run_layout,
         "input": run_input, "draws": run_draws, "policy": run_policy, "words": run_words,
         "refresh": run_refresh,
         "picture": run_picture}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=list(MODES))
    parser.add_argument("--browser", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--introshot")
    parser.add_argument("--work", default=".")
    parser.add_argument("--keys", help="the key table (input)")
    parser.add_argument("--readme", help="the README with the page's header (policy, words)")
    parser.add_argument("--make-page", help="make_page.py (policy)")
    parser.add_argument("--out", help="the screenshot's file (picture)")
    args = parser.parse_args()
    # Animation frames as often as the browser can run them, not 60 a second.
    flags = ["--disable-frame-rate-limit"] if args.mode == "draws" else []
    started = (Firefox(args.browser) if is_firefox(args.browser)
               else Browser(args.browser, flags=flags))
    with started as browser:
        MODES[args.mode](args, browser)
        check(not browser.errors, f"no console errors: {browser.errors}")
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
