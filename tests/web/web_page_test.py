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
from browser import Browser  # noqa: E402
from png import decode_png  # noqa: E402

RETRACE_HZ = 25175000 / (800 * 449)  # 70.086
LIGHT_GREY, BLACK = (0xAA, 0xAA, 0xAA), (0, 0, 0)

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


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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


# --- realtime --------------------------------------------------------------

AFTER_NEXT_FRAME = "new Promise(r => requestAnimationFrame(t => r([scroller.frame(), t])))"

STALL_ONE_SECOND = """(async () => {
  const before = scroller.frame(), end = performance.now() + 1000;
  while (performance.now() < end) {}
  for (let i = 0; i < 3; ++i) await new Promise(r => requestAnimationFrame(r));
  return scroller.frame() - before;
})()"""

# (key, code, Windows key code): pressed alone, none of them ends the program.
KEYS_THAT_DO_NOT_END = [
    ("Shift", "ShiftLeft", 16), ("Control", "ControlLeft", 17), ("Alt", "AltLeft", 18),
    ("Meta", "MetaLeft", 91), ("CapsLock", "CapsLock", 20), ("NumLock", "NumLock", 144),
    ("ScrollLock", "ScrollLock", 145), ("F11", "F11", 122),
]

STATE = """({running: !document.querySelector("canvas").hidden,
  line: document.querySelector("p").hidden ? "" : document.querySelector("p").textContent,
  frame: scroller.frame()})"""


def advancing(browser):
    before = browser.evaluate("scroller.frame()")
    time.sleep(0.25)
    return browser.evaluate("scroller.frame()") > before


def run_realtime(args, browser):
    browser.open("file://" + os.path.abspath(args.pages) + "/scrloop.html")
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

    for key, code, key_code in KEYS_THAT_DO_NOT_END:
        browser.key(key, code, key_code)
        time.sleep(0.1)
        check(browser.evaluate(STATE)["running"] and advancing(browser),
              f"{key} alone leaves it running")

    browser.key("a", "KeyA", 65, "a")
    browser.wait_for("document.querySelector('canvas').hidden")
    state = browser.evaluate(STATE)
    check(bool(state["line"]) and not advancing(browser),
          f"a letter ends it: picture gone, frames stopped, {state['line']!r}")

    browser.key("b", "KeyB", 66, "b")
    browser.wait_for("!document.querySelector('canvas').hidden && scroller.frame() > 0")
    fresh = browser.evaluate(STATE)
    titles_black = not any(held_indices(browser)[24 * 320:80 * 320])
    check(fresh["frame"] < state["frame"] and titles_black and advancing(browser),
          f"a key runs it again from black: frame {fresh['frame']} after {state['frame']}")

    browser.key("Enter", "Enter", 13, "\r")
    browser.wait_for("document.querySelector('canvas').hidden")
    browser.click(640, 480)
    browser.wait_for("!document.querySelector('canvas').hidden")
    check(advancing(browser), "a click on the ended page runs it again")

    browser.click(640, 480)
    full = browser.wait_for("document.fullscreenElement !== null")
    browser.click(640, 480)
    browser.wait_for("document.fullscreenElement === null")
    check(full and browser.evaluate(STATE)["running"],
          "a click on the running picture goes fullscreen and back, and it keeps running")


# --- layout ----------------------------------------------------------------

CANVAS_BOX = """(() => { const r = document.querySelector("canvas").getBoundingClientRect();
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


def held_frame_url(args):
    return "file://" + os.path.abspath(args.pages) + "/scrloop.html?frame=1100"


def held_screenshot(browser, url):
    """The page's PNG screenshot in a SHOT_SIZE window, and its indices."""
    browser.resize(*SHOT_SIZE)
    browser.open(url)
    browser.wait_for(HELD_TITLE)
    time.sleep(0.2)
    return browser.screenshot(), held_indices(browser)


def run_layout(args, browser):
    url = held_frame_url(args)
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


def run_picture(args, browser):
    shot, _ = held_screenshot(browser, held_frame_url(args))
    with open(args.out + ".new", "wb") as f:
        f.write(shot)
    os.replace(args.out + ".new", args.out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["frames", "realtime", "layout", "picture"])
    parser.add_argument("--browser", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--introshot")
    parser.add_argument("--work", default=".")
    parser.add_argument("--out")
    args = parser.parse_args()
    with Browser(args.browser) as browser:
        {"frames": run_frames, "realtime": run_realtime, "layout": run_layout,
         "picture": run_picture}[args.mode](args, browser)
        check(not browser.errors, f"no console errors: {browser.errors}")
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
