#!/usr/bin/env bash
# In real DOSBox, a scroller started with a keystroke already waiting must
# leave at once, in text mode, with ERRORLEVEL 0 and the key still there.
# Without the key neither would end before the time limit.
#   dosbox_key_waiting.sh PROGRAM.COM STUFFKEY.COM SCRSTATE.COM WORKDIR
set -uo pipefail
program=$1 stuff_key=$2 screen_state=$3 work=$4
source "$(dirname "$0")/dosbox.sh"

rm -rf "$work"
mkdir -p "$work/c"
prepare_dosbox "$work"
cp "$program" "$work/c/PROGRAM.COM"
cp "$stuff_key" "$work/c/STUFFKEY.COM"
cp "$screen_state" "$work/c/SCRSTATE.COM"
{
    printf '@echo off\r\n'
    printf 'STUFFKEY.COM\r\nPROGRAM.COM\r\n'
    record_errorlevel program LEVEL.TXT
    # The state program's code is the video mode, plus 128 with a key waiting.
    printf 'SCRSTATE.COM\r\n'
    printf 'if errorlevel 132 goto other\r\nif errorlevel 131 goto text_key\r\n'
    printf ':other\r\necho something else> STATE.TXT\r\ngoto end\r\n'
    printf ':text_key\r\necho mode 03h, key waiting> STATE.TXT\r\n:end\r\n'
} > "$work/c/T.BAT"

run_dosbox_batch "$work" "$work/c" 30
dosbox_status=$?

ok=0
[ $dosbox_status = 0 ] || { echo "FAIL: DOSBox ended with status $dosbox_status (124: timed out)" >&2; ok=1; }
level=$(dos_line "$work/c/LEVEL.TXT")
state=$(dos_line "$work/c/STATE.TXT")
[ "$level" = 0 ] || { echo "FAIL: ERRORLEVEL '${level}', expected 0" >&2; ok=1; }
[ "$state" = "mode 03h, key waiting" ] || {
    echo "FAIL: after the program: '${state}', expected mode 03h, key waiting" >&2
    ok=1
}
[ $ok = 0 ] && echo "PASS: ${program##*/} left with ERRORLEVEL $level, $state"
exit $ok
