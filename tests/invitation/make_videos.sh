#!/usr/bin/env bash
# The videos the video tests look at, made once for all of them:
#   make_videos.sh INVITATION_TOOL FILE WORKDIR
# WORKDIR/once-60.* is `invitation video FILE`, run with standard error on
# a terminal (its bytes in once-60.terminal); WORKDIR/loop-70.* is
# `--program scrloop --rate 70`, standard error a file. Each NAME.mp4 comes
# with NAME.out (standard output) and NAME.status. Without ffmpeg nothing
# is made, and the tests skip.
set -uo pipefail
tool=$1 invitation=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
if ! command -v ffmpeg > /dev/null; then
  echo "ffmpeg is not installed (tools/install-test-packages.sh): no videos made"
  exit 0
fi
q() { printf '%q' "$1"; }
# script(1) gives the run a terminal and records what it shows.
script -qefc "$(q "$tool") video $(q "$invitation") $(q "$work/once-60.mp4") \
  > $(q "$work/once-60.out"); echo \$? > $(q "$work/once-60.status")" \
  "$work/once-60.terminal" < /dev/null > /dev/null
"$tool" video --program scrloop --rate 70 "$invitation" "$work/loop-70.mp4" \
  > "$work/loop-70.out" 2> "$work/loop-70.err"
echo $? > "$work/loop-70.status"
for run in once-60 loop-70; do
  [ "$(cat "$work/$run.status")" = 0 ] || { echo "$run failed"; cat "$work/$run".*; exit 1; }
done
