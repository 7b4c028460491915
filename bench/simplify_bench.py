#!/usr/bin/python3
"""The measuring part of bench/simplify.sh (see there); bench/run_bench.py
uses its scan and its runs for the simplified import's row of its goals."""
import argparse
import os
import re
import statistics
import subprocess
import sys

from timed_run import timed_run


def make_scan(bin_dir, out_dir, side):
    """The height-grid at survey coordinates (pixgen relief, float64, 1 mm of
    noise) of SIDE x SIDE points, written into OUT_DIR; its path."""
    scan = os.path.join(out_dir, 'survey-%sx%s.pix' % (side, side))
    subprocess.run([os.path.join(bin_dir, 'pixgen'), 'relief', '--rows', str(side), '--columns', str(side),
                    '--encoding', 'binary', '--scalar', 'float64', '--noise', '0.001',
                    '--origin', '512345.678', '5401234.567', '312.5', scan], check=True, stdout=subprocess.DEVNULL)
    return scan


def runs(tolerance):
    """(how, representation, morvane options) of each import measured: plain
    and simplified, as "3D Faces" and as Mesh."""
    return [('plain', '3D Faces', ['--surface', '3D Faces']),
            ('--simplify ' + tolerance, '3D Faces', ['--simplify', tolerance, '--mesh', '3D Faces']),
            ('plain', 'Mesh', ['--surface', 'Mesh']),
            ('--simplify ' + tolerance, 'Mesh', ['--simplify', tolerance, '--mesh', 'Mesh'])]


def run_timed(argv, out_dir, env):
    """(stdout, stderr, wall s, cpu s, peak MB) of ARGV under /usr/bin/time -v;
    a run that fails ends the benchmark."""
    stdout, stderr, wall, cpu, peak, status = timed_run(argv, out_dir, env)
    if status != 0:
        sys.exit('failed: %s\n%s' % (' '.join(argv), stderr[-2000:]))
    return stdout, stderr, wall, cpu, peak


def main():
    parser = argparse.ArgumentParser()
    for name in ('build', 'out', 'side', 'tolerance'):
        parser.add_argument('--' + name, required=True)
    parser.add_argument('--repeats', type=int, default=3)
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, 'bin')
    env = dict(os.environ, CADHOST_REGISTRY=os.path.join(args.out, 'registry.reg'))
    scan = make_scan(bin_dir, args.out, args.side)
    measured = runs(args.tolerance)
    samples = {i: [] for i in range(len(measured))}
    facts = {}
    for _ in range(args.repeats):
        for i, (how, rep, options) in enumerate(measured):
            dxf = os.path.join(args.out, 'run%d.dxf' % i)
            out, err, wall, cpu, peak = run_timed([os.path.join(bin_dir, 'morvane')] + options + ['-o', dxf, scan],
                                                  args.out, env)
            samples[i].append((wall, cpu, peak))
            faces = re.findall(r'Created (\d+) 3d faces|consisting of \d+ vertices and (\d+) faces', out)
            line = re.search(r'simplified within .*', err)
            facts[i] = (os.path.getsize(dxf) / 1e6, sum(int(a or b) for a, b in faces), line.group(0) if line else '')

    lines = ['%s x %s height-grid at survey coordinates, %d runs each, medians' % (args.side, args.side, args.repeats),
             '', '| import | as | wall s | CPU s | peak MB | DXF MB | faces |', '|---|---|---|---|---|---|---|']
    for i, (how, rep, _) in enumerate(measured):
        wall, cpu, peak = (statistics.median(s[k] for s in samples[i]) for k in range(3))
        size, faces, _ = facts[i]
        lines.append('| %s | %s | %.2f | %.2f | %.0f | %.1f | %d |' % (how, rep, wall, cpu, peak, size, faces))
    for i in range(0, len(measured), 2):
        wall_ratio = statistics.median(s[0] for s in samples[i + 1]) / statistics.median(s[0] for s in samples[i])
        lines.append('')
        lines.append('%s: simplified / plain: wall %.2f x, drawing %.3f x' %
                     (measured[i][1], wall_ratio, facts[i + 1][0] / facts[i][0]))
    lines += ['', 'morvane: survey: ' + facts[1][2]]
    text = '\n'.join(lines) + '\n'
    open(os.path.join(args.out, 'simplify.md'), 'w').write(text)
    print(text)


if __name__ == '__main__':
    main()
