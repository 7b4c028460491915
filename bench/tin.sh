#!/usr/bin/env bash
# Benchmark of morvane --simplify on a cloud of points: a ground cloud
# (bench/tin_cloud.py: 4 million points at random over 2 x 2 km at UTM
# coordinates, gently rolling with some relief, +-5 mm of noise; a LAS file)
# made into a TIN within 0.05 and written as DXF ("3D Faces" and Mesh), beside
# the npm package delaunator triangulating the plan of the same points in node
# (installed with npm into OUT/node when missing). Wall time, CPU time and peak
# memory from /usr/bin/time -v; medians of the runs, taken round-robin; prints
# a markdown table and keeps it in OUT/tin.md.
#
#   bench/tin.sh [--points N] [--tolerance TOL] [--max-edge L] [--repeats N] [--out DIR]
#
#   --points N      points of the cloud (default 4000000)
#   --tolerance TOL the --simplify tolerance (default 0.05)
#   --max-edge L    also a run with --max-edge L (default: none)
#   --repeats N     runs of each measurement (default 3)
#   --out DIR       where the cloud, drawings and node's package go
#                   (default: ${TMPDIR:-/tmp}/morvane-bench-tin)
#
# BUILD_DIR (default build/) must hold morvane and Morvane.arx.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
points=4000000
tolerance=0.05
maxedge=
repeats=3
out=${TMPDIR:-/tmp}/morvane-bench-tin
while [ $# -gt 0 ]; do
  case "$1" in
    --points) points=$2; shift ;;
    --tolerance) tolerance=$2; shift ;;
    --max-edge) maxedge=$2; shift ;;
    --repeats) repeats=$2; shift ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/tin.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
for program in morvane Morvane.arx; do
  [ -e "$build/bin/$program" ] || { echo "bench/tin.sh: $build/bin/$program is missing; build first" >&2; exit 1; }
done
mkdir -p "$out/node"
if [ ! -e "$out/node/node_modules/delaunator" ]; then
  (cd "$out/node" && npm install --no-audit --no-fund --silent delaunator >&2) || \
    echo "bench/tin.sh: npm could not install delaunator; its row is left out" >&2
fi
args=(--build "$build" --out "$out" --points "$points" --tolerance "$tolerance" --repeats "$repeats")
[ -n "$maxedge" ] && args+=(--max-edge "$maxedge")
exec /usr/bin/python3 "$root/bench/tin_bench.py" "${args[@]}"
