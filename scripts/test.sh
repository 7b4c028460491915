#!/usr/bin/env bash
# Installs what is missing and checks that every C++ file is formatted
# (scripts/check-format.sh) before anything is built; then builds everything
# and runs the whole test suite: once as a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target
# for a minute (FUZZ_SECONDS), where any finding fails the run. Every build
# treats compiler warnings as errors (MORVANE_WERROR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/check-format.sh"
jobs=$(nproc)
BUILD_DIR="$root/build" bash "$root/scripts/build.sh" -DMORVANE_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
BUILD_DIR="$root/build-asan" bash "$root/scripts/build.sh" -DMORVANE_SANITIZE=ON -DMORVANE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DMORVANE_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
MORVANE_WERROR=ON bash "$root/scripts/fuzz.sh"
