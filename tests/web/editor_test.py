#!/usr/bin/env python3
"""editor.html in headless Chromium or Firefox, from disk, against the invitation tool.

    editor_test.py rules --browser B --editor PAGE --invitation TOOL --work DIR
    editor_test.py form  --browser B --editor PAGE --invitation TOOL --introshot TOOL
                         --palette palette.bin --work DIR
    editor_test.py start --browser B --editor PAGE --readme README.md
    editor_test.py phone --browser B --editor PAGE --invitation TOOL --stock INVITATION.txt
                         --work DIR
    editor_test.py preview --browser B --editor PAGE --invitation TOOL --introshot TOOL
                         --palette palette.bin --work DIR

rules: for a table of invitation files, editor.faults() against the
       standard error of `invitation check invitation.txt`, line for line,
       and editor.files() against what `invitation make` writes, byte for
       byte, with the invitation file (UTF-8, LF) and the zip; nothing to
       download while there is a fault; the page from a web server too.
form:  a file chosen and a file dropped; the form used from the keyboard:
       Tab through the fields, text typed in (Input.insertText), the faults
       beside the field and announced, the playing preview started again
       with the typed text and never ended by keys, the still of frame 1,100
       against introshot --invitation, and a real click on each download
       saved by the browser, the zip passing `unzip -t`; a UTF-16 file and
       a 200 MB one refused whole, the form kept; line 4 and a lone CR shown
       where check finds them; a 1 MB paste with its true count; the frame
       box; a fault in the line kept for it, and the live region said once
       for five quick steps.
start: the line at the top that says what the editor needs, where no
       script runs (the pages' header), without WebAssembly, without
       DecompressionStream and under a policy without 'wasm-unsafe-eval';
       the editor under its own header, the README's.
preview: a key typed every 0.6 s into a title while the preview plays, a
       fault among them: the canvas is never black and its frame never goes
       back; during the fault it shows the last invitation without faults,
       after it the typed one, at the frame on show (introshot's picture).
phone: at 390 x 844, the preview in the first screen and in view above each
       field typed into; fields in fonts of 16 px or more, touch targets 44 px
       high; "a blank invitation" and "the stock invitation" (INVITATION.txt)
       fill the form.
B may be a Firefox (rules and preview there).
In rules and form, every request is recorded and none may go beyond the page itself
(blob: downloads and the data: icon aside), and no console error may show.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from firefox import Firefox  # noqa: E402

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


PARTY = ("SPRING BYTES\n12-14 APRIL, ENTRY \u00a34\nTHE OLD MILL, HOLMFORD\n\n"
         "Spring Bytes is a small PC party in the old mill at Holmford. Bring\n"
         "your machine and a friend; we have tables, power and tea.\n"
         "Competitions: 4K intro, pixel graphics and music. See you there!\n").encode()

# (name, file bytes): valid files and one of each fault.
CASES = [
    ("party", PARTY),
    ("bom-crlf", b"\xef\xbb\xbf" + PARTY.replace(b"\n", b"\r\n")),
    ("no-text", b"A\nB\nC\n\n"),
    ("full-text", b"X\nY\nZ\n\n" + b"ab " * 391 + b"\n"),
    ("title-27", b"ABCDEFGHIJKLMNOPQRSTUVWXYZA\nB\nC\n\ntext\n"),
    ("no-glyph", "T\u00e9\nB`\nC\tD\n\nsmart \u201cquotes\u201d and caf\u00e9\n".encode()),
    ("not-utf8", b"A\nB\nC\n\ncaf\xe9 au lait\n"),
    ("line-4", b"A\nB\nC\nD\ntext\n"),
    ("two-lines", b"A\nB\n"),
    ("empty", b""),
    ("text-1200", b"A\nB\nC\n\n" + b"x" * 1173 + b"\n" + b"y" * 26 + b"\n"),
    ("utf-16", "\ufeffA\nB\nC\n\nhello\n".encode("utf-16-le")),
    ("utf-16-no-mark", "A\nB\nC\n\nhello there\n".encode("utf-16-be")),
    ("title-spaces", b"PARTY      \nB\nABCDEFGHIJKLMNOPQRSTUVWXYZ \n\ntext\n"),
    ("combining", "A\nB\nC\n\ncafe\u0301 \u2026 \u00a0\u2013\n".encode()),
    ("many-faults", "A\nB\nC\n\n{}\n".format("\u00e9" * 30).encode()),
    ("too-large", b"A\nB\nC\n\n" + b"x " * 40000 + b"\n"),
    ("utf-32", "\ufeffA\nB\nC\n\nhello\n".encode("utf-32-be")),
    ("lone-mark", "A\nB\u0301\nC\n\n\u0301x\n".encode()),
    ("lone-cr", b"A\rB\nC\nD\n\ntext\r\n"),
    ("utf-32-no-mark", "A\nB\nC\n\nhello\n".encode("utf-32-le")),
    ("cr-line-ends", b"A\rB\rC\r\rtext\r"),
    ("marks-after-unshown", b"A\nB\nC\n\n\0\xcc\x81 \t\xcc\x81 x \xcc\x81\n"),
    ("many-marks", ("A\nB\nC\n\ne" + "\u0301" * 32000 + "\n").encode()),
    ("not-utf8-runs", b"A\nB\nC\n\nx\xe2\x80y \xff\xff\xff\xff\xff\xff caf\xe9\xcc\x81\n"),
    ("ellipsis-title-25", "ABCDEFGHIJKLMNOPQRSTUVWX\u2026\nB\nC\n\nx\n".encode()),
    # As large as check allows, without a final LF (closing spaces do not count).
    ("limit-no-final-lf", b"A\nB\nC\n\nx" + b" " * (65536 - 8)),
    ("line-4-blank", b"A\nB\nC\n   \ntext\n"),
]

MADE = ["SCRLOOP.COM", "SCRONCE.COM", "scrloop.html", "scronce.html", "preview.png"]

FILES_BASE64 = """(() => {
  const out = {};
  for (const [name, bytes] of Object.entries(editor.files())) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
    out[name] = btoa(s);
  }
  return out;
})()"""


def load(browser, data):
    browser.evaluate(f'editor.load(Uint8Array.from(atob("{base64.b64encode(data).decode()}"), '
                     'c => c.charCodeAt(0)))')


def editor_files(browser):
    return {name: base64.b64decode(b) for name, b in browser.evaluate(FILES_BASE64).items()}


def tool(args, *words, cwd):
    return subprocess.run([args.invitation, *words], cwd=cwd, capture_output=True)


def recorded(browser):
    """Starts recording every request the page makes; gives the list."""
    requests = []
    original = browser._note_event
    firefox = isinstance(browser, Firefox)
    sent = "network.beforeRequestSent" if firefox else "Network.requestWillBeSent"

    def note(event):
        if event.get("method") == sent:
            requests.append(event["params"]["request"]["url"])
        original(event)

    browser._note_event = note
    if firefox:
        browser.call("session.subscribe", events=[sent])
    else:
        browser.page_call("Network.enable")
    return requests


def check_requests(browser, requests, page_url):
    beyond = [u for u in requests if u != page_url and not u.startswith(("blob:", "data:"))]
    # Firefox reports no request for a document read from disk, only for what it loads.
    seen = page_url in requests or (isinstance(browser, Firefox) and page_url.startswith("file:")
                                    and len(requests) > 0)
    check(seen and not beyond,
          f"no request beyond the page ({len(requests)} recorded{': ' + ', '.join(beyond) if beyond else ''})")


def started(executable):
    """Headless Firefox when `executable` is one, else headless Chromium."""
    return (Firefox if "firefox" in os.path.basename(executable) else Browser)(executable)


def open_editor(browser, url):
    browser.open(url)
    browser.wait_for("window.editor !== undefined")


def check_zip(path, expected, what):
    test = subprocess.run(["unzip", "-t", path], capture_output=True, text=True)
    check(test.returncode == 0, f"{what}: unzip -t passes")
    with zipfile.ZipFile(path) as z:
        inside = {name: z.read(name) for name in z.namelist()}
        stored = all(i.compress_type == zipfile.ZIP_STORED for i in z.infolist())
    check(inside == expected and stored,
          f"{what}: holds {', '.join(sorted(expected))}, stored, with the same bytes")


# --- rules -----------------------------------------------------------------

def check_case(args, browser, name, data):
    work = os.path.join(args.work, name)
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "invitation.txt"), "wb") as f:
        f.write(data)
    checked = tool(args, "check", "invitation.txt", cwd=work)
    load(browser, data)
    faults = browser.evaluate("editor.faults()")
    expected = checked.stderr.decode().splitlines()
    check(faults == expected, f"{name}: the {len(expected)} fault lines of invitation check"
          + ("" if faults == expected else f": got {faults!r}, expected {expected!r}"))
    files = editor_files(browser)
    if checked.returncode != 0:
        check(files == {}, f"{name}: nothing to download")
        return
    made = tool(args, "make", "invitation.txt", "made", cwd=work)
    check(made.returncode == 0, f"{name}: invitation make succeeds")
    for product in MADE:
        with open(os.path.join(work, "made", product), "rb") as f:
            check(files.get(product) == f.read(), f"{name}: {product} is make's, byte for byte")
    text = files.get("invitation.txt", b"")
    with open(os.path.join(work, "saved.txt"), "wb") as f:
        f.write(text)
    again = tool(args, "check", "saved.txt", cwd=work)
    plain = not text.startswith(b"\xef\xbb\xbf") and b"\r" not in text
    check(plain and again.returncode == 0 and again.stdout == checked.stdout,
          f"{name}: invitation.txt is UTF-8 with LF and says the same to invitation check")
    zips = [n for n in files if n.endswith(".zip")]
    check(len(zips) == 1, f"{name}: one zip ({zips})")
    if zips:
        path = os.path.join(work, zips[0])
        with open(path, "wb") as f:
            f.write(files[zips[0]])
        check_zip(path, {n: b for n, b in files.items() if n != zips[0]}, f"{name}: {zips[0]}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


def serve(directory, headers=None):
    class Handler(QuietHandler):
        def end_headers(self):
            for name, value in (headers or {}).items():
                self.send_header(name, value)
            super().end_headers()

    handler = functools.partial(Handler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_rules(args):
    url = "file://" + os.path.abspath(args.editor)
    with started(args.browser) as browser:
        requests = recorded(browser)
        open_editor(browser, url)
        check(browser.evaluate("editor.faults()") == [], "the stock invitation has no fault")
        for name, data in CASES:
            check_case(args, browser, name, data)
        check_requests(browser, requests, url)
        server = serve(os.path.dirname(os.path.abspath(args.editor)))
        try:
            served = f"http://127.0.0.1:{server.server_port}/{os.path.basename(args.editor)}"
            open_editor(browser, served)
            load(browser, PARTY)
            check(len(editor_files(browser)) == 7, "from a web server: the files are made")
        finally:
            server.shutdown()
        check(browser.errors == [], f"no console error ({browser.errors})")


# --- start -----------------------------------------------------------------

# The line at the top of the page, while the form stays hidden: its words,
# once it is in the first screen.
NEEDS = """(() => { const line = document.getElementById("needs");
  const box = line && line.getBoundingClientRect();
  return !!line && document.querySelector("main").hidden && box.bottom <= innerHeight / 2 &&
    line.textContent.replace(/\\s+/g, " "); })()"""
NO_SCRIPT_RAN = "no script has run here"


def header_in(path):
    """The header's value in a file that make_page.py or make_editor.py wrote."""
    with open(path, encoding="utf-8") as f:
        return f.read().strip().split(": ", 1)[1]


def readme_headers(path):
    with open(path, encoding="utf-8") as readme:
        return [l.strip().split(": ", 1)[1] for l in readme if l.startswith("Content-Security-Policy: ")]


def words_served(browser, directory, policy, expression):
    server = serve(directory, {"Content-Security-Policy": policy})
    try:
        browser.open(f"http://127.0.0.1:{server.server_port}/editor.html")
        return browser.becomes(expression, 10) and browser.evaluate(expression)
    finally:
        server.shutdown()


def run_start(args):
    """The editor says what it needs before any script runs, and what is
    missing once one does; under its own header it runs with no console error."""
    directory = os.path.dirname(args.editor)
    url = "file://" + args.editor
    ran = f"({NEEDS}) && !({NEEDS}).includes({json.dumps(NO_SCRIPT_RAN)}) && ({NEEDS})"
    with Browser(args.browser) as browser:
        pages = header_in(os.path.join(directory, "content-security-policy.txt"))
        words = words_served(browser, directory, pages, NEEDS)
        check(bool(words) and NO_SCRIPT_RAN in words and "Content-Security-Policy" in words,
              f"under the pages' header, no script runs and the top of the page says what the "
              f"editor needs: {words!r}")
        words = words_served(browser, directory, "default-src 'self'; script-src 'unsafe-inline'; "
                             "style-src 'unsafe-inline'", ran)
        check("'wasm-unsafe-eval'" in str(words),
              f"under a policy without 'wasm-unsafe-eval' the top of the page says so: {words!r}")
        for missing in ("WebAssembly", "DecompressionStream"):
            script = browser.before_scripts(f"delete globalThis.{missing}")
            browser.open(url)
            words = browser.becomes(ran, 10) and browser.evaluate(ran)
            alert = browser.evaluate("document.getElementById('needs').getAttribute('role')")
            check(missing in str(words) and alert == "alert",
                  f"without {missing} the top of the page says so, as an alert: {words!r}")
            browser.page_call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
        browser.errors.clear()  # the refusals above are the browser's own report

        policy = header_in(os.path.join(directory, "editor-content-security-policy.txt"))
        check(readme_headers(args.readme)[1:] == [policy],
              "the README gives the editor's header, as the build writes it")
        server = serve(directory, {"Content-Security-Policy": policy})
        try:
            open_editor(browser, f"http://127.0.0.1:{server.server_port}/editor.html")
            gone = browser.evaluate("!document.getElementById('needs') && "
                                    "!document.querySelector('main').hidden")
            load(browser, PARTY)
            check(gone and len(editor_files(browser)) == 7,
                  "under its header the editor runs, the line replaced by the form, and makes the files")
        finally:
            server.shutdown()
        check(browser.errors == [], f"under its header, no console error ({browser.errors})")


# --- form ------------------------------------------------------------------

FOCUSED = "document.activeElement.id"


def tab_order(browser, count):
    ids = []
    for _ in range(count):
        browser.key("Tab", "Tab", 9)
        ids.append(browser.evaluate(FOCUSED))
    return ids


def type_into(browser, element_id, text):
    browser.evaluate(f"document.getElementById('{element_id}').focus()")
    browser.page_call("Input.dispatchKeyEvent", type="rawKeyDown", key="a", code="KeyA",
                      windowsVirtualKeyCode=65, modifiers=2, commands=["selectAll"])
    browser.page_call("Input.dispatchKeyEvent", type="keyUp", key="a", code="KeyA",
                      windowsVirtualKeyCode=65, modifiers=2)
    browser.page_call("Input.insertText", text=text)


def click_element(browser, selector):
    box = browser.evaluate(f"""(() => {{
      const e = document.querySelector({json.dumps(selector)});
      e.scrollIntoView({{block: "center"}});
      const r = e.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    }})()""")
    browser.click(*box)


# The rows above the band, where the title lines are stamped.
TITLE_AREA_ROWS = 180

CANVAS_RGB = """(() => {
  const c = document.querySelector("canvas");
  const d = c.getContext("2d").getImageData(0, 0, 320, 200).data;
  let s = "";
  for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  return btoa(s);
})()"""


def introshot_rgb(args, invitation, frame=1100, once=False):
    out = os.path.join(args.work, "introshot")
    os.makedirs(out, exist_ok=True)
    subprocess.run([args.introshot, *(["--once"] if once else []), "--invitation", invitation,
                    "--out", out, str(frame)], check=True, capture_output=True)
    with open(os.path.join(out, f"frame-{frame:05d}.raw"), "rb") as f:
        indices = f.read()
    with open(args.palette, "rb") as f:
        palette = f.read()
    return b"".join(palette[3 * i:3 * i + 3] for i in indices)


def wait_download(browser, directory, name, timeout=20):
    path = os.path.join(directory, name)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as f:
                return f.read()
        time.sleep(0.05)
    return None


def check_typing(args, browser):
    lines = PARTY.decode().split("\n")
    order = tab_order(browser, 7)
    check(order == ["blank", "stock", "open", "title1", "title2", "title3", "text"],
          f"Tab reaches the two starts, the file chooser and the fields in order ({order})")
    labelled = browser.evaluate("""[...document.querySelectorAll("input, textarea")].every(e =>
      e.labels.length > 0 || e.getAttribute("aria-label"))""")
    check(labelled, "every field has a label")
    # A title one character too long: its fault beside it, and announced.
    type_into(browser, "title1", "SPRING BYTES SPRING BYTES X")
    shown = browser.evaluate("document.getElementById('faults1').textContent")
    check(shown == "line 1: title is 27 characters; the limit is 26",
          f"the title's fault is shown beside it ({shown!r})")
    check(browser.evaluate("document.getElementById('title1').getAttribute('aria-invalid')") == "true",
          "the field is marked invalid")
    said = browser.becomes("/title is 27 characters/.test(document.getElementById('announce').textContent)", 10)
    check(said, f"the fault is announced ({browser.evaluate(ANNOUNCED)!r})")
    check(browser.evaluate("document.querySelectorAll('#downloads a[href]').length") == 0,
          "no download while the fault shows")
    for element_id, text in (("title1", lines[0]), ("title2", lines[1]), ("title3", lines[2]),
                             ("text", "\n".join(lines[4:7]))):
        type_into(browser, element_id, text)
    check(browser.evaluate("editor.faults()") == [], "the typed invitation has no fault")
    check(browser.becomes(f"{ANNOUNCED} === {json.dumps(NO_FAULTS)}", 20),
          "'No faults.' and the files ready are announced")
    stamp = browser.evaluate("document.getElementById('stamp1').textContent")
    check(stamp == "|\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7SPRING BYTES\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7|",
          f"title 1 shown as stamped in its 26 columns ({stamp!r})")
    summary = browser.evaluate("document.getElementById('summary').textContent")
    check("one pass: 10,665 frames" in summary, "the pass times are shown")
    # The playing preview goes on with what was typed: from frame 313
    # to 632 the title area holds title 1 alone, as introshot's frame 400.
    party = os.path.join(args.work, "party.txt")
    with open(party, "wb") as f:
        f.write(PARTY)
    titles_only = introshot_rgb(args, party, 400)[:TITLE_AREA_ROWS * 320 * 3]
    # Waits on the preview's own frame, not on time: a busy machine slows it.
    # Read too late (past 632, the second title), it is started again.
    for attempt in range(3):
        browser.wait_for("editor.previewFrame() >= 313", 120)
        frame, canvas = browser.evaluate(f"[editor.previewFrame(), {CANVAS_RGB}]")
        if frame <= 632:
            break
        click_element(browser, "#restart")
        browser.wait_for("editor.previewFrame() < 313")
    shown = base64.b64decode(canvas)[:TITLE_AREA_ROWS * 320 * 3]
    check(frame <= 632 and shown == titles_only,
          f"the playing preview shows the typed title 1 (frame {frame})")
    # Keys typed into the form are the form's: the preview goes on playing
    # (keys that leave the message as it was, so that it is not restarted).
    browser.evaluate("document.getElementById('title3').focus()")
    for key, code, key_code, text in (("ArrowLeft", "ArrowLeft", 37, ""), ("End", "End", 35, ""),
                                      (" ", "Space", 32, " ")):
        browser.key(key, code, key_code, text)
    time.sleep(0.6)
    state = browser.evaluate("document.getElementById('preview-state').textContent")
    check(state == "Playing scrloop.", f"typing does not end the preview ({state!r})")
    # A fault's line and column take the caret there.
    type_into(browser, "text", "first line\nab\u00e9c")
    click_element(browser, "#faults-text button")
    caret = browser.evaluate("""[document.activeElement.id, document.activeElement.selectionStart,
                                  document.activeElement.selectionEnd]""")
    check(caret == ["text", 13, 14], f"the fault 'line 6, column 3' puts the caret on its character ({caret})")
    type_into(browser, "text", "\n".join(lines[4:7]))
    # The still of frame 1,100 of what was typed.
    click_element(browser, "input[name=show][value=still]")
    browser.wait_for("/Frame 1100 of scrloop/.test(document.getElementById('preview-state').textContent)")
    check(base64.b64decode(browser.evaluate(CANVAS_RGB)) == introshot_rgb(args, party),
          "the still of frame 1100 is introshot --invitation's, pixel for pixel")
    # scronce, at a frame typed in, and after its end.
    click_element(browser, "input[name=program][value=scronce]")
    type_into(browser, "frame", "5000")
    browser.wait_for("/Frame 5000 of scronce/.test(document.getElementById('preview-state').textContent)")
    check(base64.b64decode(browser.evaluate(CANVAS_RGB)) == introshot_rgb(args, party, 5000, True),
          "the still of scronce's frame 5000 is introshot --once --invitation's")
    type_into(browser, "frame", "20000")
    state = browser.wait_for("/ended/.test(document.getElementById('preview-state').textContent) && "
                             "document.getElementById('preview-state').textContent")
    check(state == "scronce ended in frame 10665.", f"scronce's still beyond its end ({state!r})")
    return party


PREVIEW_STATE = "document.getElementById('preview-state').textContent"
STILL_CHOSEN = "document.querySelector('input[name=show][value=still]').checked"
FRAME_FAULT = "(document.getElementById('frame-fault') || {}).textContent"


def check_frame_box(browser):
    """A frame typed or clicked into chooses the still; one out of range is
    a fault beside the box, and the picture stays."""
    program = browser.evaluate("document.querySelector('input[name=program]:checked').value")
    click_element(browser, "input[name=show][value=play]")
    browser.wait_for(f"{PREVIEW_STATE}.startsWith('Playing')")
    type_into(browser, "frame", "300")
    state = browser.evaluate(f"[{STILL_CHOSEN}, {PREVIEW_STATE}]")
    check(state == [True, f"Frame 300 of {program}."], f"typing a frame chooses the still ({state})")
    click_element(browser, "input[name=show][value=play]")
    browser.wait_for(f"{PREVIEW_STATE}.startsWith('Playing')")
    click_element(browser, "#frame")
    state = browser.evaluate(f"[{STILL_CHOSEN}, {PREVIEW_STATE}]")
    check(state == [True, f"Frame 300 of {program}."], f"a click into the box chooses the still ({state})")
    for frame in ("0", "100000", "2.5"):
        type_into(browser, "frame", frame)
        state = browser.evaluate(f"[{FRAME_FAULT}, document.getElementById('frame').getAttribute('aria-invalid'), "
                                 f"{PREVIEW_STATE}]")
        check(state[0] != "" and state[1:] == ["true", f"Frame 300 of {program}."],
              f"frame {frame} is a fault beside the box, the still kept ({state})")
    type_into(browser, "frame", "1100")
    state = browser.evaluate(f"[{FRAME_FAULT}, {PREVIEW_STATE}]")
    check(state == ["", f"Frame 1100 of {program}."], f"a frame in range clears the fault ({state})")


def check_too_large(browser):
    """A paste far past the limit: the count and the stamps stay true."""
    before = browser.evaluate(FORM)
    size = 1_000_000
    type_into(browser, "text", "x" * size)
    browser.wait_for("editor.faults().length === 1 && /bytes; an invitation is at most/.test(editor.faults()[0])")
    form = browser.evaluate(FORM)
    count = f"{size:,} characters, {size - 1173:,} over the limit of 1,173"
    check(form["count"] == count and form["stamps"] == before["stamps"] and before["stamps"][0] != "",
          f"after a 1 MB paste the count and the stamps are true ({form['count']!r}, {form['stamps']})")


def check_downloads(args, browser, party):
    downloads = os.path.join(args.work, "downloads")
    shutil.rmtree(downloads, ignore_errors=True)  # a name taken gets " (1)" added
    os.makedirs(downloads)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    browser.wait_for("document.querySelectorAll('#downloads a[href]').length === 7")
    made = os.path.join(args.work, "made")
    subprocess.run([args.invitation, "make", party, made], check=True, capture_output=True)
    files = editor_files(browser)
    for name in browser.evaluate("[...document.querySelectorAll('#downloads a')].map(a => a.download)"):
        click_element(browser, f'#downloads a[download="{name}"]')
        saved = wait_download(browser, downloads, name)
        if name in MADE:
            with open(os.path.join(made, name), "rb") as f:
                expected = f.read()
        else:
            expected = files.get(name)
        check(saved is not None and saved == expected, f"a click on {name} saves its bytes")
        if name.endswith(".zip") and saved is not None:
            check(name == "spring-bytes.zip", f"the zip is named after the event ({name})")
            check_zip(os.path.join(downloads, name),
                      {n: b for n, b in files.items() if n != name}, name)


def choose_file(browser, path):
    root = browser.page_call("DOM.getDocument")["root"]["nodeId"]
    node = browser.page_call("DOM.querySelector", nodeId=root, selector="#open")["nodeId"]
    browser.page_call("DOM.setFileInputFiles", nodeId=node, files=[path])


def drop_file(browser, path):
    data = {"items": [], "files": [path], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        browser.page_call("Input.dispatchDragEvent", type=kind, x=200, y=200, data=data)


TITLE_1 = "document.getElementById('title1').value"
NO_FAULTS = "No faults. Ready: the same files invitation make writes."


# What the form shows.
FORM = """(() => { const $ = id => document.getElementById(id);
  return {titles: [1, 2, 3].map(t => $("title" + t).value), line4: $("line4") && $("line4").value,
          line4Shown: !!$("line4-field") && !$("line4-field").hidden, text: $("text").value,
          stamps: [1, 2, 3].map(t => $("stamp" + t).textContent), count: $("count").textContent}; })()"""


def check_opening(args, browser):
    """A file chosen and one dropped fill the form; a huge one and a UTF-16
    one are refused whole, the form kept as it was, stamps and count too."""
    chosen = os.path.join(args.work, "chosen.txt")
    with open(chosen, "wb") as f:
        f.write(b"\xef\xbb\xbf" + PARTY.replace(b"\n", b"\r\n"))
    choose_file(browser, chosen)
    browser.wait_for(f"{TITLE_1} === 'SPRING BYTES'")
    text = browser.evaluate("document.getElementById('text').value")
    check(text == "\n".join(PARTY.decode().split("\n")[4:7]) and
          browser.evaluate("editor.faults()") == [],
          "a chosen file with a byte order mark and CR LF fills the form, without a fault")
    dropped = os.path.join(args.work, "dropped.txt")
    with open(dropped, "wb") as f:
        f.write(b"DROPPED\nB\nC\n\ntext\n")
    drop_file(browser, dropped)
    browser.wait_for(f"{TITLE_1} === 'DROPPED'")
    check(True, "a dropped file fills the form")
    form = browser.evaluate(FORM)
    huge = os.path.join(args.work, "invitation.txt")
    with open(huge, "wb") as f:
        f.truncate(200_000_000)
    expected = tool(args, "check", "invitation.txt", cwd=args.work).stderr.decode().splitlines()
    choose_file(browser, huge)
    browser.wait_for(f"editor.faults().length === {len(expected)} && editor.faults()[0].includes('200,000,000')")
    faults = browser.evaluate("editor.faults()")
    check(faults == expected and browser.evaluate(TITLE_1) == "DROPPED",
          f"a 200 MB file is refused by its size, as check refuses it, the form kept ({faults})")
    kept = browser.evaluate(FORM)
    check(kept == form, f"and the form's stamps and count with it ({kept})")
    os.remove(huge)


def check_wide_file(args, browser):
    """A UTF-16 file is refused whole: the form stays as it was."""
    form = browser.evaluate(FORM)
    wide = os.path.join(args.work, "invitation.txt")
    with open(wide, "wb") as f:
        f.write("\ufeffWIDE\nB\nC\n\nhello\n".encode("utf-16-le"))
    expected = tool(args, "check", "invitation.txt", cwd=args.work).stderr.decode().splitlines()
    choose_file(browser, wide)
    browser.wait_for("editor.faults().length === 1 && editor.faults()[0].includes('UTF-16')")
    refusal = browser.evaluate("document.getElementById('faults-file').textContent")
    kept = browser.evaluate(FORM)
    check(browser.evaluate("editor.faults()") == expected and kept == form and "UTF-16" in refusal,
          f"a UTF-16 file through the chooser leaves the form as it was and shows the refusal "
          f"({refusal!r}, {kept})")
    browser.evaluate("document.getElementById('title1').focus()")
    browser.key("End", "End", 35)
    browser.key("S", "KeyS", 83, "S")
    check(browser.evaluate(f"[{TITLE_1}, editor.faults()]") == [form["titles"][0] + "S", []],
          "a key then checks the form as it stands")
    os.remove(wide)


def click_fault(browser, list_id, starts):
    """Clicks the fault that starts with `starts` in list `list_id`; gives
    the focused field's id and selection."""
    box = browser.evaluate(f"""(() => {{
      const b = [...document.querySelectorAll("#{list_id} button")].find(b =>
        b.textContent.startsWith({json.dumps(starts)}));
      if (!b) return null;
      b.scrollIntoView({{block: "center"}});
      const r = b.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    }})()""")
    if not box:
        return None
    browser.click(*box)
    return browser.evaluate("""(e => [e.id, e.selectionStart, e.selectionEnd,
      e.value.slice(e.selectionStart, e.selectionEnd)])(document.activeElement)""")


def check_file_lines(args, browser):
    """Line and column in the form are the file's, and what it shows is what is made."""
    load(browser, "A\nB\nC\nNOT EMPTY\nre`st \u00e9\n".encode())
    form = browser.evaluate(FORM)
    check(form["line4Shown"] and form["line4"] == "NOT EMPTY" and form["text"] == "re`st \u00e9"
          and form["count"].startswith("7 characters"),
          f"a non-empty line 4 is shown in a field of its own, the running text as it is ({form})")
    caret = click_fault(browser, "faults-text", "line 5, column 3:")
    check(caret == ["text", 2, 3, "`"], f"'line 5, column 3' selects the backquote ({caret})")
    caret = click_fault(browser, "faults4", "line 4:")
    check(caret and caret[0] == "line4", f"the fault of line 4 is beside its field ({caret})")
    # Two bytes that are not UTF-8 are two characters to check, as to the form.
    load(browser, b"A\nB\nC\n\nab\xe2\x82cd`\n")
    caret = click_fault(browser, "faults-text", "line 5, column 7:")
    check(caret == ["text", 6, 7, "`"], f"after two bytes that are not UTF-8, 'line 5, column 7' "
                                       f"selects the backquote ({caret})")

    data = b"HOUSE\rPARTY\nB\nC\n\ntext\rmore\n"
    work = os.path.join(args.work, "lone-cr")
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "invitation.txt"), "wb") as f:
        f.write(data)
    expected = tool(args, "check", "invitation.txt", cwd=work).stderr.decode().splitlines()
    load(browser, data)
    form = browser.evaluate(FORM)
    check(form["titles"][0] == "HOUSE\u240dPARTY" and form["text"] == "text\u240dmore" and
          browser.evaluate("editor.faults()") == expected,
          f"a lone CR is shown as its sign, where check finds it ({form['titles'][0]!r}, {form['text']!r})")
    for field in ("title1", "text"):
        browser.evaluate(f"document.getElementById('{field}').focus()")
        browser.key("End", "End", 35, modifiers=Browser.CTRL)
        browser.key("X", "KeyX", 88, "X")
        browser.key("Backspace", "Backspace", 8)
    places = [f.split(" ")[0] for f in browser.evaluate("editor.faults()")]
    check(places == [f.split(" ")[0] for f in expected] and editor_files(browser) == {},
          f"after X and Backspace the faults stay at the signs and nothing is offered ({places})")


# The tops of the fields and lists below title 1 and of the heading below them.
TOPS = """["title2", "title3", "text", "faults-text", "faults-file", "summary-heading"].map(id =>
  document.getElementById(id).getBoundingClientRect().top + scrollY)"""

# The text of every live region each time one changes.
HEARD = """(() => {
  window.heard = [];
  const live = [...document.querySelectorAll("[aria-live], [role=status], [role=alert], [role=log]")];
  for (const e of live) e.said = e.textContent;
  new MutationObserver(() => { for (const e of live) if (e.textContent !== e.said) heard.push(e.said = e.textContent); })
    .observe(document.body, {subtree: true, childList: true, characterData: true});
})()"""


def five_steps(browser, step):
    """Five changes of the running text in one go, as fast typing makes them."""
    browser.evaluate(f"""(() => {{ const area = document.getElementById("text");
      for (let i = 0; i < 5; ++i) {{ area.value = ({step})(area.value, i); area.dispatchEvent(new Event("input")); }}
    }})()""")


ANNOUNCED = "document.getElementById('announce').textContent"


def check_calm(args, browser):
    """A fault takes the line kept for it; the faults and the ready state
    are said once, not each step."""
    lines = PARTY.split(b"\n")
    load(browser, PARTY)
    tops = browser.evaluate(TOPS)
    for what, data in (("a title too long", b"SPRING BYTES SPRING BYTES X\n" + b"\n".join(lines[1:])),
                       ("a tab in title 2", b"\n".join(lines[:1] + [b"12\t14 APRIL"] + lines[2:])),
                       ("a tab in the text", PARTY.replace(b"small PC", b"small\tPC")),
                       ("a file too large", PARTY + b" " * 70000)):
        load(browser, data)
        count = browser.evaluate("editor.faults().length")
        moved = browser.evaluate(TOPS)
        check(count == 1 and moved == tops, f"{what}: the fault takes its kept line, nothing "
                                            f"below moves ({tops} -> {moved})")
    load(browser, PARTY)
    browser.wait_for(f"{ANNOUNCED} === {json.dumps(NO_FAULTS)}")
    browser.evaluate(HEARD)
    five_steps(browser, "(text, i) => text + '`abcd'[i]")
    said = browser.wait_for(f"/^1 fault:/.test({ANNOUNCED}) && {ANNOUNCED}")
    five_steps(browser, "text => text.slice(0, -1)")
    browser.wait_for(f"{ANNOUNCED} === {json.dumps(NO_FAULTS)}")
    heard = browser.evaluate("heard")
    check(heard == [said, NO_FAULTS], f"five steps to a fault and five back are said once each ({heard})")


# --- preview ---------------------------------------------------------------

# At each animation frame, how many of the canvas's pixels are lit, the
# fewest seen, and whether the preview's frame ever went back.
LIT_SAMPLER = """(() => {
  const c = document.querySelector("canvas").getContext("2d");
  window.lit = {fewest: Infinity, samples: 0, frame: editor.previewFrame(), back: false};
  (function sample() {
    const d = c.getImageData(0, 0, 320, 200).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += (d[i] | d[i + 1] | d[i + 2]) !== 0;
    const frame = editor.previewFrame();
    lit.fewest = Math.min(lit.fewest, n);
    lit.back = lit.back || frame < lit.frame;
    lit.frame = frame;
    ++lit.samples;
    requestAnimationFrame(sample);
  })();
})()"""

CARET_AT_END_OF_TITLE_1 = """(() => { const t = document.getElementById('title1');
  t.focus(); t.setSelectionRange(t.value.length, t.value.length); })()"""
FRAME_AND_CANVAS = f"[editor.previewFrame(), {CANVAS_RGB}]"


def press(browser, char):
    """One character typed as a key, the way a person types it."""
    names = {"`": ("Backquote", 192), "\b": ("Backspace", 8)}
    code, key_code = names.get(char, (f"Key{char.upper()}", ord(char.upper())))
    if char == "\b":
        browser.key("Backspace", code, key_code)
    else:
        browser.key(char, code, key_code, char)


def shows_frame_of(args, browser, invitation):
    """Whether the canvas holds, at the frame on show, introshot's picture
    of `invitation` (its bytes); and that frame."""
    frame, canvas = browser.evaluate(FRAME_AND_CANVAS)
    path = os.path.join(args.work, "shown.txt")
    with open(path, "wb") as f:
        f.write(invitation)
    return base64.b64decode(canvas) == introshot_rgb(args, path, frame), frame


def check_preview(args, browser):
    """A key every 0.6 s while the preview plays: it never starts again from
    black, a fault leaves the last invitation without faults playing, and a
    new message goes on from the frame on show."""
    load(browser, PARTY)
    browser.wait_for("editor.previewFrame() >= 320 && "
                     "document.getElementById('preview-state').textContent === 'Playing scrloop.'", 60)
    browser.evaluate(LIT_SAMPLER)
    begun = browser.evaluate("lit.frame")
    browser.evaluate(CARET_AT_END_OF_TITLE_1)
    fault_seen = True
    for char in "`XY\b\b\bZW":
        press(browser, char)
        time.sleep(0.6)
        if char in "`XY":
            fault_seen = fault_seen and browser.evaluate("editor.faults().length") > 0
            if char == "Y":
                same, frame = shows_frame_of(args, browser, PARTY)
                check(same and frame > begun, "while a fault shows, the last invitation without "
                      f"faults plays on (frame {frame}, from {begun})")
    check(fault_seen, "the backquote is a fault while it stays")
    # The files are offered once the text has settled, and the preview follows it then.
    browser.wait_for("document.getElementById('title1').value === 'SPRING BYTESZW' && "
                     "document.querySelectorAll('#downloads a[href]').length === 7")
    lit = browser.evaluate("lit")
    check(lit["samples"] > 30 and lit["fewest"] > 0 and not lit["back"],
          f"the preview never goes back to black or to an earlier frame while typed into "
          f"(fewest lit pixels {lit['fewest']} in {lit['samples']} frames)")
    typed = PARTY.replace(b"SPRING BYTES\n", b"SPRING BYTESZW\n", 1)
    same, frame = shows_frame_of(args, browser, typed)
    check(same and frame > begun, f"the typed title plays on from the frame on show (frame {frame})")
    # The still follows the text too, at its frame.
    click_element(browser, "input[name=show][value=still]")
    browser.wait_for("/Frame 1100 of scrloop/.test(document.getElementById('preview-state').textContent)")
    browser.evaluate(CARET_AT_END_OF_TITLE_1)
    press(browser, "Q")
    browser.wait_for("document.getElementById('title1').value === 'SPRING BYTESZWQ'")
    browser.wait_for("document.querySelectorAll('#downloads a[href]').length === 7")
    same, frame = shows_frame_of(args, browser, typed.replace(b"ZW\n", b"ZWQ\n", 1))
    check(same and frame == 1100, f"the still of frame 1100 shows the typed title (frame {frame})")


def run_preview(args):
    url = "file://" + os.path.abspath(args.editor)
    with started(args.browser) as browser:
        open_editor(browser, url)
        check_preview(args, browser)
        check(browser.errors == [], f"no console error ({browser.errors})")


# --- phone -----------------------------------------------------------------

PHONE = (390, 844)

RECT = """(selector => {{
  const r = document.querySelector(selector).getBoundingClientRect();
  return [r.top, r.bottom, innerHeight];
}})({})"""

# Each visible thing a finger taps, and its height: a radio by its label.
TARGETS = """[...document.querySelectorAll(
    "button, a, input:not([type=radio]), select, fieldset label")]
  .filter(e => e.getClientRects().length && !e.closest("label:not(fieldset label)")
               && !e.closest(".faults"))
  .map(e => [e.id || e.textContent.trim().slice(0, 30), e.getBoundingClientRect().height])"""

FIELD_FONTS = """[...document.querySelectorAll("input, textarea, select, button")]
  .filter(e => !e.closest(".faults")).map(e => [e.id || e.type, parseFloat(getComputedStyle(e).fontSize)])"""


def answering_dialogs(browser, answers):
    """Answers each dialog the page opens with the next of `answers`
    (accept or not); gives the list of their messages."""
    asked = []
    original = browser._note_event

    def note(event):
        if event.get("method") == "Page.javascriptDialogOpening":
            asked.append(event["params"]["message"])
            browser._send({"id": 1_000_000 + len(asked), "sessionId": browser.session,
                           "method": "Page.handleJavaScriptDialog",
                           "params": {"accept": answers[len(asked) - 1]}})
        original(event)

    browser._note_event = note
    return asked


def check_phone(args, browser):
    """At 390 x 844: the preview in the first screen and in view above each
    field typed into, fields a phone does not zoom into, targets a finger
    can hit; a blank invitation offered beside the stock one."""
    top, bottom, height = browser.evaluate(RECT.format('"canvas"'))
    check(0 <= top and bottom <= height,
          f"the preview is in the first screen ({top:.0f} to {bottom:.0f} of {height})")
    for field in ("title1", "title2", "title3", "text"):
        browser.evaluate(f"document.getElementById('{field}').focus()")
        press(browser, "X")
        top, bottom, height = browser.evaluate(RECT.format('"canvas"'))
        field_top, _, _ = browser.evaluate(RECT.format(f'"#{field}"'))
        check(0 <= top and bottom <= field_top < height,
              f"typing into {field}: the preview ({top:.0f} to {bottom:.0f}) stays in view above the "
              f"field (at {field_top:.0f})")
    small = [f for f in browser.evaluate(FIELD_FONTS) if f[1] < 16]
    check(not small, f"every field's font is at least 16 px ({small})")
    targets = browser.evaluate(TARGETS)
    low = [t for t in targets if t[1] < 44]
    check(len(targets) >= 15 and not low, f"the {len(targets)} touch targets are at least 44 px high ({low})")
    # A fault's button, which takes the caret to it, too; its line is kept
    # for it, so nothing below moves when it shows.
    title2_at = "document.getElementById('title2').getBoundingClientRect().top + scrollY"
    type_into(browser, "title1", "A")
    below = browser.evaluate(title2_at)
    press(browser, "`")
    browser.wait_for("document.querySelector('#faults1 button') !== null")
    height = browser.evaluate("document.querySelector('#faults1 button').getBoundingClientRect().height")
    moved = browser.evaluate(title2_at)
    check(height >= 44 and moved == below,
          f"a fault's button is 44 px high ({height:.0f}) and its line was kept for it "
          f"(title 2 at {below:.0f}, then {moved:.0f})")
    press(browser, "\b")
    browser.wait_for("document.querySelector('#faults1 button') === null")
    offered = browser.evaluate("[...document.querySelectorAll('#form-heading ~ p button')]"
                               ".map(b => b.textContent)")
    check("a blank invitation" in offered and "the stock invitation" in offered,
          f"a blank invitation is offered beside the stock one ({offered})")
    if "a blank invitation" not in offered:
        return
    # The fields typed into above: the form is replaced only once that is confirmed.
    asked = answering_dialogs(browser, [False, True])
    click_element(browser, "#blank")
    deadline = time.monotonic() + 20
    while not asked and time.monotonic() < deadline:
        browser.evaluate("0")  # takes in the browser's events
    kept = browser.evaluate("document.getElementById('title2').value")
    check(len(asked) == 1 and "Replace the invitation" in asked[0] and kept.endswith("X"),
          f"over typed words, a start asks first, and a no keeps them ({asked}, {kept!r})")
    click_element(browser, "#blank")
    browser.wait_for("document.querySelectorAll('#downloads a[href]').length === 7 && "
                     "document.getElementById('title2').value === ''")
    values = browser.evaluate("[1, 2, 3].map(t => document.getElementById('title' + t).value)"
                              ".concat(document.getElementById('text').value)")
    check(values == ["", "", "", ""] and browser.evaluate("editor.faults()") == [] and
          browser.evaluate(FOCUSED) == "title1",
          f"'a blank invitation' empties the form, without a fault, at title 1 ({values})")
    click_element(browser, "#stock")
    check(len(asked) == 2, f"from a blank invitation, the stock one is not asked about ({len(asked)} asked)")
    browser.wait_for("document.querySelectorAll('#downloads a[href]').length === 7")
    with open(args.stock, "rb") as f:
        check(editor_files(browser)["invitation.txt"] == f.read(),
              "'the stock invitation' fills the form with the stock one again")


def run_phone(args):
    url = "file://" + os.path.abspath(args.editor)
    with Browser(args.browser, *PHONE) as browser:
        open_editor(browser, url)
        check_phone(args, browser)
        check(browser.errors == [], f"no console error ({browser.errors})")


def run_form(args):
    url = "file://" + os.path.abspath(args.editor)
    with Browser(args.browser) as browser:
        requests = recorded(browser)
        open_editor(browser, url)
        check_opening(args, browser)
        party = check_typing(args, browser)
        check_frame_box(browser)
        check_downloads(args, browser, party)
        check_wide_file(args, browser)
        check_too_large(browser)
        check_file_lines(args, browser)
        check_calm(args, browser)
        check_requests(browser, requests, url)
        check(browser.errors == [], f"no console error ({browser.errors})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["rules", "form", "start", "preview", "phone"])
    parser.add_argument("--browser", required=True)
    parser.add_argument("--editor", required=True)
    parser.add_argument("--invitation")
    parser.add_argument("--introshot")
    parser.add_argument("--palette")
    parser.add_argument("--readme", help="the README with the editor's header (start)")
    parser.add_argument("--stock")
    parser.add_argument("--work", help="a folder for the tools' files (all but start)")
    args = parser.parse_args()
    for tool_path in ("invitation", "introshot", "palette", "editor", "readme", "stock"):
        if getattr(args, tool_path):
            setattr(args, tool_path, os.path.abspath(getattr(args, tool_path)))
    if args.work:
        os.makedirs(args.work, exist_ok=True)
    {"rules": run_rules, "form": run_form, "start": run_start, "preview": run_preview,
     "phone": run_phone}[args.mode](args)
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
