#!/usr/bin/env bash
# A keystroke waiting at start-up: the DOS program in the Unicorn runner must
# leave after frame 1 in text mode with return code 0 and the key unread, as
# introshot reports for the host build, with the same screen at that moment.
#   key_at_start_in_runner.sh DOSRUN INTROSHOT PROGRAM.COM ONCE|LOOP WORKDIR
set -uo pipefail
dosrun=$1 introshot=$2 program=$3 policy=$4 work=$5
expected="left in frame 1: video mode 03h, return code 0, key waiting: yes"

rm -rf "$work"
mkdir -p "$work/dos" "$work/host"
once=()
[ "$policy" = ONCE ] && once=(--once)
"$dosrun" --timeout 20 --key-at 1 --dump-frames 1 --out "$work/dos" --stop-after 2 \
    "$program" 2> "$work/dos.log"
dos_status=$?
"$introshot" "${once[@]}" --key-at 1 --out "$work/host" 1 > "$work/host.log"
host_status=$?

ok=0
[ $dos_status = 0 ] || { echo "FAIL: runner exit status $dos_status" >&2; ok=1; }
[ $host_status = 0 ] || { echo "FAIL: introshot exit status $host_status" >&2; ok=1; }
[ "$(cat "$work/dos.log")" = "$expected" ] || {
    echo "FAIL: the DOS program: $(cat "$work/dos.log")" >&2
    ok=1
}
[ "$(cat "$work/host.log")" = "$expected" ] || {
    echo "FAIL: the host build: $(cat "$work/host.log")" >&2
    ok=1
}
cmp "$work/dos/frame-00001.raw" "$work/host/frame-00001.raw" || ok=1
[ $ok = 0 ] && echo "PASS: $expected"
exit $ok
