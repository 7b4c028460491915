#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests, fuzz targets or
# benchmarks: scripts/test.sh adds those to the same build/ folder) and imports
# a sample scan into a drawing: out/vase-turntable-24x37-binary.dxf, the
# turntable scan of a vase as splines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Configured as scripts/test.sh configures build/ (warnings are errors), so that
# the test run after it compiles nothing twice.
BUILD_DIR="$root/build" BUILD_TARGET=programs bash "$root/scripts/build.sh" -DMORVANE_WERROR=ON
mkdir -p "$root/out"
scan=${1:-$root/samples/vase-turntable-24x37-binary.pix}
out="$root/out/$(basename "${scan%.*}").dxf"
shift || true
"$root/build/bin/morvane" --surface Splines --mesh Mesh -o "$out" "$scan" "$@"
echo "Drawing written to $out" >&2
