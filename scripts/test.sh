#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once as a normal build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz
# target for a minute (FUZZ_SECONDS), where any finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)
BUILD_DIR="$root/build" bash "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
BUILD_DIR="$root/build-asan" bash "$root/scripts/build.sh" -DMORVANE_SANITIZE=ON -DMORVANE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
bash "$root/scripts/fuzz.sh"
