#!/usr/bin/env bash
# Frame buffers of a scroller in real DOSBox, taken with DOSBox's debugger
# driven through tmux, and the host build's for the same frames:
#   debugger_frames.sh INTROSHOT PROGRAM.COM ONCE|LOOP WORKDIR FRAME...
# The program starts under DEBUG and breaks on every keystroke poll
# (INT 16h, AH = 01h), which each frame makes right after its frame step:
# the N-th break shows frame N. MEMDUMPBIN then writes the 64,000 bytes at
# A000:0000. WORKDIR/dos and WORKDIR/host get frame-NNNNN.raw for each FRAME
# (in increasing order).
set -uo pipefail
introshot=$1 program=$2 policy=$3 work=$4
shift 4
frames=("$@")
source "$(dirname "$0")/dosbox.sh"

rm -rf "$work"
mkdir -p "$work/c" "$work/dos" "$work/host" "$work/run"
prepare_dosbox "$work"
cp "$program" "$work/c/PROGRAM.COM"
once=()
[ "$policy" = ONCE ] && once=(--once)
"$introshot" "${once[@]}" --out "$work/host" "${frames[@]}" > "$work/host.log" || exit 1

# A tmux server of this run's own, ended on every way out.
tmux_socket="dosdebug-$$"
tmux_() { tmux -L "$tmux_socket" "$@"; }
trap 'tmux_ kill-server 2> /dev/null' EXIT

# The debugger writes MEMDUMP.BIN into its current directory.
tmux_ new-session -d -x 200 -y 60 -s debugger \
    "cd '$work/run' && HOME='$work/home' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     timeout -k 5 150 dosbox-debug -conf '$work/dosbox.conf' \
     -c 'mount c \"$work/c\"' -c 'c:' -c 'DEBUG PROGRAM.COM'" || exit 1

# Waits up to SECONDS for the pane to show TEXT.
wait_for_pane() {
    local text=$1 seconds=$2 i
    for ((i = 0; i < seconds * 10; i++)); do
        tmux_ capture-pane -p -t debugger 2> /dev/null | grep -qF "$text" && return 0
        sleep 0.1
    done
    echo "FAIL: the debugger never showed '$text'; its screen:" >&2
    tmux_ capture-pane -p -t debugger >&2
    return 1
}

# Waits up to SECONDS for the debugger to have written all of MEMDUMP.BIN.
wait_for_dump() {
    local seconds=$1 i
    for ((i = 0; i < seconds * 10; i++)); do
        [ "$(stat -c %s "$work/run/MEMDUMP.BIN" 2> /dev/null)" = 64000 ] && return 0
        sleep 0.1
    done
    echo "FAIL: no memory dump after $seconds s; the debugger's screen:" >&2
    tmux_ capture-pane -p -t debugger >&2
    return 1
}

# DEBUG stops at the program's first instruction.
wait_for_pane "EIP=00000100" 20 || exit 1
tmux_ send-keys -t debugger "BPINT 16 01" Enter
breaks=0
for frame in "${frames[@]}"; do
    keys=()
    while [ $breaks -lt "$frame" ]; do
        keys+=(F5)
        breaks=$((breaks + 1))
    done
    [ ${#keys[@]} -gt 0 ] && tmux_ send-keys -t debugger "${keys[@]}"
    tmux_ send-keys -t debugger "MEMDUMPBIN A000:0000 FA00" Enter
    # Retrace runs in real time: 70 frames a second.
    wait_for_dump $((10 + frame / 35)) || exit 1
    name=$(printf 'frame-%05d.raw' "$frame")
    mv "$work/run/MEMDUMP.BIN" "$work/dos/$name"
    echo "frame $frame taken"
done
