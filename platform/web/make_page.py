#!/usr/bin/env python3
"""Puts a program's WebAssembly, the VGA palette and the scroller's message
into the page template, as base64 blocks (the palette and the program
together in one, compressed), with the driver script inlined
and the page's script and style minified by esbuild, to make one
self-contained page.

    make_page.py --esbuild ESBUILD TEMPLATE DRIVER.js PROGRAM.wasm PALETTE.bin MESSAGE_SYMBOL
                 TITLE DESCRIPTION OUT.html
    make_page.py --policy PAGE.html [OUT.txt]

--policy prints (or writes to OUT.txt) the Content-Security-Policy header line under which a site
can serve PAGE.html: the hashes of its inline script and style, and
WebAssembly allowed. The base64 blocks are data, not script, so a page with
another message (or program) has the same header as long as its script and
style are the template's.

The message is cut out of the program's data (memory there starts as zeros)
and given its own block, which the page copies into the program's memory at
start-up: the one copy of the message in the page. MESSAGE_SYMBOL is the
exported global that holds the message's address.

The template's script holds a line "@DRIVER@" where DRIVER.js goes; its
HTML comments are left out. Its markup is kept as it is, for the places
the invitation tool puts its words into.
"""

import base64
import hashlib
import html
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

MESSAGE_LENGTH = 1334
SECTION_GLOBAL, SECTION_EXPORT, SECTION_DATA, SECTION_DATA_COUNT = 6, 7, 11, 12
EXPORT_GLOBAL = 3
I32_CONST, END = 0x41, 0x0B


class Reader:
    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def byte(self):
        self.at += 1
        return self.data[self.at - 1]

    # LEB128: seven bits a byte, low first; the last byte has bit 7 clear.
    def leb128(self):
        value = shift = 0
        while True:
            b = self.byte()
            value |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                return value, shift, b

    def unsigned(self):
        return self.leb128()[0]

    def signed(self):
        value, shift, last = self.leb128()
        return value - (1 << shift) if last & 0x40 else value

    def name(self):
        n = self.unsigned()
        self.at += n
        return self.data[self.at - n:self.at].decode()

    def i32_constant(self):
        if self.byte() != I32_CONST:
            sys.exit("make_page: expected an i32.const expression")
        value = self.signed()
        if self.byte() != END:
            sys.exit("make_page: expected a one-instruction expression")
        return value


def sections(wasm):
    """(id, start of contents, end) for each section."""
    r = Reader(wasm, 8)
    while r.at < len(wasm):
        kind = r.byte()
        size = r.unsigned()
        yield kind, r.at, r.at + size
        r.at += size


def exported_global(wasm, name):
    for kind, start, _ in sections(wasm):
        if kind == SECTION_EXPORT:
            r = Reader(wasm, start)
            for _ in range(r.unsigned()):
                export_name, export_kind, index = r.name(), r.byte(), r.unsigned()
                if export_name == name and export_kind == EXPORT_GLOBAL:
                    return index
    sys.exit(f"make_page: no exported global {name}")


def global_value(wasm, index):
    for kind, start, _ in sections(wasm):
        if kind == SECTION_GLOBAL:
            r = Reader(wasm, start)
            for i in range(r.unsigned()):
                r.byte(), r.byte()  # value type, mutability
                value = r.i32_constant()
                if i == index:
                    return value
    sys.exit(f"make_page: no global {index}")


def data_segments(wasm):
    """(memory address, bytes) of each data segment."""
    segments = []
    for kind, start, _ in sections(wasm):
        if kind == SECTION_DATA:
            r = Reader(wasm, start)
            for _ in range(r.unsigned()):
                if r.unsigned() != 0:
                    sys.exit("make_page: expected active segments of memory 0")
                base = r.i32_constant()
                size = r.unsigned()
                segments.append((base, wasm[r.at:r.at + size]))
                r.at += size
    return segments


def unsigned_leb(value):
    out = bytearray()
    while True:
        b, value = value & 0x7F, value >> 7
        out.append(b | (0x80 if value else 0))
        if not value:
            return bytes(out)


def signed_leb(value):
    out = bytearray()
    while True:
        b, value = value & 0x7F, value >> 7
        done = (value == 0 and not b & 0x40) or (value == -1 and b & 0x40)
        out.append(b | (0 if done else 0x80))
        if done:
            return bytes(out)


def with_segments(wasm, segments):
    """The module with its data section (and data count) holding `segments`."""
    data = unsigned_leb(len(segments)) + b"".join(
        b"\0" + bytes([I32_CONST]) + signed_leb(base) + bytes([END]) +
        unsigned_leb(len(contents)) + contents for base, contents in segments)
    out = bytearray(wasm[:8])
    for kind, start, end in sections(wasm):
        contents = wasm[start:end]
        if kind == SECTION_DATA:
            contents = data
        elif kind == SECTION_DATA_COUNT:
            contents = unsigned_leb(len(segments))
        out += bytes([kind]) + unsigned_leb(len(contents)) + contents
    return out


def take_message(wasm, symbol):
    """The message's bytes, and the module without them."""
    address = global_value(wasm, exported_global(wasm, symbol))
    segments = []
    message = None
    for base, contents in data_segments(wasm):
        at = address - base
        if 0 <= at and at + MESSAGE_LENGTH <= len(contents):
            message = bytes(contents[at:at + MESSAGE_LENGTH])
            pieces = [(base, contents[:at]),
                      (address + MESSAGE_LENGTH, contents[at + MESSAGE_LENGTH:])]
            segments += [(b, c) for b, c in pieces if c]
        else:
            segments.append((base, contents))
    if message is None:
        sys.exit(f"make_page: no data segment holds the message at {address}")
    return message, with_segments(wasm, segments)


class InlineCode(html.parser.HTMLParser):
    """The text of each inline script a browser runs, and of each style."""
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.scripts, self.styles, self.inside = [], [], None

    def handle_starttag(self, tag, attrs):
        kind = dict(attrs).get("type") or ""
        if tag == "style" or (tag == "script" and kind.lower() in ("", "text/javascript", "module")):
            self.inside = []
            (self.styles if tag == "style" else self.scripts).append(self.inside)

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.inside = None

    def handle_data(self, data):
        if self.inside is not None:
            self.inside.append(data)


def source_hashes(texts):
    return " ".join("'sha256-" + base64.b64encode(hashlib.sha256(
        "".join(t).encode()).digest()).decode() + "'" for t in texts)


def policy_header(page):
    """The Content-Security-Policy line a site needs for `page` (its text):
    nothing but its own script and style, WebAssembly compiled from it, the
    worker its script makes to draw (from a blob: of its own code), and the
    empty data: icon."""
    code = InlineCode()
    code.feed(page)
    code.close()
    return ("Content-Security-Policy: default-src 'none'; "
            f"script-src {source_hashes(code.scripts)} 'wasm-unsafe-eval'; "
            f"style-src {source_hashes(code.styles)}; worker-src blob:; img-src data:")


def deflated(data):
    """A zlib stream of `data`: zopfli's smaller one when it is installed."""
    zopfli = shutil.which("zopfli")
    if not zopfli:
        return zlib.compress(data, 9)
    with tempfile.NamedTemporaryFile() as raw:
        raw.write(data)
        raw.flush()
        return subprocess.run([zopfli, "--zlib", "-c", raw.name],
                              capture_output=True, check=True).stdout


def write_whole(path, text):
    """Writes beside `path`, then renames into place: never half a file."""
    partial = f"{path}.partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(partial, path)


def minified(esbuild, code, loader):
    """`code` as esbuild minifies it, without its closing newline."""
    made = subprocess.run([esbuild, "--minify", f"--loader={loader}", "--log-level=warning"],
                          input=code, capture_output=True, text=True)
    if made.returncode != 0 or made.stderr:
        sys.exit(f"make_page: esbuild: {made.stderr.strip()}")
    return made.stdout.rstrip("\n")


def compact(page, driver, esbuild):
    """The page with the driver in its script, its script (the template's
    <script> without attributes) and style minified, and no HTML comments."""
    page = re.sub(r"<!--.*?-->\n", "", page, flags=re.S)
    page = page.replace("\n@DRIVER@\n", "\n" + driver + "\n", 1)
    page = re.sub(r"<script>(.*?)</script>",
                  lambda m: "<script>" + minified(esbuild, m.group(1), "js") + "</script>",
                  page, flags=re.S)
    return re.sub(r"<style>(.*?)</style>",
                  lambda m: "<style>" + minified(esbuild, m.group(1), "css") + "</style>",
                  page, flags=re.S)


def main():
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--policy":
        line = policy_header(open(sys.argv[2], encoding="utf-8").read())
        if len(sys.argv) == 4:
            write_whole(sys.argv[3], line + "\n")
        else:
            print(line)
        return
    if len(sys.argv) != 11 or sys.argv[1] != "--esbuild":
        sys.exit(__doc__)
    esbuild, template, driver, program, palette, symbol, title, description, out = sys.argv[2:]
    message, wasm = take_message(bytearray(open(program, "rb").read()), symbol)
    blocks = {
        "@TITLE@": html.escape(title),
        "@DESCRIPTION@": html.escape(description),
        # The page finds the program after the palette's 768 bytes.
        "@PROGRAM@": base64.b64encode(deflated(open(palette, "rb").read() + wasm)).decode(),
        "@MESSAGE@": base64.b64encode(message).decode(),
    }
    page = compact(open(template, encoding="utf-8").read(),
                   open(driver, encoding="utf-8").read().strip("\n"), esbuild)
    for placeholder, text in blocks.items():
        page = page.replace(placeholder, text)
    write_whole(out, page)


if __name__ == "__main__":
    main()
