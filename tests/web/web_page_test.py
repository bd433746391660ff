#!/usr/bin/env python3
"""The scroller's web pages in headless Chromium.

    web_page_test.py frames   --browser B --pages DIR --introshot PATH --work DIR
    web_page_test.py realtime --browser B --pages DIR
    web_page_test.py layout   --browser B --pages DIR --work DIR
    web_page_test.py picture  --browser B --pages DIR --out FILE

frames:   the held pictures of ?frame=N&key-at=F, from disk and from a web
          server, byte for byte against introshot's raw frames, and the titles
          against the lines introshot prints.
realtime: scrloop on the clock: 70.086 frame steps a second, no catching up
          after a stall, the keys that end it and those that do not, running
          it again by key and by click, fullscreen on a click.
layout:   the picture in the largest 4:3 area at several window sizes, and a
          screenshot checked pixel by pixel against the indices, kept as
          WORK/scrloop-frame-1100.png.
picture:  that screenshot alone, into FILE: the README's picture of the page.
Any console error or uncaught exception in the page fails every mode.
"""

import argparse
import base64
import functools
import http.server
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError  # noqa: E402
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
]

REFUSAL = """document.title.includes('"') && [document.title,
  document.querySelector("p").hidden ? "" : document.querySelector("p").textContent]"""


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


# --- input -----------------------------------------------------------------

STATE = """({running: !document.getElementById("picture").hidden,
  line: document.querySelector("p").hidden ? "" : document.querySelector("p").textContent,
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


def key_cases(path):
    """The shared table: (name, key, code, key code, held modifiers, repeat, meaning)."""
    cases = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            name, key, code, key_code, _, held, repeat, meaning = (
                f.strip() for f in line.split("|"))
            key = key[1:-1] if key.startswith('"') else key
            modifiers = sum(MODIFIER_BITS[m] for m in held.split())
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


def check_key_table(args, browser):
    for name, key, code, key_code, modifiers, repeat, meaning in key_cases(args.keys):
        running_scrloop(args, browser)
        press(browser, key, code, key_code, modifiers, repeat)
        if meaning == "keystroke":
            check(browser.becomes("document.getElementById('picture').hidden", 3),
                  f"key {name} ends it")
            continue
        went_on = browser.evaluate(STEPS_LATER % 5, await_promise=True)
        state = browser.evaluate(STATE)
        want_fullscreen = meaning == "fullscreen"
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


LINE_BOX = """(() => { const p = document.querySelector("p"), r = p.getBoundingClientRect();
  const width = Math.min(innerWidth, innerHeight * 4 / 3), height = width * 3 / 4;
  return {screen: [(innerWidth - width) / 2, (innerHeight - height) / 2, width, height],
          line: [r.left, r.top, r.width, r.height],
          font: parseFloat(getComputedStyle(p).fontSize)}; })()"""


def check_line_size(browser):
    """The line after the end is a text-mode line of the picture: 80 columns."""
    box = browser.evaluate(LINE_BOX)
    (sx, sy, sw, sh), (lx, ly, lw, lh) = box["screen"], box["line"]
    inside = sx <= lx and sy <= ly and lx + lw <= sx + sw + 0.5 and ly + lh <= sy + sh + 0.5
    check(inside and abs(box["font"] - sw / 48) < 1,
          f"the end line is inside the picture and sized to it: font {box['font']:.1f} px "
          f"for a picture {sw:.0f} px wide, {box}")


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
    browser.reduce_motion()
    try:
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
    finally:
        browser.reduce_motion(False)


def run_input(args, browser):
    for part in (check_key_table, check_run_again, check_clicks, check_iframe,
                 check_reduced_motion):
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
  window.draws = window.drawn = 0;
  let frame = 0, drawnIn = -1;
  const count = () => { ++frame; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  const note = share => {
    if (drawnIn !== frame) { ++draws; drawnIn = frame; }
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

# Animation frames, frame steps, draws and rows put over two seconds.
COUNT_TWO_SECONDS = """new Promise(done => {
  const at = () => [scroller.frame(), window.draws, window.drawn];
  const [steps0, draws0, rows0] = at(), end = performance.now() + 2000;
  let frames = 0;
  const next = t => {
    ++frames;
    if (t < end) return requestAnimationFrame(next);
    const [steps1, draws1, rows1] = at();
    done({frames, steps: steps1 - steps0, draws: draws1 - draws0, rows: rows1 - rows0});
  };
  requestAnimationFrame(next);
})"""

# What the picture shows and the indices it should show, at one moment.
PICTURE_AND_INDICES = """(async () => {
  const text = a => { let s = ""; for (let i = 0; i < a.length; i += 8192)
    s += String.fromCharCode(...a.subarray(i, i + 8192)); return btoa(s); };
  const indices = scroller.indices(), picture = await scroller.picture();
  return [text(picture), text(indices), document.getElementById("palette").textContent];
})()"""


def shows_its_indices(browser):
    picture, indices, palette = (base64.b64decode(t) for t in
                                 browser.evaluate(PICTURE_AND_INDICES, await_promise=True))
    colours = [palette[3 * i:3 * i + 3] for i in range(256)]
    rgba = b"".join(colours[i] + b"\xff" for i in indices)
    return picture == rgba


# The page then draws on its main thread, as where no worker may draw.
NO_DRAWING_WORKER = "delete HTMLCanvasElement.prototype.transferControlToOffscreen"


def run_draws(args, browser):
    # On the main thread animation frames run uncapped; with the drawing in
    # a worker they do not, so the count is made there.
    script = browser.before_scripts(COUNT_DRAWS + ";\n" + NO_DRAWING_WORKER)
    browser.open(page_url(args, "scrloop"))
    browser.wait_for("scroller.frame() > 10")
    count = browser.evaluate(COUNT_TWO_SECONDS, await_promise=True)
    check(count["frames"] > 1.3 * count["steps"],
          f"animation frames run uncapped: {count['frames']} for {count['steps']} frame steps")
    check(0 < count["draws"] <= count["steps"],
          f"{count['draws']} draws for {count['steps']} frame steps")
    share = count["rows"] / max(1, count["draws"])
    check(share < 0.1, f"a draw puts the changed rows only: {100 * share:.1f} % of the "
                       "picture a draw (the band is 7.5 %)")
    check(shows_its_indices(browser), "drawn on the main thread, the picture shows the "
                                      "program's indices, every row")
    browser.page_call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)

    browser.before_scripts(COUNT_DRAWS)
    browser.open(page_url(args, "scrloop"))
    browser.wait_for("scroller.frame() > 10")
    count = browser.evaluate(COUNT_TWO_SECONDS, await_promise=True)
    share = count["rows"] / max(1, count["draws"])
    check(0 < count["draws"] <= count["steps"] and share < 0.1,
          f"in the drawing worker too: {count['draws']} draws for {count['steps']} frame "
          f"steps, {100 * share:.1f} % of the picture a draw")
    check(shows_its_indices(browser), "drawn in a worker, the picture shows the program's "
                                      "indices, every row")
    browser.wait_for("scroller.frame() > 320", 30)  # the first title stamped at 313
    check(shows_its_indices(browser), "and still does once a title is stamped")


# --- policy ----------------------------------------------------------------

STRICT_POLICIES = [
    ("default-src 'self'", "a strict policy"),
    ("default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'",
     "a policy without 'wasm-unsafe-eval'"),
]

WORDS = """(() => { const p = document.querySelector("p");
  return !p.hidden && document.getElementById("picture").hidden && p.textContent; })()"""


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
    for policy, what in STRICT_POLICIES:
        server = serve(args.pages, headers={"Content-Security-Policy": policy})
        try:
            browser.open(f"http://127.0.0.1:{server.server_address[1]}/scrloop.html")
            words = browser.wait_for(WORDS, 3)
            check(bool(words), f"under {what} the page says so in words: {words!r}")
        except BrowserError as e:
            check(False, f"under {what} the page says so in words: {e}")
        finally:
            server.shutdown()
    script = browser.before_scripts("delete globalThis.WebAssembly")
    browser.open(page_url(args, "scrloop"))
    words = browser.becomes(WORDS, 3) and browser.evaluate(WORDS)
    check("WebAssembly" in str(words), f"without WebAssembly the page says so: {words!r}")
    browser.page_call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
    browser.errors.clear()  # the refusals above are the browser's own report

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
    theme = browser.evaluate("document.querySelector('meta[name=theme-color]')?.content")
    check(theme == "#000000", f"the browser's own bars are black like the page: {theme!r}")


def run_picture(args, browser):
    shot, _ = held_screenshot(browser, page_url(args, "scrloop", "?frame=1100"))
    with open(args.out + ".new", "wb") as f:
        f.write(shot)
    os.replace(args.out + ".new", args.out)


MODES = {"frames": run_frames, "realtime": run_realtime, "layout": run_layout,
         "input": run_input, "draws": run_draws, "policy": run_policy, "picture": run_picture}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=list(MODES))
    parser.add_argument("--browser", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--introshot")
    parser.add_argument("--work", default=".")
    parser.add_argument("--keys", help="the key table (input)")
    parser.add_argument("--readme", help="the README with the page's header (policy)")
    parser.add_argument("--make-page", help="make_page.py (policy)")
    parser.add_argument("--out", help="the screenshot's file (picture)")
    args = parser.parse_args()
    # Animation frames as often as the browser can run them, not 60 a second.
    flags = ["--disable-frame-rate-limit"] if args.mode == "draws" else []
    with Browser(args.browser, flags=flags) as browser:
        MODES[args.mode](args, browser)
        check(not browser.errors, f"no console errors: {browser.errors}")
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
