#!/usr/bin/env bash
# The programs as `cmake --install` puts them, into a fresh prefix, and run
# from there in a directory far from the build tree: byteloom on a file,
# scronce in the terminal until a key, and `invitation make`.
# Usage: installed_programs.sh BUILD_DIR MAN_SOURCE_DIR HAS_DOS_PROGRAMS HAS_WEB_PAGES
#        (each 0 or 1)
set -euo pipefail
build=$(cd "$1" && pwd) man_sources=$2 has_dos=$3 has_web=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }

programs=(games/scrloop games/scronce bin/byteloom bin/introshot bin/invitation)
pages=(man1/byteloom.1 man1/introshot.1 man1/invitation.1 man6/scrloop.6 man6/scronce.6)
for program in "${programs[@]}"; do
    [ -x "$prefix/$program" ] || fail "no $program"
done
for page in "${pages[@]}"; do
    gzipped=$prefix/share/man/$page.gz
    if [ ! -f "$gzipped" ]; then fail "no share/man/$page.gz"; continue; fi
    gzip -dc "$gzipped" | cmp -s - "$man_sources/${page#*/}" ||
        fail "share/man/$page.gz is not the page"
done
for doc in README copyright changelog.gz; do
    [ -f "$prefix/share/doc/byteloom-intro/$doc" ] || fail "no share/doc/byteloom-intro/$doc"
done
if [ "$has_dos" = 1 ]; then
    for program in SCRLOOP.COM SCRONCE.COM BYTELOOM.EXE; do
        cmp -s "$prefix/share/byteloom-intro/$program" "$build/dos/$program" ||
            fail "share/byteloom-intro/$program is not the build's"
    done
fi

if [ "$has_web" = 1 ]; then
    pages=(scrloop.html scronce.html)
    # The editor is made where the C++ library for WebAssembly is installed.
    [ -f "$build/web/editor.html" ] && pages+=(editor.html)
    for page in "${pages[@]}"; do
        cmp -s "$prefix/share/byteloom-intro/$page" "$build/web/$page" ||
            fail "share/byteloom-intro/$page is not the build's"
    done
fi

mkdir "$work/run"
cd "$work/run"
printf '\x00\x01\x02\xff' >four.bin
if "$prefix/bin/byteloom" four.bin four.inc >console.txt; then
    [ "$(cat four.inc)" = $' db 0,1,2,255\r' ] || fail "installed byteloom wrote: $(od -c four.inc)"
    grep -q 'Source file four.bin 4 bytes' console.txt || fail "installed byteloom said: $(cat console.txt)"
else
    fail "installed byteloom exited with $?"
fi

# Without DOS programs there is nothing for invitation make to start from.
if [ "$has_dos" = 1 ]; then
    printf '%s\n' 'A PARTY' 'SATURDAY AT EIGHT' 'THE OLD MILL' '' \
        'Bring a friend and a floppy.' >party.txt
    mkdir made
    expected=(SCRLOOP.COM SCRONCE.COM preview.png)
    [ "$has_web" = 1 ] && expected+=(scrloop.html scronce.html)
    if "$prefix/bin/invitation" make party.txt made >invitation.log 2>&1; then
        for made in "${expected[@]}"; do
            [ -s "made/$made" ] || fail "invitation make wrote no $made"
        done
        # The new message in programs of the installed ones' size.
        for made in SCRLOOP.COM SCRONCE.COM; do
            installed=$prefix/share/byteloom-intro/$made
            [ "$(stat -c %s "made/$made")" = "$(stat -c %s "$installed")" ] ||
                fail "the made $made is not the size of the installed one"
            ! cmp -s "made/$made" "$installed" || fail "the made $made has the old message"
            grep -q 'SATURDAY AT EIGHT' "made/$made" || fail "the made $made lacks the new title"
        done
    else
        fail "installed invitation make failed: $(cat invitation.log)"
    fi
fi

source "$here/terminal_run.sh"
run_in_terminal scronce "$prefix/games/scronce" || failed=1

[ "$failed" -eq 0 ] && echo "installed into $prefix: every program runs from there"
exit "$failed"
