#!/usr/bin/env bash
# Times `invitation video` on the stock invitation at 60 fps and prints
# the encoding time as a share of the video's own length (goal: at most
# 0.25, so the 177.8 s video takes under 45 s) and the file's size (goal:
# at most 16 MB). With CPUS, the run is held to that many processors
# (taskset), as on a smaller machine. Builds nothing: give the build
# directory where bin/invitation already is.
#   bench/video_bench.sh [BUILD_DIR (build)] [CPUS (all)]
set -euo pipefail
build=${1:-build}
cpus=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
tool=$build/bin/invitation
if [ ! -x "$tool" ]; then
  echo "video_bench: $tool is missing; build first" >&2
  exit 2
fi
command -v ffmpeg > /dev/null || { echo "video_bench: ffmpeg is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pin=()
if [ -n "$cpus" ]; then
  pin=(taskset -c "0-$((cpus - 1))")
fi
start=$(date +%s.%N)
"${pin[@]}" "$tool" video "$here/../intro/invitation.txt" "$work/stock.mp4" > /dev/null
end=$(date +%s.%N)
size=$(stat -c %s "$work/stock.mp4")
length=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/stock.mp4")
awk -v start="$start" -v end="$end" -v video="$length" -v size="$size" -v cpus="${cpus:-all}" '
BEGIN {
  seconds = end - start
  share = seconds / video
  mb = size / 1e6
  printf "encoding on %s processors: %.1f s for %.1f s of video: %.3f of its length (goal 0.25): %s\n",
         cpus, seconds, video, share, share <= 0.25 ? "met" : "NOT MET"
  printf "size: %.2f MB (goal 16 MB): %s\n", mb, mb <= 16 ? "met" : "NOT MET"
}'
