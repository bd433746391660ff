#!/usr/bin/env bash
# Destinations that DOS cannot tell by their names, in real DOSBox. With
# one folder mounted as both C: and D:, where the two names of one file
# differ even in canonical form, a destination that reaches the source
# through the other drive is refused and the source kept, while a different
# file of the source's size is converted. The console device CON takes the
# text without being read (a read would wait for the keyboard). Console and
# ERRORLEVEL against the host byteloom on the same files.
#   dosbox_destinations.sh BYTELOOM.EXE HOST_BYTELOOM WORKDIR
set -uo pipefail
exe=$1 host_byteloom=$2 work=$3
source "$(dirname "$0")/dosbox.sh"
source "$(dirname "$0")/converter_cases.sh"

rm -rf "$work"
mkdir -p "$work/c" "$work/host"
prepare_dosbox "$work"
cp "$exe" "$work/c/BYTELOOM.EXE"
seeded_bytes 300 > "$work/c/A.BIN"
seeded_bytes 301 | tail -c 300 > "$work/c/B.INC"
cp "$work/c/A.BIN" "$work/c/B.INC" "$work/host/"
{
    printf '@echo off\r\n'
    printf 'BYTELOOM.EXE A.BIN D:A.BIN> SAME.OUT\r\n'
    record_errorlevel same SAME.LVL
    printf 'BYTELOOM.EXE A.BIN D:B.INC> OTHER.OUT\r\n'
    record_errorlevel other OTHER.LVL
    printf 'BYTELOOM.EXE A.BIN CON> DEVICE.OUT\r\n'
    record_errorlevel device DEVICE.LVL
} > "$work/c/T.BAT"

run_dosbox_batch "$work" "$work/c" 60 "$work/c"
status=$?

(cd "$work/host" && "$host_byteloom" A.BIN A.BIN > SAME.OUT; echo $? > SAME.LVL
 "$host_byteloom" A.BIN B.INC > OTHER.OUT; echo $? > OTHER.LVL
 "$host_byteloom" A.BIN /dev/null > DEVICE.OUT; echo $? > DEVICE.LVL) 2> /dev/null

ok=0
[ $status = 0 ] || { echo "FAIL: DOSBox ended with status $status (124: timed out)" >&2; ok=1; }
cmp -s "$work/c/A.BIN" <(seeded_bytes 300) || { echo "FAIL: the source changed" >&2; ok=1; }
for run in SAME OTHER DEVICE; do
    cmp "$work/host/$run.OUT" "$work/c/$run.OUT" || {
        echo "FAIL: $run: console text differs (host, then DOS):" >&2
        od -c "$work/host/$run.OUT" | head -10 >&2
        od -c "$work/c/$run.OUT" | head -10 >&2
        ok=1
    }
    [ "$(dos_line "$work/c/$run.LVL")" = "$(cat "$work/host/$run.LVL")" ] || {
        echo "FAIL: $run: ERRORLEVEL $(dos_line "$work/c/$run.LVL"), host $(cat "$work/host/$run.LVL")" >&2
        ok=1
    }
done
cmp "$work/host/B.INC" "$work/c/B.INC" || { echo "FAIL: B.INC differs from the host's" >&2; ok=1; }
[ $ok = 0 ] && echo "PASS: D:A.BIN refused and the source kept; D:B.INC and CON converted"
exit $ok
