#!/usr/bin/env python3
"""The scroller's pages against their size goal: each named page (with the
build invitation's title and words) at most 12 KiB, and the page without
names smaller than it; each EDITOR page (editor.html as made with and
without wasm-opt) at most 64 KiB.

    page_size_test.py PAGES_DIR [EDITOR.html ...]
"""

import os
import sys

GOAL = 12288
EDITOR_GOAL = 65536
PAGES = ("scrloop", "scronce")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    failed = 0
    for page in PAGES:
        named = os.path.getsize(os.path.join(sys.argv[1], f"{page}.html"))
        unnamed = os.path.getsize(os.path.join(sys.argv[1], f"{page}.unnamed.html"))
        ok = named <= GOAL and unnamed < named
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {page}.html: {named} bytes (goal <= {GOAL}), "
              f"{unnamed} without names", flush=True)
    for editor in sys.argv[2:]:
        size = os.path.getsize(editor)
        ok = size <= EDITOR_GOAL
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {os.path.basename(editor)}: {size} bytes "
              f"(goal <= {EDITOR_GOAL})", flush=True)
    if failed:
        print(f"{failed} failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
