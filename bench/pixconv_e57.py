#!/usr/bin/env python3
"""Times pixconv on a structured E57 scan of 1000 x 1000 points written by e57gen
(cartesian ScaledIntegers recorded column by column, with never-recorded cells,
an invalid block, a direction-only cell and a pose at UTM coordinates) next to
morvane importing the converted PIX as "Points".

    bench/pixconv_e57.py [--columns N] [--rows N] [--repeats N] [--out DIR]

Prints the medians (wall seconds) and keeps the files in OUT
(default: ${TMPDIR:-/tmp}/morvane-bench-e57). BUILD_DIR (default build/) holds
the programs, e57gen among them."""
import argparse
import os
import pathlib

from pixconv_ptx import medians, timed

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--columns', type=int, default=1000)
    parser.add_argument('--rows', type=int, default=1000)
    parser.add_argument('--repeats', type=int, default=3)
    parser.add_argument('--out', default=os.path.join(os.environ.get('TMPDIR', '/tmp'), 'morvane-bench-e57'))
    args = parser.parse_args()
    build = pathlib.Path(os.environ.get('BUILD_DIR', ROOT / 'build')) / 'bin'
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, CADHOST_REGISTRY=str(out / 'registry.reg'))
    e57, pix, dxf = out / 'scan.e57', out / 'scan.pix', out / 'scan.dxf'
    write = timed([str(build / 'e57gen'), str(e57), '--rows', str(args.rows), '--columns', str(args.columns)], env)
    convert = [timed([str(build / 'pixconv'), str(e57), '-o', str(pix)], env) for _ in range(args.repeats)]
    points = [timed([str(build / 'morvane'), '--surface', 'Points', '-o', str(dxf), str(pix)], env)
              for _ in range(args.repeats)]
    direct = [timed([str(build / 'morvane'), '--surface', 'Points', '-o', str(dxf), str(e57)], env)
              for _ in range(args.repeats)]
    print('Structured E57 of %d x %d points, %.1f MB (written by e57gen in %.3f s); medians of %d' % (
        args.rows, args.columns, e57.stat().st_size / 1e6, write[0], args.repeats))
    print('| step | wall s | CPU s |\n|---|---:|---:|')
    print('| pixconv scan.e57 (binary PIX, %.1f MB) | %.3f | %.3f |' % ((pix.stat().st_size / 1e6,) + medians(convert)))
    print('| morvane --surface Points scan.pix | %.3f | %.3f |' % medians(points))
    print('| morvane --surface Points scan.e57 (both) | %.3f | %.3f |' % medians(direct))


if __name__ == '__main__':
    main()
