#!/usr/bin/env python3
"""Checks the scroller's constant data: intro/message_text.cpp and
intro/glyph_table.cpp.

The two files are compiled with the host C++ compiler and their arrays are
dumped by a throw-away program, so what is checked is what the compiler
actually produced (a comment swallowing a line, a short initialiser that is
silently zero-filled, ... all show up).

    tools/check_intro_data.py            check, print failures, exit 1 on any
    tools/check_intro_data.py --show     also draw every glyph as #/. art
    tools/check_intro_data.py --message  also print the message's runs

The compiler is $CXX, else c++, unless --cxx is given. The message comes
from the header the build makes out of the invitation file: --build names
the build tree (default: build).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = ["intro/message_text.cpp", "intro/glyph_table.cpp"]
FREESTANDING = ["-std=c++17", "-ffreestanding", "-fno-exceptions", "-fno-rtti",
                "-fno-threadsafe-statics", "-Wall", "-Wextra", "-Werror"]

MESSAGE_LENGTH = 1334
FIRST_CODE, LAST_CODE, ROWS = 32, 128, 8
GLYPH_COUNT = LAST_CODE - FIRST_CODE + 1

# Index of each run's closing code, and the code itself.
RUN_ENDS = [(39, 1), (79, 2), (119, 3), (1333, 0)]
TITLE_LEAD, TITLE_WIDTH, TITLE_TAIL = 2, 26, 11
TEXT_LEAD, TEXT_WIDTH, TEXT_TAIL = 2, 1173, 38

FIXED_GLYPHS = {
    32: "00 00 00 00 00 00 00 00",
    33: "18 18 18 18 18 00 18 00",
    44: "00 00 00 00 00 18 18 30",
    48: "3C 66 6E 7E 76 66 3C 00",
    65: "3C 66 66 7E 66 66 66 00",
    77: "63 77 7F 6B 6B 63 63 00",
    96: "1C 36 30 7C 30 30 7E 00",
    103: "00 00 3E 66 66 3E 06 3C",
    127: "3C 42 99 A1 A1 99 42 FF",
    128: "00 00 00 00 00 00 00 00",
}
UNDERSCORE, EMBLEM = ord("_"), 127
WIDE_LEFT = {UNDERSCORE, EMBLEM}                     # may light bit 7
WIDE_RIGHT = set(map(ord, "MWmwq#$&~_")) | {EMBLEM}  # must light bit 0
DESCENDERS = set(map(ord, ",;gjpqy"))
ROW7_USERS = DESCENDERS | {UNDERSCORE, EMBLEM}
# Lower case without an ascender or a dot: nothing above the x-height.
X_HEIGHT_ONLY = set(map(ord, "acegmnopqrsuvwxyz"))
FULL_HEIGHT = set(range(ord("A"), ord("Z") + 1)) | set(range(ord("0"), ord("9") + 1))
# Pairs a reader must never confuse.
LOOKALIKES = ["0O", "0o", "O0", "1l", "1I", "lI", "5S", "8B", "2Z", "gq", "gy", "uv",
              "nh", "ij", "Il", "1i", "6b", "9g", "DO", ",;", ".:", "'`", "-_"]


def name(code):
    if code == 32:
        return "space"
    if code in (EMBLEM, LAST_CODE):
        return str(code)
    return repr(chr(code))


class Report:
    def __init__(self):
        self.failures = []

    def check(self, ok, text):
        if not ok:
            self.failures.append(text)
        return ok


def find_compiler(requested):
    for candidate in (requested, os.environ.get("CXX"), "c++", "g++", "clang++"):
        if candidate and shutil.which(candidate.split()[0]):
            return candidate.split()
    sys.exit("check_intro_data: no C++ compiler found (use --cxx)")


def dump_arrays(cxx, build, report):
    dumper = r'''
#include <stdio.h>
#include "intro/scroll_state.h"
int main() {
    fwrite(intro::MessageText, 1, sizeof intro::MessageText, stdout);
    fwrite(intro::GlyphTable, 1, sizeof intro::GlyphTable, stdout);
    return 0;
}
'''
    with tempfile.TemporaryDirectory() as tmp:
        objects = []
        for source in SOURCES:
            obj = os.path.join(tmp, os.path.basename(source) + ".o")
            generated = os.path.join(build, "generated")
            run = subprocess.run(cxx + FREESTANDING + ["-I", ROOT, "-I", generated, "-c",
                                 os.path.join(ROOT, source), "-o", obj],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"check_intro_data: {source} does not compile cleanly:\n{run.stderr}")
            objects.append(obj)
            nm = shutil.which("nm")
            if nm:
                symbols = subprocess.run([nm, obj], capture_output=True, text=True).stdout
                report.check("_GLOBAL__sub_I" not in symbols,
                             f"{source}: has a static constructor")
        main_src = os.path.join(tmp, "dump.cpp")
        with open(main_src, "w") as f:
            f.write(dumper)
        exe = os.path.join(tmp, "dump")
        run = subprocess.run(cxx + ["-std=c++17", "-I", ROOT, main_src] + objects + ["-o", exe],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"check_intro_data: cannot link the dumper:\n{run.stderr}")
        data = subprocess.run([exe], capture_output=True, check=True).stdout
    return data[:MESSAGE_LENGTH], data[MESSAGE_LENGTH:]


def check_sources(report):
    for source in SOURCES:
        with open(os.path.join(ROOT, source)) as f:
            text = f.read()
        includes = set(re.findall(r'^\s*#\s*include\s*(\S+)', text, re.M))
        allowed = {'"intro/scroll_state.h"', '"intro/message_runs.h"'}
        report.check(includes <= allowed,
                     f"{source}: includes {sorted(includes - allowed)}, not allowed")
    # Each glyph line names its code; the names must follow the table order.
    with open(os.path.join(ROOT, "intro/glyph_table.cpp")) as f:
        lines = [l for l in f if re.match(r"\s*0x", l)]
    report.check(len(lines) == GLYPH_COUNT, f"glyph_table.cpp: {len(lines)} glyph lines")
    for i, line in enumerate(lines):
        code = FIRST_CODE + i
        values = re.findall(r"0x[0-9A-Fa-f]{2}\b", line.split("//")[0])
        comment = re.search(r"//\s*(\d+)", line)
        report.check(len(values) == ROWS, f"glyph_table.cpp: line for {code} has {len(values)} bytes")
        report.check(comment is not None and int(comment.group(1)) == code,
                     f"glyph_table.cpp: line {i} should be commented {code}")
        report.check(not line.rstrip().endswith("\\"),
                     f"glyph_table.cpp: line for {code} ends in a backslash")


def check_glyphs(table, report):
    if not report.check(len(table) == GLYPH_COUNT * ROWS, f"GlyphTable is {len(table)} bytes"):
        return
    glyph = {c: table[(c - FIRST_CODE) * ROWS:(c - FIRST_CODE + 1) * ROWS]
             for c in range(FIRST_CODE, LAST_CODE + 1)}
    for code, want in FIXED_GLYPHS.items():
        got = " ".join(f"{b:02X}" for b in glyph[code])
        report.check(got == want, f"glyph {name(code)} is {got}, must be {want}")
    for code, rows in glyph.items():
        left = any(b & 0x80 for b in rows)
        right = any(b & 0x01 for b in rows)
        report.check(left == (code in WIDE_LEFT),
                     f"glyph {name(code)}: bit 7 {'used' if left else 'unused'}")
        report.check(right == (code in WIDE_RIGHT),
                     f"glyph {name(code)}: bit 0 {'used' if right else 'unused'}")
        report.check((rows[7] != 0) == (code in ROW7_USERS),
                     f"glyph {name(code)}: row 7 {'used' if rows[7] else 'empty'}")
        if code in X_HEIGHT_ONLY:
            report.check(rows[0] == rows[1] == 0, f"glyph {name(code)}: above the x-height")
            report.check(rows[2] != 0, f"glyph {name(code)}: x-height row 2 empty")
        if code in FULL_HEIGHT:
            report.check(rows[0] != 0 and rows[6] != 0,
                         f"glyph {name(code)}: does not span rows 0 to 6")
        if 33 <= code <= 127:
            report.check(any(rows), f"glyph {name(code)} is blank")
    q = glyph[ord("q")]
    report.check(all(b & 1 == 0 for b in q[:7]), "glyph 'q': bit 0 outside its tail")
    report.check(all(b == 0 for b in glyph[UNDERSCORE][:7]),
                 "glyph '_' must lie in row 7 alone")
    seen = {}
    for code in range(33, 128):
        key = bytes(glyph[code])
        report.check(key not in seen, f"glyphs {name(seen.get(key, 0))} and {name(code)} are identical")
        seen.setdefault(key, code)
    for a, b in LOOKALIKES:
        ga, gb = glyph[ord(a)], glyph[ord(b)]
        diff = sum(bin(x ^ y).count("1") for x, y in zip(ga, gb))
        report.check(diff >= 3, f"glyphs {a!r} and {b!r} differ in only {diff} pixels")
    return glyph


def show_glyphs(glyph, per_line=10):
    codes = list(range(FIRST_CODE, LAST_CODE + 1))
    for start in range(0, len(codes), per_line):
        chunk = codes[start:start + per_line]
        labels = {32: "sp", EMBLEM: "emb", LAST_CODE: "blk"}
        print("  ".join(f"{c:3d} {labels.get(c, chr(c))}".ljust(8) for c in chunk))
        for r in range(ROWS):
            print("  ".join("".join("#" if glyph[c][r] & (0x80 >> b) else "."
                                    for b in range(8)) for c in chunk))
        print()


def check_message(message, report):
    if not report.check(len(message) == MESSAGE_LENGTH, f"MessageText is {len(message)} bytes"):
        return None
    allowed = {0, 1, 2, 3} | set(range(32, 127))
    bad = sorted({b for b in message if b not in allowed})
    report.check(not bad, f"MessageText holds values outside 0-3 and 32-126: {bad}")
    code_at = [i for i, b in enumerate(message) if b < 32]
    report.check(code_at == [i for i, _ in RUN_ENDS], f"codes at {code_at}")
    runs, start = [], 0
    for index, code in RUN_ENDS:
        report.check(message[index] == code, f"byte {index} is {message[index]}, must be {code}")
        runs.append(message[start:index].decode("ascii", "replace"))
        start = index + 1
    for n, run in enumerate(runs[:3], 1):
        middle = run[TITLE_LEAD:TITLE_LEAD + TITLE_WIDTH]
        report.check(len(run) == TITLE_LEAD + TITLE_WIDTH + TITLE_TAIL, f"run {n} is {len(run)} long")
        report.check(run[:TITLE_LEAD] == " " * TITLE_LEAD, f"run {n}: lead is not {TITLE_LEAD} spaces")
        report.check(run[TITLE_LEAD + TITLE_WIDTH:] == " " * TITLE_TAIL,
                     f"run {n}: tail is not {TITLE_TAIL} spaces")
        report.check(middle.strip() != "", f"run {n}: empty title")
    text_run = runs[3]
    text = text_run[TEXT_LEAD:TEXT_LEAD + TEXT_WIDTH]
    report.check(len(text_run) == TEXT_LEAD + TEXT_WIDTH + TEXT_TAIL,
                 f"run 4 is {len(text_run)} long")
    report.check(text_run[:TEXT_LEAD] == " " * TEXT_LEAD, "run 4: lead is not 2 spaces")
    report.check(text_run[TEXT_LEAD + TEXT_WIDTH:] == " " * TEXT_TAIL, "run 4: tail is not 38 spaces")
    report.check(text[:1] != " " and text[-1:] != " ", "running text starts or ends with a space")
    report.check(text[-2:].strip() == text[-2:], "running text's last two characters include a space")
    # ` is the pound sign: only ever in front of an amount.
    for m in re.finditer("`", text):
        report.check(text[m.end():m.end() + 1].isdigit(), f"running text: stray ` at {m.start()}")
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", help="C++ compiler to build the dumper with")
    parser.add_argument("--show", action="store_true", help="draw every glyph")
    parser.add_argument("--message", action="store_true", help="print the message runs")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="build tree holding the generated message header")
    args = parser.parse_args()

    report = Report()
    check_sources(report)
    message, table = dump_arrays(find_compiler(args.cxx), args.build, report)
    glyph = check_glyphs(table, report)
    runs = check_message(message, report)

    if args.show and glyph:
        show_glyphs(glyph)
    if args.message and runs:
        for n, run in enumerate(runs, 1):
            print(f"run {n} ({len(run)}): [{run}]")
    for failure in report.failures:
        print("FAIL:", failure)
    if report.failures:
        return 1
    print(f"intro data OK: {len(message)} message bytes, {len(table) // ROWS} glyphs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
