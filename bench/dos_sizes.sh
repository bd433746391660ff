#!/usr/bin/env bash
# Sizes of the DOS programs against their limits, and the cost of the
# scroller's frame in instructions, counted in the Unicorn runner over one
# whole pass of SCRLOOP.COM: from the status read that sees retrace begin to
# the next status read, so the frame step and the key check without the
# retrace polling.
#   bench/dos_sizes.sh [BUILD_DIR]    (default: build)
set -euo pipefail
build=${1:-build}
for file in "$build/dos/SCRLOOP.COM" "$build/dos/SCRONCE.COM" "$build/dos/BYTELOOM.EXE" \
            "$build/tests/dosrun/dosrun"; do
    [ -f "$file" ] || { echo "no $file: build first (cmake --build $build)" >&2; exit 1; }
done

size_line() {
    local file=$1 goal=$2 bytes
    bytes=$(stat -c %s "$file")
    awk -v name="${file##*/}" -v bytes="$bytes" -v goal="$goal" 'BEGIN {
        printf "%-13s %5d bytes   goal <= %4d   %.2f of the goal   %s\n", name, bytes, goal,
               bytes / goal, bytes <= goal ? "met" : "NOT MET"
    }'
}
size_line "$build/dos/SCRLOOP.COM" 2600
size_line "$build/dos/SCRONCE.COM" 2600
# Raised from 1,200 for the check of an identical destination.
size_line "$build/dos/BYTELOOM.EXE" 2300

counts=$(mktemp)
trap 'rm -f "$counts"' EXIT
"$build/tests/dosrun/dosrun" --timeout 120 --stop-after 10665 --count-instructions "$counts" \
    "$build/dos/SCRLOOP.COM" 2> /dev/null
echo
echo "Instructions per frame over one pass (10,665 frames), goal <= 300:"
awk -v goal=300 '
    function kind(frame) {
        if (frame == 313 || frame == 633 || frame == 953) return "title stamp"
        if (frame == 10665) return "end of message"
        if ((frame - 1) % 8 == 0) return "glyph fetch"
        return "shift and plot"
    }
    {
        k = kind($1); n[k]++; sum[k] += $2; total += $2
        if ($2 > most[k]) most[k] = $2
        if ($2 > peak) { peak = $2; peak_frame = $1 }
        if ($2 > goal) over++
    }
    END {
        split("shift and plot,glyph fetch,title stamp,end of message", order, ",")
        for (i = 1; i <= 4; i++) {
            k = order[i]
            printf "  %-15s %5d frames   average %6.1f   maximum %4d\n", k, n[k], sum[k] / n[k], most[k]
        }
        printf "  all frames      %5d frames   average %6.1f   maximum %4d (frame %d)\n", NR,
               total / NR, peak, peak_frame
        printf "  average %.2f of the goal, maximum %.2f of the goal; %d frames over it\n",
               total / NR / goal, peak / goal, over
    }' "$counts"
