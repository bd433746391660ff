#!/usr/bin/env bash
# Builds and runs every test: the main build's CTest suite, the web pages
# always among it, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Any compiler warning fails the run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEB_PAGES=ON -DWEB_TESTS=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$jobs"
# RUN_SLOW_TESTS adds the tests (label "slow") the everyday run leaves out for their length.
RUN_SLOW_TESTS=1 ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer:
# the converter's, the intro's, the host screen's pieces and the invitation
# tool's. The window and terminal tests drive SDL and X, whose libraries are
# not built for the sanitizers. The DOS programs take no sanitizer flags and
# come out the same.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --timeout 600 \
  -L '^(converter|intro|screen|invitation)$'
for program in build/dos/*.COM build/dos/*.EXE; do
  if [ -e "$program" ]; then cmp "$program" "build-sanitize/dos/${program##*/}"; fi
done

# A bounded fuzzing run of the converter's formatter and tail parser.
bash tools/fuzz-converter.sh 60
