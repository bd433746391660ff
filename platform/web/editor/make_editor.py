#!/usr/bin/env python3
"""Puts the invitation rules' WebAssembly and the built programs and pages
and the stock invitation into the editor's template, to make one
self-contained page.

    make_editor.py --esbuild ESBUILD TEMPLATE DRIVER.js RULES.wasm SCRLOOP.COM
                   SCRONCE.COM scrloop.html scronce.html INVITATION.txt OUT.html
    make_editor.py --policy EDITOR.html [OUT.txt]

DRIVER.js, the scroller's driver that the pages inline too, goes in at the
template's line "@DRIVER@".

--policy prints (or writes to OUT.txt) the Content-Security-Policy header
line under which a site can serve the editor: the hashes of its inline
script and style, WebAssembly allowed, and the empty data: icon. Its
downloads are blob: links, which no policy governs.

The files go in one after another, gzip-compressed (the pages share most of
their bytes, so together they shrink well; by zopfli when it is installed)
and written in base 85, with a list of their names and sizes; the page
unpacks them with DecompressionStream. Base 85 takes five characters for
four bytes where base64 takes 5 1/3; its digits are the printable ASCII
characters but those that could end or confuse the script element or a
string (< > & ' " ` \\ and two more).
The list is a block of its own, so that the script, and with it the
policy's hash, is the same whatever the files. The template's script and
style are minified by esbuild and its HTML comments left out, for size.
The output is written beside OUT and renamed into place.
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import make_page  # noqa: E402  (the pages' maker: the policy's hashes)


def minified(esbuild, code, loader):
    """`code` as esbuild minifies it, without its closing newline."""
    made = subprocess.run([esbuild, "--minify", f"--loader={loader}", "--log-level=warning"],
                          input=code, capture_output=True, text=True)
    if made.returncode != 0 or made.stderr:
        sys.exit(f"make_editor: esbuild: {made.stderr.strip()}")
    return made.stdout.rstrip("\n")


def compact(page, esbuild):
    """The page with its script (the template's <script> without
    attributes) and style minified, and no HTML comments."""
    page = re.sub(r"<!--.*?-->\n", "", page, flags=re.S)
    page = re.sub(r"<script>(.*?)</script>",
                  lambda m: "<script>" + minified(esbuild, m.group(1), "js") + "</script>",
                  page, flags=re.S)
    return re.sub(r"<style>(.*?)</style>",
                  lambda m: "<style>" + minified(esbuild, m.group(1), "css") + "</style>",
                  page, flags=re.S)


def policy_header(page):
    """The Content-Security-Policy line a site needs for the editor (its text)."""
    code = make_page.InlineCode()
    code.feed(page)
    code.close()
    return ("Content-Security-Policy: default-src 'none'; "
            f"script-src {make_page.source_hashes(code.scripts)} 'wasm-unsafe-eval'; "
            f"style-src {make_page.source_hashes(code.styles)}; img-src data:")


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
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--policy":
        line = policy_header(open(sys.argv[2], encoding="utf-8").read())
        if len(sys.argv) == 4:
            make_page.write_whole(sys.argv[3], line + "\n")
        else:
            print(line)
        return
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
    page = compact(page, esbuild)
    page = page.replace("@INDEX@", json.dumps(listing, separators=(",", ":")))
    page = page.replace("@PACKED@", base85(packed))
    with open(out + ".part", "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
