#!/usr/bin/env bash
# Makes the README's two pictures from a build: the screen after 1,100 frames
# as introshot saves it (scroller.png), and scrloop.html?frame=1100 in an
# 1800 x 1200 headless Chromium window (web-page.png). With --check, compares
# them with those in DIR instead and fails on any difference.
# Usage: tools/readme-pictures.sh [--check] DIR INTROSHOT WEB_PAGE_DIR BROWSER
#   cmake --build build --target readme_pictures   (writes build/docs/)
set -euo pipefail
check=no
if [ "${1:-}" = --check ]; then check=yes; shift; fi
[ $# -eq 4 ] || { sed -n 2,8p "$0" >&2; exit 2; }
dir=$1 introshot=$2 pages=$3 browser=$4
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$introshot" --out "$work" 1100 >/dev/null
mv "$work/frame-01100.png" "$work/scroller.png"
python3 "$here/tests/web/web_page_test.py" picture --browser "$browser" --pages "$pages" \
    --out "$work/web-page.png" >/dev/null

if [ "$check" = no ]; then
    mkdir -p "$dir"
    for picture in scroller.png web-page.png; do
        mv "$work/$picture" "$dir/$picture.new" && mv "$dir/$picture.new" "$dir/$picture"
        echo "$dir/$picture"
    done
    exit 0
fi
# introshot's own PNG writer gives the same bytes each time; the browser's
# encoder may change between its versions, so the page's is compared by pixels.
failed=0
cmp -s "$work/scroller.png" "$dir/scroller.png" ||
    { echo "FAIL: $dir/scroller.png is not introshot's frame 1100 of this build"; failed=1; }
python3 - "$work/web-page.png" "$dir/web-page.png" "$here/tests/web" <<'PY' || failed=1
import sys
sys.path.insert(0, sys.argv[3])
from png import decode_png
made, committed = (decode_png(open(name, "rb").read()) for name in sys.argv[1:3])
if made != committed:
    rows = sum(a != b for a, b in zip(made[2], committed[2]))
    sys.exit(f"FAIL: {sys.argv[2]} is not the page of this build: {made[:2]} against "
             f"{committed[:2]}, {rows} rows differ")
PY
[ "$failed" -eq 0 ] && echo "the README's pictures are what this build makes"
exit "$failed"
