#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, under AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time. Any finding (crash, sanitizer report, leak, timeout, out of memory)
# fails the run; its input is kept in build-fuzz/findings/.
#
#   FUZZ_SECONDS   how long each target runs (default 60)
#   FUZZ_TARGETS   which targets run (default: pix registry cadhost pixconv roundtrip e57 las)
#   FUZZ_BUILD_DIR where the fuzz build goes (default build-fuzz/)
#   MORVANE_WERROR ON: compiler warnings are errors (as scripts/test.sh builds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
read -r -a targets <<< "${FUZZ_TARGETS:-pix registry cadhost pixconv roundtrip e57 las}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMORVANE_FUZZ=ON \
  -DMORVANE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR="${MORVANE_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# New inputs found by this run go to a folder of its own; the committed corpus
# is only read. The cadhost target works in a scratch folder under it too.
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings"

status=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target" "$work/scratch"
  args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=256
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-")
  [ -f "$root/fuzz/$target.dict" ] && args+=(-dict="$root/fuzz/$target.dict")
  inputs=("$work/$target" "$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  log="$work/$target.log"
  if FUZZ_SCRATCH_ROOT="$work/scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "$build/bin/fuzz_$target" "${args[@]}" "${inputs[@]}" >"$log" 2>&1; then
    # The last status line: executions, coverage (cov) and features (ft).
    echo "fuzz_$target: $(grep -E '^#[0-9]+' "$log" | tail -1)"
  else
    echo "fuzz_$target: FOUND A FAULT (input kept in $build/findings/):"
    grep -v '^#[0-9]' "$log" | tail -60
    status=1
  fi
done
exit $status
