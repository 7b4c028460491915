#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once as a normal build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer. With MORVANE_FUZZ=1 it
# then runs each fuzz target for a minute (FUZZ_SECONDS), where any finding fails
# the run; that step stays opt-in until the settings-store fuzzer's open finding
# (a written store that does not read back to the same text) is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)
BUILD_DIR="$root/build" bash "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
BUILD_DIR="$root/build-asan" bash "$root/scripts/build.sh" -DMORVANE_SANITIZE=ON -DMORVANE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
if [ "${MORVANE_FUZZ:-0}" = 1 ]; then
  bash "$root/scripts/fuzz.sh"
fi
