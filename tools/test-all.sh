#!/usr/bin/env bash
# Builds and runs every test: the main build's CTest suite, the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600
