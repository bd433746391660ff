#!/usr/bin/env python3
"""The share of the browser's main thread the running page takes, against
its goal: scrloop.html in a 1920 x 1080 headless Chromium window, the
renderer's task time (Performance.getMetrics TaskDuration) over 5 s of the
running picture, per second of real time; the median of three such runs,
taken in turn with the other page's when there is one. Both of the page's
ways to draw: in its drawing worker, and on the main thread (as where a
site's policy lets no worker run).

    bench/web_main_thread.py [BUILD_DIR] [--against PAGES_DIR]

BUILD_DIR (default: build) holds web/scrloop.html; --against measures
another directory's scrloop.html beside it, for example pages made from an
earlier version of the template. Builds nothing.
"""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser  # noqa: E402

GOAL = 0.03
SECONDS = 5
RUNS = 3
SIZE = (1920, 1080)


# Run before the page's own script: no worker may run, as under a policy
# without worker-src.
NO_DRAWING_WORKER = """window.Worker = class {
  constructor() { throw new DOMException("no worker may run here", "SecurityError"); }
}"""
PATHS = [("worker", ""), ("main thread", NO_DRAWING_WORKER)]


def main_thread_share(browser, page, before):
    script = browser.before_scripts(before)
    browser.open("file://" + os.path.abspath(page))
    browser.page_call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
    browser.wait_for("window.scroller && scroller.frame() > 70")
    browser.page_call("Performance.enable")
    before, wall_before = browser.metrics()["TaskDuration"], time.monotonic()
    time.sleep(SECONDS)
    after, wall_after = browser.metrics()["TaskDuration"], time.monotonic()
    browser.page_call("Performance.disable")
    return (after - before) / (wall_after - wall_before)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--against")
    args = parser.parse_args()
    executable = shutil.which("chromium-headless-shell") or shutil.which("chromium")
    if not executable:
        sys.exit("web_main_thread: no chromium-headless-shell or chromium")
    pages = [("this build", os.path.join(args.build, "web", "scrloop.html"))]
    if args.against:
        pages.append(("against", os.path.join(args.against, "scrloop.html")))
    for _, page in pages:
        if not os.path.isfile(page):
            sys.exit(f"web_main_thread: no {page}: build first")
    print(f"scrloop.html in headless Chromium at {SIZE[0]} x {SIZE[1]}, {SECONDS} s each, "
          f"{os.cpu_count()} cores, load {os.getloadavg()[0]:.2f}")
    cases = [(f"{name}, {path}", page, before) for name, page in pages for path, before in PATHS]
    with Browser(executable, *SIZE) as browser:
        runs = [[main_thread_share(browser, page, before) for _, page, before in cases]
                for _ in range(RUNS)]
    shares = {}
    for i, (name, page, _) in enumerate(cases):
        share = sorted(run[i] for run in runs)[RUNS // 2]
        shares[name] = share
        every = ", ".join(f"{100 * run[i]:.2f}" for run in runs)
        print(f"{name:24s} {100 * share:5.2f} % of the main thread   goal <= {100 * GOAL:.0f} %"
              f"   {share / GOAL:.2f} of the goal   {'met' if share <= GOAL else 'NOT MET'}"
              f"   (runs {every} %; {page})")
    if len(pages) == 2:
        for path, _ in PATHS:
            this, other = shares[f"this build, {path}"], shares[f"against, {path}"]
            if this > 0:
                print(f"{path}: the other page takes {other / this:.2f} x as much")


if __name__ == "__main__":
    main()
