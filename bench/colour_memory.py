#!/usr/bin/python3
"""What colour costs an import in memory: the same scanning station written by
e57gen with and without --colour (colour and intensity at every point),
imported by morvane as Points and as 3D Faces, directly and from its binary
PIX file, each run's peak memory measured with /usr/bin/time -v (the median
of REPEATS runs: a run's peak varies by a few megabytes); prints the growth in
bytes a point.

    /usr/bin/python3 bench/colour_memory.py [--build build] [--rows 1000] [--columns 1000] [--repeats 5]
"""
import argparse
import os
import re
import subprocess
import tempfile


def peak_kib(command, env):
    """The peak resident memory of COMMAND in KiB."""
    result = subprocess.run(['/usr/bin/time', '-v', *command], capture_output=True, text=True, env=env)
    if result.returncode != 0:
        raise SystemExit('%s failed:\n%s' % (command[0], result.stderr[-2000:]))
    return int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', result.stderr).group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', default='build')
    parser.add_argument('--rows', type=int, default=1000)
    parser.add_argument('--columns', type=int, default=1000)
    parser.add_argument('--repeats', type=int, default=5)
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, 'bin')
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, CADHOST_REGISTRY=os.path.join(tmp, 'reg.reg'))
        scans = {}
        for coloured in (False, True):
            e57 = os.path.join(tmp, 'station-%s.e57' % ('colour' if coloured else 'plain'))
            subprocess.run([os.path.join(bin_dir, 'e57gen'), e57, '--station', '--no-pose', '--rows',
                            str(args.rows), '--columns', str(args.columns)] + (['--colour'] if coloured else []),
                           check=True)
            pix = e57[:-4] + '.pix'
            subprocess.run([os.path.join(bin_dir, 'pixconv'), e57, '-o', pix], check=True, capture_output=True)
            scans[coloured] = {'E57': e57, 'PIX': pix}
        points = args.rows * args.columns
        print('%d x %d points; peak memory in MiB, plain / coloured, and the growth' % (args.rows, args.columns))
        for source in ('E57', 'PIX'):
            for rep in ('Points', '3D Faces'):
                peaks = []
                for coloured in (False, True):
                    out = os.path.join(tmp, 'out.dxf')
                    runs = sorted(peak_kib([os.path.join(bin_dir, 'morvane'), '--surface', rep, '-o', out,
                                            scans[coloured][source]], env) for _ in range(args.repeats))
                    peaks.append(runs[len(runs) // 2])
                growth = (peaks[1] - peaks[0]) * 1024.0 / points
                print('%-4s %-9s %8.1f %8.1f  %+5.2f bytes a point' % (source, rep, peaks[0] / 1024.0,
                                                                     peaks[1] / 1024.0, growth))


if __name__ == '__main__':
    main()
