#!/usr/bin/env python3
"""Puts the invitation rules' WebAssembly and the built programs and pages
and the stock invitation into the editor's template, to make one
self-contained page.

    make_editor.py TEMPLATE RULES.wasm SCRLOOP.COM SCRONCE.COM scrloop.html scronce.html
                   INVITATION.txt OUT.html

The files go in one after another, gzip-compressed (the pages share most of
their bytes, so together they shrink well) and base64-encoded, with a list
of their names and sizes; the page unpacks them with DecompressionStream.
The template's indentation and whole-line comments are left out, for size;
its lines themselves are kept as they are. The output is written beside OUT
and renamed into place.
"""

import base64
import gzip
import json
import os
import re
import sys


def without_layout(page):
    """The page without leading spaces, // comment lines and <!-- --> comments."""
    page = re.sub(r"<!--.*?-->\n?", "", page, flags=re.S)
    lines = (line.strip() for line in page.split("\n"))
    return "\n".join(line for line in lines if line and not line.startswith("//"))


def main():
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    template, *files, out = sys.argv[1:]
    contents = [open(path, "rb").read() for path in files]
    names = ["rules.wasm", *map(os.path.basename, files[1:-1]), "invitation.txt"]
    index = [[name, len(data)] for name, data in zip(names, contents)]
    packed = gzip.compress(b"".join(contents), compresslevel=9, mtime=0)
    page = without_layout(open(template, encoding="utf-8").read())
    page = page.replace("@INDEX@", json.dumps(index, separators=(",", ":")))
    page = page.replace("@PACKED@", base64.b64encode(packed).decode())
    with open(out + ".part", "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
