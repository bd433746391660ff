#!/usr/bin/env bash
# byteloom on 64 MiB of random bytes, named and streamed through a pipe
# (cat source | byteloom - out), timed side by side in one run with
# `xxd -i` on the same file, with `cat` copying byteloom's text (the same
# amount of text; Debian's cat copies inside the kernel, copy_file_range),
# with that text copied through a program's own memory in 128 KiB reads and
# writes (dd bs=128K) and with it written in the DOS build's 256-byte writes
# (dd ibs=1M obs=256). Prints each one's median and best wall time over the
# repetitions, then the ratios against the goals, and byteloom's peak
# memory on a 1 GiB stream.
# Usage: bench/convert_bench.sh [build dir (build)] [repetitions (5)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${2:-5}
byteloom="$PWD/$build/bin/byteloom"
[ -x "$byteloom" ] || { echo "no $byteloom: build first" >&2; exit 2; }

# Real files on the build's disk, not a memory file system.
work=$(mktemp -d "$PWD/$build/convert-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c $((64 << 20)) /dev/urandom >source.bin
"$byteloom" source.bin text.inc >/dev/null  # cat and dd copy this text

# Wall seconds of one run of "$@", its output file removed first and the
# earlier runs' text flushed to disk, so that no run pays for another's.
timed() {
  local output=$1
  shift
  rm -f "$output"
  sync
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
}

run_byteloom() { "$byteloom" source.bin out.inc >/dev/null; }
run_streamed() { cat source.bin | "$byteloom" - streamed.inc >/dev/null; }
run_xxd() { xxd -i source.bin >xxd.txt; }
run_cat() { cat text.inc >cat.txt; }
run_copy() { dd if=text.inc bs=128K of=copy.txt status=none; }
run_dd() { dd if=text.inc ibs=1M obs=256 of=dd.txt status=none; }

declare -a byteloom_times streamed_times xxd_times cat_times copy_times dd_times
for ((i = 0; i < repetitions; ++i)); do  # interleaved, so drift hits them all
  byteloom_times+=("$(timed out.inc run_byteloom)")
  streamed_times+=("$(timed streamed.inc run_streamed)")
  xxd_times+=("$(timed xxd.txt run_xxd)")
  cat_times+=("$(timed cat.txt run_cat)")
  copy_times+=("$(timed copy.txt run_copy)")
  dd_times+=("$(timed dd.txt run_dd)")
done
cmp -s out.inc text.inc || { echo "byteloom's text changed between runs" >&2; exit 1; }
cmp -s streamed.inc text.inc || { echo "the streamed text differs from the named one" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

b=$(median "${byteloom_times[@]}")
s=$(median "${streamed_times[@]}")
x=$(median "${xxd_times[@]}")
c=$(median "${cat_times[@]}")
y=$(median "${copy_times[@]}")
d=$(median "${dd_times[@]}")
echo "64 MiB of random bytes, $(stat -c %s text.inc) bytes of text; wall seconds over $repetitions runs:"
printf '  %-34s median %7.3f  best %7.3f\n' \
  "byteloom" "$b" "$(best "${byteloom_times[@]}")" \
  "cat source | byteloom -" "$s" "$(best "${streamed_times[@]}")" \
  "xxd -i" "$x" "$(best "${xxd_times[@]}")" \
  "cat of the text" "$c" "$(best "${cat_times[@]}")" \
  "the text copied in 128 KiB (dd)" "$y" "$(best "${copy_times[@]}")" \
  "the text in 256-byte writes (dd)" "$d" "$(best "${dd_times[@]}")"
# Peak resident memory of byteloom on 1 GiB through a pipe, text to
# /dev/null: it must not grow with the input.
peak_kib=$(head -c $((1 << 30)) /dev/zero | /usr/bin/time -f %M "$byteloom" - /dev/null 2>&1 >/dev/null | tail -n 1)
awk -v b="$b" -v s="$s" -v x="$x" -v c="$c" -v y="$y" -v d="$d" -v m="$peak_kib" 'BEGIN {
  printf "speed against xxd -i:             %5.2fx (goal at least 30x)\n", x / b
  printf "time against cat:                 %5.2fx (goal at most 1.3x)\n", b / c
  printf "streamed against named:           %5.2fx (goal at most 1.2x)\n", s / b
  printf "time against a 128 KiB copy:      %5.2fx\n", b / y
  printf "time against 256-byte writes:     %5.2fx\n", b / d
  printf "peak memory, 1 GiB stream:        %5.1f MiB (goal under 64 MiB)\n", m / 1024
}'
