#!/usr/bin/env python3
"""Times pixconv on a PTX scan of 1000 x 1000 points (a turntable-like grid at
survey coordinates, 1 % of the points not measured (--invalid), intensity and colour on
every line) next to morvane importing the converted PIX as "Points".

    bench/pixconv_ptx.py [--columns N] [--rows N] [--invalid PERCENT] [--repeats N] [--out DIR]

Prints the medians (wall seconds) and keeps the files in OUT
(default: ${TMPDIR:-/tmp}/morvane-bench-pixconv). BUILD_DIR (default build/)
holds the programs."""
import argparse
import math
import os
import pathlib
import resource
import statistics
import subprocess
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def write_ptx(path, columns, rows, invalid):
    with open(path, 'w') as f:
        f.write('%d\n%d\n512345.678 5401234.567 231.25\n1 0 0\n0 1 0\n0 0 1\n' % (columns, rows))
        f.write('1 0 0 0\n0 1 0 0\n0 0 1 0\n512345.678 5401234.567 231.25 1\n')
        lines = []
        for c in range(columns):
            angle = 2 * math.pi * c / columns
            for r in range(rows):
                if (c * 7 + r * 13) % 100 < invalid:
                    lines.append('0 0 0 0.5 0 0 0\n')
                    continue
                radius = 10.0 + 0.5 * math.sin(r * 0.05)
                lines.append('%.6f %.6f %.6f 0.%03d %d %d %d\n' % (
                    radius * math.cos(angle), radius * math.sin(angle), 0.01 * r, r % 1000, c % 256, r % 256, 128))
            if len(lines) > 100000:
                f.writelines(lines)
                lines = []
        f.writelines(lines)


def timed(command, env):
    """Wall and CPU seconds (user + system) of one run of COMMAND."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


def medians(runs):
    return statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--columns', type=int, default=1000)
    parser.add_argument('--rows', type=int, default=1000)
    parser.add_argument('--invalid', type=int, default=1, help='percent of the points not measured')
    parser.add_argument('--repeats', type=int, default=3)
    parser.add_argument('--out', default=os.path.join(os.environ.get('TMPDIR', '/tmp'), 'morvane-bench-pixconv'))
    args = parser.parse_args()
    build = pathlib.Path(os.environ.get('BUILD_DIR', ROOT / 'build')) / 'bin'
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, CADHOST_REGISTRY=str(out / 'registry.reg'))
    ptx, pix, dxf = out / 'scan.ptx', out / 'scan.pix', out / 'scan.dxf'
    write_ptx(ptx, args.columns, args.rows, args.invalid)
    convert = [timed([str(build / 'pixconv'), str(ptx), '-o', str(pix)], env) for _ in range(args.repeats)]
    points = [timed([str(build / 'morvane'), '--surface', 'Points', '-o', str(dxf), str(pix)], env)
              for _ in range(args.repeats)]
    direct = [timed([str(build / 'morvane'), '--surface', 'Points', '-o', str(dxf), str(ptx)], env)
              for _ in range(args.repeats)]
    print('PTX of %d x %d points (%d %% not measured), %.1f MB; medians of %d' % (
        args.columns, args.rows, args.invalid, ptx.stat().st_size / 1e6, args.repeats))
    print('| step | wall s | CPU s |\n|---|---:|---:|')
    print('| pixconv scan.ptx (binary PIX, %.1f MB) | %.3f | %.3f |' % ((pix.stat().st_size / 1e6,) + medians(convert)))
    print('| morvane --surface Points scan.pix | %.3f | %.3f |' % medians(points))
    print('| morvane --surface Points scan.ptx (both) | %.3f | %.3f |' % medians(direct))


if __name__ == '__main__':
    main()
