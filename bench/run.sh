#!/usr/bin/env bash
# End-to-end benchmark: generates binary scans with pixgen, imports each with
# morvane in every representation (wall time, CPU time and peak memory from
# /usr/bin/time -v, DXF size, and morvane --timings' split of the time), the
# floor of each save (bench_floor), the largest height-grid in every
# representation also saved as binary DXF (morvane --binary) beside its ASCII
# save, the PNG picture of the largest grid (morvane --png) against its save,
# 16 scans of 250 x 250 imported by one morvane -j 2 against 16 morvane runs
# one after the other, a 2000 x 2000 height-grid as Mesh, 3D Faces, Splines
# and Points (growth from 1000 x 1000, memory per point), a whole station (a
# structured E57 of 6000 x 6000 points from e57gen --station, morvane
# --simplify 0.01, bench/station.py), the simplified import of
# bench/simplify.sh's height-grid against the plain one, a TIN of a ground
# cloud against delaunator (bench/tin.sh, when it is there), and with
# --baseline the same work done by ezdxf, CloudCompare and MeshLab in the same
# run. Prints markdown tables, last every figure that has a goal against it
# (wall and CPU time side by side), and keeps them in OUT/results.md.
#
#   bench/run.sh [--quick] [--baseline] [--batch] [--repeats N] [--out DIR] [--only SCAN]...
#
#   --quick       height-grids of 250 x 250 and 500 x 500 (and 1000 x 1000 for
#                 growth), a 250 x 181 turntable, 30 meshes, a station of
#                 1000 x 1000, a simplified grid of 500 x 500 and a cloud of
#                 250,000 points (default: 250, 500 and 1000 squared and
#                 2000 x 2000, a 1000 x 721 turntable, 300 meshes, 100 of them
#                 of about 10,000 triangles, the station of 6000 x 6000, the
#                 grid of 1000 x 1000 and 4 million points); in both, the
#                 largest height-grid once more with 10 % of its points missing,
#                 timed against the complete one
#   --baseline    also ezdxf, CloudCompare and MeshLab on the largest
#                 height-grid (installs cloudcompare, meshlab and xvfb with
#                 apt-get when they are missing)
#   --batch       only the 16 scans at once, against 16 runs
#   --repeats N   runs of each measurement; the tables show medians (default 3)
#   --out DIR     where the scans, drawings and results go
#                 (default: ${TMPDIR:-/tmp}/morvane-bench)
#   --only SCAN   measures only this scan (relief-1000x1000, relief-500x500,
#                 relief-2000x2000, turntable-1000x721, meshes-300, station,
#                 simplify, tin, ...); may be repeated
#
# BUILD_DIR (default build/) is built first when its programs are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
mode=full
baseline=0
batch=0
repeats=3
only=()
out=${TMPDIR:-/tmp}/morvane-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) mode=quick ;;
    --full) mode=full ;;
    --baseline) baseline=1 ;;
    --batch) batch=1 ;;
    --repeats) repeats=$2; shift ;;
    --out) out=$2; shift ;;
    --only) only+=(--only "$2"); shift ;;
    -h|--help) sed -n '2,41p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

for program in morvane Morvane.arx pixgen bench_floor; do
  if [ ! -e "$build/bin/$program" ]; then
    BUILD_DIR="$build" bash "$root/scripts/build.sh"
    break
  fi
done

if [ "$baseline" = 1 ]; then
  missing=()
  command -v CloudCompare >/dev/null || missing+=(cloudcompare)
  command -v meshlabserver >/dev/null || missing+=(meshlab)
  command -v Xvfb >/dev/null || missing+=(xvfb)
  /usr/bin/python3 -c 'import ezdxf' 2>/dev/null || missing+=(python3-ezdxf)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "bench/run.sh: installing ${missing[*]}" >&2
    sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" xauth >&2 || \
      echo "bench/run.sh: could not install ${missing[*]}; those baselines are left out" >&2
  fi
fi

mkdir -p "$out"
args=(--build "$build" --out "$out" --mode "$mode" --repeats "$repeats")
[ "$baseline" = 1 ] && args+=(--baseline)
[ "$batch" = 1 ] && args+=(--batch-only)
args+=("${only[@]}")
exec /usr/bin/python3 "$root/bench/run_bench.py" "${args[@]}"
