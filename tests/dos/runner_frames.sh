#!/usr/bin/env bash
# Frame buffers of a DOS program in the Unicorn runner and of the host build
# in introshot, for the same frames, for the per-frame comparisons:
#   runner_frames.sh DOSRUN INTROSHOT PROGRAM.COM ONCE|LOOP WORKDIR FRAME...
# WORKDIR/dos and WORKDIR/host then hold frame-NNNNN.raw for each FRAME.
set -uo pipefail
dosrun=$1 introshot=$2 program=$3 policy=$4 work=$5
shift 5
frames=("$@")

rm -rf "$work"
mkdir -p "$work/dos" "$work/host"
once=()
[ "$policy" = ONCE ] && once=(--once)
list=$(IFS=,; echo "${frames[*]}")

"$dosrun" --timeout 100 --dump-frames "$list" --out "$work/dos" "$program" 2> "$work/dos.log"
dos_status=$?
"$introshot" "${once[@]}" --out "$work/host" "${frames[@]}" > "$work/host.log"
host_status=$?
cat "$work/dos.log" "$work/host.log"
[ $dos_status = 0 ] && [ $host_status = 0 ]
