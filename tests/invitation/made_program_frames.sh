#!/usr/bin/env bash
# Frames of the SCRLOOP.COM that `invitation make` writes, in DOSBox's
# debugger, and introshot's frames of the same invitation:
#   made_program_frames.sh INVITATION_TOOL INTROSHOT FILE DEBUGGER_FRAMES_SH WORKDIR FRAME...
# WORKDIR/dos and WORKDIR/host then hold frame-NNNNN.raw for each FRAME.
set -uo pipefail
source "$(dirname "$0")/introshot_wrapper.sh"
tool=$1 introshot=$2 invitation=$3 debugger_frames=$4 work=$5
shift 5
made="$work.made"

rm -rf "$made"
mkdir -p "$made"
"$tool" make "$invitation" "$made" > "$made/make.log" 2>&1 || { cat "$made/make.log"; exit 1; }
# introshot as the capture script calls it, with the same invitation.
write_introshot_wrapper "$made/introshot" "$introshot" "$invitation"
exec bash "$debugger_frames" "$made/introshot" "$made/SCRLOOP.COM" LOOP "$work" "$@"
