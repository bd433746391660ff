#!/usr/bin/env bash
# Builds and runs every test: the main build's CTest suite, the web pages
# always among it, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, byteloom's threaded tests under
# ThreadSanitizer, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The last line says whether everything passed, and if not, where it stopped.
stage="the main build"
trap 'status=$?
if [ "$status" -eq 0 ]; then echo "test-all: everything passed"
else echo "test-all: FAILED in $stage (status $status)"; fi' EXIT

# Any compiler warning fails the run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DWEB_PAGES=ON -DWEB_TESTS=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$jobs"
# RUN_SLOW_TESTS adds the tests (label "slow") the everyday run leaves out for their length.
stage="the main build's tests"
RUN_SLOW_TESTS=1 ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer:
# the converter's, the intro's, the host screen's pieces and the invitation
# tool's. The window and terminal tests drive SDL and X, whose libraries are
# not built for the sanitizers. The DOS programs take no sanitizer flags and
# come out the same.
stage="the sanitizers' build and tests"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DSANITIZE=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --timeout 600 \
  -L '^(converter|intro|screen|invitation)$'
for program in build/dos/*.COM build/dos/*.EXE; do
  if [ -e "$program" ]; then cmp "$program" "build-sanitize/dos/${program##*/}"; fi
done

# bin/byteloom's tests again on a build under ThreadSanitizer, once: the
# program writes its text behind itself on a thread of its own, and a race
# there shows as a report on standard error and exit status 66, which the
# tests see. The 1 GiB stream is left out: it measures memory, which the
# sanitizer's shadow multiplies.
stage="the ThreadSanitizer build and tests"
cmake -S . -B build-thread-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHREAD_SANITIZE=ON \
  -DWARNINGS_AS_ERRORS=ON \
  -DDOS_PROGRAMS=OFF
threaded_tests=(converter_binary_tests converter_binary_streams_tests
  converter_binary_contention_tests converter_binary_shell_tests
  converter_binary_replacement_tests converter_binary_system_tests)
cmake --build build-thread-sanitize -j"$jobs" --target byteloom fault_injection "${threaded_tests[@]}"
for test in "${threaded_tests[@]}"; do
  (cd build-thread-sanitize/tests &&
   TSAN_OPTIONS=atexit_sleep_ms=0 "./$test" --gtest_filter=-*LargeStreamInBoundedMemory*)
done

# A bounded fuzzing run of the converter's formatter and tail parser.
stage="the fuzzing run"
bash tools/fuzz-converter.sh 60
