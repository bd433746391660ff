#!/usr/bin/env bash
# The DOS release zip as a DOS user unpacks it: exactly the three programs,
# FILE_ID.DIZ and README.TXT, named in 8.3 capitals; the programs
# byte-identical to the build's; the two texts within their rules; every
# member dated at the release, and the zip made again under another time
# zone the same bytes.
# Usage: dos_release.sh BUILD_DIR ZIP_SCRIPT ZIP_DEFINITIONS...
#        (the build's own packing: cmake ZIP_DEFINITIONS... -P ZIP_SCRIPT)
set -euo pipefail
build=$(cd "$1" && pwd) zip_script=$2
shift 2
zip_definitions=("$@")
programs=$build/dos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The build's zip and its release date, taken once: nothing here rebuilds
# the tree, so a commit landing meanwhile changes neither.
cp "$build/release-date.txt" "$work/release-date.txt"
cp "$build/BLINTRO.ZIP" "$work/BLINTRO.ZIP"
zip=$work/BLINTRO.ZIP
epoch=$(cat "$work/release-date.txt")

# A zip holds a date and time without a zone: the release's, in UTC, in
# DOS's two-second steps, which zip rounds up.
expected=$(TZ=UTC date -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
dates=$(TZ=UTC zipinfo -T "$zip" | awk '/^-/ { print $(NF - 1) }' | sort -u | tr '\n' ' ')
[ "$dates" = "$expected " ] || fail "members dated $dates, not at the release $expected"
# Packed again as the build packs it, under another time zone and umask.
(umask 077 && TZ=Asia/Tokyo cmake "${zip_definitions[@]}" -DRELEASE_DATE_FILE="$work/release-date.txt" \
    -DSTAGING="$work/staging" -DOUT="$work/again.zip" -P "$zip_script") >"$work/pack.log" 2>&1 ||
    { cat "$work/pack.log"; exit 1; }
cmp -s "$zip" "$work/again.zip" || fail "the zip packed under TZ=Asia/Tokyo and umask 077 differs"

unzip -tq "$zip" >/dev/null || fail "the archive does not test whole"
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "BYTELOOM.EXE FILE_ID.DIZ README.TXT SCRLOOP.COM SCRONCE.COM " ] ||
    fail "members are: $names"
for name in $names; do
    [[ $name =~ ^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$ ]] || fail "$name is not an 8.3 name in capitals"
done
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
for program in SCRLOOP.COM SCRONCE.COM BYTELOOM.EXE; do
    cmp -s "$work/unpacked/$program" "$programs/$program" || fail "$program differs from the build's"
done

# Lines of FILE ending CR LF, without their CR LF; fails on any other line end.
crlf_lines() {
    python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
if not data.endswith(b'\r\n'):
    sys.exit('does not end with CR LF')
body = data[:-2].split(b'\r\n')
for n, line in enumerate(body, 1):
    if b'\r' in line or b'\n' in line:
        sys.exit(f'line {n}: a line end other than CR LF')
    bad = [c for c in line if c < 0x20 or c > 0x7E]
    if bad:
        sys.exit(f'line {n}: not plain printable ASCII: byte {bad[0]:#04x}')
sys.stdout.write('\n'.join(l.decode() for l in body) + '\n')
PY
}

# At most `most` lines of at most `width` characters, each of `needles` found.
check_text() {
    local name=$1 most=$2 width=$3
    shift 3
    local text
    if ! text=$(crlf_lines "$work/unpacked/$name" 2>"$work/why"); then
        fail "$name: $(cat "$work/why")"
        return
    fi
    local lines
    lines=$(printf '%s\n' "$text" | wc -l)
    [ "$lines" -le "$most" ] || fail "$name has $lines lines, more than $most"
    local long
    long=$(printf '%s\n' "$text" | awk -v w="$width" 'length($0) > w { print NR ": " length($0) }')
    [ -z "$long" ] || fail "$name has lines over $width characters: $long"
    local needle
    for needle in "$@"; do
        printf '%s\n' "$text" | grep -q -- "$needle" || fail "$name does not say \"$needle\""
    done
}

# The name, the version, the disk count, the group and the year, one line
# for each program, a 386 and a VGA.
check_text FILE_ID.DIZ 10 45 '^BYTELOOM INTRO v1\.01 .*(1/1)$' 'byteloom-intro developers, 2026' \
    '^SCRLOOP\.COM ' '^SCRONCE\.COM ' '^BYTELOOM\.EXE ' '386' 'VGA'
# How to run each program and what it needs, what becomes of the key, what
# counts as the same file, and the licence.
check_text README.TXT 100000 78 'v1\.01' 'C:\\>SCRLOOP' 'C:\\>SCRONCE' \
    'C:\\>BYTELOOM SOURCE.BIN DEST.INC' '386' 'VGA' 'key that ends them is left for DOS' \
    'identical copy of the source is' 'MIT licence' 'Copyright (c) 2026.* the byteloom-intro developers'

[ "$failed" -eq 0 ] && echo "$(basename "$zip"): every member and rule holds"
exit "$failed"
