#!/usr/bin/env bash
# Benchmark of morvane --simplify: a height-grid at survey coordinates
# (pixgen relief, points 0.5 apart, 1 mm of noise, float64) imported plainly
# and simplified to 0.01, as "3D Faces" and as Mesh: wall time, CPU time and
# peak memory (/usr/bin/time -v), the drawing's size, the faces before and
# after and the deviation line. Medians of the runs, taken round-robin; prints
# a markdown table and keeps it in OUT/simplify.md.
#
#   bench/simplify.sh [--side N] [--tolerance TOL] [--repeats N] [--out DIR]
#
#   --side N        rows and columns of the grid (default 1000)
#   --tolerance TOL the --simplify tolerance (default 0.01)
#   --repeats N     runs of each measurement (default 3)
#   --out DIR       where the scan and drawings go
#                   (default: ${TMPDIR:-/tmp}/morvane-bench-simplify)
#
# BUILD_DIR (default build/) must hold morvane, Morvane.arx and pixgen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
side=1000
tolerance=0.01
repeats=3
out=${TMPDIR:-/tmp}/morvane-bench-simplify
while [ $# -gt 0 ]; do
  case "$1" in
    --side) side=$2; shift ;;
    --tolerance) tolerance=$2; shift ;;
    --repeats) repeats=$2; shift ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/simplify.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
for program in morvane Morvane.arx pixgen; do
  [ -e "$build/bin/$program" ] || { echo "bench/simplify.sh: $build/bin/$program is missing; build first" >&2; exit 1; }
done
mkdir -p "$out"
exec /usr/bin/python3 "$root/bench/simplify_bench.py" --build "$build" --out "$out" --side "$side" \
  --tolerance "$tolerance" --repeats "$repeats"
