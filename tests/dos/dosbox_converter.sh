#!/usr/bin/env bash
# Converter cases in real DOSBox, all in one session, each in a directory of
# its own on drive C:; the console goes to a file by DOS redirection and the
# ERRORLEVEL to another. dosbox_converter_compare.sh then checks each case
# against the host build.
#   dosbox_converter.sh BYTELOOM.EXE WORKDIR CASE...
set -uo pipefail
exe=$1 work=$2
shift 2
source "$(dirname "$0")/dosbox.sh"
source "$(dirname "$0")/converter_cases.sh"

rm -rf "$work"
mkdir -p "$work/c"
prepare_dosbox "$work"
cp "$exe" "$work/c/BYTELOOM.EXE"
{
    printf '@echo off\r\n'
    n=0
    for name in "$@"; do
        n=$((n + 1))
        dir="CASE$n"
        mkdir -p "$work/c/$dir" "$work/pristine/$name"
        set_up_case "$name" "$work/c/$dir" || exit 1
        set_up_case "$name" "$work/pristine/$name"
        echo "$dir" > "$work/pristine/$name.dir"
        printf 'cd \\%s\r\n' "$dir"
        printf 'C:\\BYTELOOM.EXE %s> C:\\%s.OUT\r\n' "$DOS_TAIL" "$dir"
        record_errorlevel "c$n" "C:\\$dir.LVL"
    done
    printf 'cd \\\r\n'
} > "$work/c/T.BAT"

run_dosbox_batch "$work" "$work/c" 60
status=$?
[ $status = 0 ] || { echo "FAIL: DOSBox ended with status $status (124: timed out)" >&2; exit 1; }
echo "PASS: DOSBox ran $# converter cases"
