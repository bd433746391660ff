"""The videos make_videos.sh made, in a <video> element of headless
Chromium: their width, height and length as the documentation gives them,
and a picture the browser decodes and draws. Exits 77 (skipped) without a
browser, without the videos (no ffmpeg), or when the browser plays no
H.264."""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "web"))
from browser import Browser  # noqa: E402

SKIP = 77
# name, length in seconds: 10,665 frames at 60 and at 125875/1796 a second.
VIDEOS = [("once-60.mp4", 10665 / 60), ("loop-70.mp4", 10665 * 1796 / 125875)]
WIDTH, HEIGHT = 1600, 1200
# The first title line is stamped in frame 313 (5.2 s in at 60 fps, 4.5 s
# at 70) on VGA rows 24 to 38: its glyph row on VGA row 28 is black before
# and has light grey in it after.
TITLE_ROW = 28 * 6 + 3
BEFORE, AFTER = 3.0, 8.0

LOAD = """new Promise(done => {
  const v = document.createElement('video');
  v.muted = true;
  v.preload = 'auto';
  v.onloadedmetadata = () => done({width: v.videoWidth, height: v.videoHeight,
                                   duration: v.duration});
  v.onerror = () => done({error: v.error ? v.error.code + ' ' + v.error.message : 'unknown'});
  v.src = '%s';
  document.body.appendChild(v);
})"""

# The brightest pixel of one picture row at `seconds`, drawn by the browser.
ROW_AT = """new Promise(done => {
  const v = document.querySelector('video');
  v.onseeked = () => { try {
    const c = document.createElement('canvas');
    c.width = %d; c.height = %d;
    const g = c.getContext('2d');
    g.drawImage(v, 0, 0);
    const row = g.getImageData(0, %d, c.width, 1).data;
    let most = 0;
    for (let i = 0; i < row.length; i += 4) most = Math.max(most, row[i]);
    done(most);
  } catch (e) { done(String(e)); } };
  v.currentTime = %f;
})"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--browser", default="")
    parser.add_argument("--videos", required=True)
    args = parser.parse_args()
    if not args.browser or not os.path.exists(args.browser):
        print("skipped: no chromium-headless-shell or chromium (tools/install-test-packages.sh)")
        return SKIP
    if not all(os.path.exists(os.path.join(args.videos, name)) for name, _ in VIDEOS):
        print("skipped: no videos made (ffmpeg is not installed)")
        return SKIP
    failures = []
    # The page and the videos are files: let it read their pictures back.
    with Browser(args.browser, flags=["--allow-file-access-from-files"]) as browser:
        browser.open("file://" + os.path.abspath(args.videos) + "/")
        playable = browser.evaluate(
            "document.createElement('video').canPlayType('video/mp4; codecs=\"avc1.64002a\"')")
        if not playable:
            print("skipped: this browser plays no H.264 in MP4")
            return SKIP
        for name, seconds in VIDEOS:
            browser.evaluate("document.body.innerHTML = ''")
            shown = browser.evaluate(LOAD % name, await_promise=True)
            print(name, shown)
            if "error" in shown:
                failures.append(f"{name}: the browser cannot load it: {shown['error']}")
                continue
            if (shown["width"], shown["height"]) != (WIDTH, HEIGHT):
                failures.append(f"{name}: {shown['width']} x {shown['height']}, not {WIDTH} x {HEIGHT}")
            if abs(shown["duration"] - seconds) > 0.01:
                failures.append(f"{name}: {shown['duration']} s long, not {seconds:.3f}")
            for at, low, high in ((BEFORE, 0, 8), (AFTER, 0xAA - 8, 0xAA + 8)):
                most = browser.evaluate(ROW_AT % (WIDTH, HEIGHT, TITLE_ROW, at), await_promise=True)
                if not isinstance(most, int) or not low <= most <= high:
                    failures.append(f"{name}: the title row at {at} s is {most} at most, "
                                    f"not {low} to {high}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
