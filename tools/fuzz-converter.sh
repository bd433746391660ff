#!/usr/bin/env bash
# Builds byteloom's fuzz target with clang in a build directory of its own
# and runs it for a bounded time from the seed corpus in tests/converter/fuzz_corpus.
# Usage: tools/fuzz-converter.sh [seconds (60)] [build dir (build-fuzz)]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDOS_PROGRAMS=OFF -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" --target converter_fuzz -j"$(nproc)" >/dev/null

# Inputs found along the way stay in the build directory, not in the repository.
mkdir -p "$build/fuzz_corpus"
log="$build/fuzz.log"
echo "fuzzing the converter for ${seconds} s (log: $log)"
if ! "$build/tests/converter_fuzz" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" \
     "$build/fuzz_corpus" tests/converter/fuzz_corpus >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "converter fuzzing found a fault; the input is in $build/"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
