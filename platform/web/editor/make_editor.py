#!/usr/bin/env python3
"""Puts the invitation rules' WebAssembly and the built programs and pages
and the stock invitation into the editor's template, to make one
self-contained page.

    make_editor.py --esbuild ESBUILD TEMPLATE DRIVER.js RULES.wasm SCRLOOP.COM SCRONCE.COM
                   scrloop.html scronce.html INVITATION.txt OUT.html

DRIVER.js, the scroller's driver that the pages inline too, goes in at the
template's line "@DRIVER@"; the script and the style are then minified by
esbuild, as the pages' are.

The files go in one after another, gzip-compressed (the pages share most of
their bytes, so together they shrink well; by zopfli when it is installed)
and written in base 85, with a list of their names and sizes; the page
unpacks them with DecompressionStream. Base 85 takes five characters for
four bytes where base64 takes 5 1/3; its digits are the printable ASCII
characters but those that could end or confuse the script element or a
string (< > & ' " ` \\ and two more).
The template's indentation and whole-line comments are left out, for size;
its markup's lines themselves are kept as they are. The output is written
beside OUT and renamed into place.
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_page import minified  # noqa: E402


def without_layout(page):
    """The page without leading spaces, // comment lines and <!-- --> comments."""
    page = re.sub(r"<!--.*?-->\n?", "", page, flags=re.S)
    lines = (line.strip() for line in page.split("\n"))
    return "\n".join(line for line in lines if line and not line.startswith("//"))


DIGITS = "".join(c for c in map(chr, range(0x21, 0x7F)) if c not in "<>&'\"`\\$%")
assert len(DIGITS) == 85


def base85(data):
    data += b"\0" * (-len(data) % 4)
    out = []
    for at in range(0, len(data), 4):
        n = int.from_bytes(data[at:at + 4], "big")
        group = []
        for _ in range(5):
            n, digit = divmod(n, 85)
            group.append(DIGITS[digit])
        out.append("".join(reversed(group)))
    return "".join(out)


def gzipped(data):
    """zopfli's smaller gzip stream when it is installed, else zlib's."""
    zopfli = shutil.which("zopfli")
    if zopfli:
        with tempfile.NamedTemporaryFile() as stream:
            stream.write(data)
            stream.flush()
            return subprocess.run([zopfli, "--gzip", "-c", stream.name],
                                  capture_output=True, check=True).stdout
    return gzip.compress(data, compresslevel=9, mtime=0)


def main():
    if len(sys.argv) != 12 or sys.argv[1] != "--esbuild":
        sys.exit(__doc__)
    esbuild, template, driver, *files, out = sys.argv[2:]
    contents = [open(path, "rb").read() for path in files]
    names = ["rules.wasm", *map(os.path.basename, files[1:-1]), "invitation.txt"]
    index = [[name, len(data)] for name, data in zip(names, contents)]
    packed = gzipped(b"".join(contents))
    listing = {"length": len(packed), "digits": DIGITS, "files": index}
    page = open(template, encoding="utf-8").read()
    page = page.replace("\n@DRIVER@\n", "\n" + open(driver, encoding="utf-8").read() + "\n", 1)
    page = without_layout(page)
    page = page.replace("@INDEX@", json.dumps(listing, separators=(",", ":")))
    for tag, loader in (("script", "js"), ("style", "css")):
        page = re.sub(f"<{tag}>(.*?)</{tag}>",
                      lambda m: f"<{tag}>{minified(esbuild, m.group(1), loader)}</{tag}>",
                      page, flags=re.S)
    page = page.replace("@PACKED@", base85(packed))
    with open(out + ".part", "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
