#!/usr/bin/env bash
# Runs scrloop in a window on a private virtual X server and prints its
# frame rate and CPU use against their goals: 70.086 Hz within 0.05 % and at
# most 3 % of one core. The rate is fitted through every frame's arrival and
# printed with its uncertainty (two standard errors); it is judged only when
# that is finer than the goal. Then runs it in the terminal view, in a
# 170 x 55 tmux pane of a private tmux server, and prints its CPU use, the
# tmux server's, and the bytes a second it writes to the terminal. Builds
# nothing: give the build directory where bin/scrloop and
# bench/frame_counter already are.
#   bench/window_bench.sh [BUILD_DIR (build)] [SECONDS for each (10)]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
for program in bin/scrloop bench/frame_counter; do
  if [ ! -x "$build/$program" ]; then
    echo "window_bench: $build/$program is missing; build first" >&2
    exit 2
  fi
done

work=$(mktemp -d)
server="" scrloop="" tmux_socket="window-bench-$$"
cleanup() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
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
"$build/bench/frame_counter" "$scrloop" "$server" "$seconds"

xdotool search --pid "$scrloop" --name "" windowfocus --sync key x >/dev/null 2>&1 || kill "$scrloop"
code=0
wait "$scrloop" || code=$?
scrloop=""
echo "scrloop ended with return code $code"

# --- The terminal view ---------------------------------------------------

# User plus system time of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
written_bytes() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }

tmux_() { tmux -L "$tmux_socket" -f /dev/null "$@"; }
tmux_ new-session -d -x 170 -y 55 "exec env -u DISPLAY -u WAYLAND_DISPLAY TERM=tmux-256color \
  COLORTERM=truecolor LC_ALL=C.UTF-8 $(realpath "$build/bin/scrloop")"
terminal_scrloop=$(tmux_ display-message -p -t 0 '#{pane_pid}')
tmux_server=$(tmux_ display-message -p '#{pid}')
sleep 1  # start-up over
ticks0=$(cpu_ticks "$terminal_scrloop") server0=$(cpu_ticks "$tmux_server")
bytes0=$(written_bytes "$terminal_scrloop") start=$(date +%s.%N)
sleep "$seconds"
ticks1=$(cpu_ticks "$terminal_scrloop") server1=$(cpu_ticks "$tmux_server")
bytes1=$(written_bytes "$terminal_scrloop") end=$(date +%s.%N)
awk -v t="$((ticks1 - ticks0))" -v s="$((server1 - server0))" -v b="$((bytes1 - bytes0))" \
    -v hz="$(getconf CLK_TCK)" -v start="$start" -v end="$end" 'BEGIN {
  elapsed = end - start
  printf "terminal view in a 170 x 55 tmux pane, measured for %.1f s:\n", elapsed
  printf "scrloop CPU   %9.2f %% of one core\n", t / hz / elapsed * 100
  printf "tmux CPU      %9.2f %% of one core  (drawing the pane)\n", s / hz / elapsed * 100
  printf "written       %9.1f KiB/s to the terminal\n", b / 1024 / elapsed
}'
tmux_ send-keys -t 0 x
for _ in $(seq 100); do
  [ -d "/proc/$terminal_scrloop" ] || break
  sleep 0.1
done
[ -d "/proc/$terminal_scrloop" ] && echo "scrloop in the terminal did not end on a key" >&2 && exit 1
echo "scrloop in the terminal ended on a key"
