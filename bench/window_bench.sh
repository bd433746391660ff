#!/usr/bin/env bash
# Runs scrloop in a window on a private virtual X server for 10 s and prints
# its frame rate and CPU use against their goals: 70.086 Hz within 0.05 %
# and at most 3 % of one core. Builds nothing: give the build directory
# (default: build) where bin/scrloop and bin/frame_counter already are.
set -euo pipefail
build=${1:-build}
seconds=10
for program in scrloop frame_counter; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "window_bench: $build/bin/$program is missing; build first" >&2
    exit 2
  fi
done

work=$(mktemp -d)
server="" scrloop=""
cleanup() {
  [ -n "$scrloop" ] && kill "$scrloop" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>&1 &
server=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "window_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

SDL_VIDEODRIVER=x11 "$build/bin/scrloop" </dev/null >/dev/null &
scrloop=$!
echo "scrloop in a 1280 x 960 window on Xvfb $DISPLAY, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/frame_counter" "$scrloop" "$server" "$seconds"

xdotool search --pid "$scrloop" windowfocus --sync key x >/dev/null 2>&1 || kill "$scrloop"
code=0
wait "$scrloop" || code=$?
scrloop=""
echo "scrloop ended with return code $code"
