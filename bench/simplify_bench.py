#!/usr/bin/python3
"""The measuring part of bench/simplify.sh (see there)."""
import argparse
import os
import re
import statistics
import subprocess
import sys

parser = argparse.ArgumentParser()
for name in ('build', 'out', 'side', 'tolerance'):
    parser.add_argument('--' + name, required=True)
parser.add_argument('--repeats', type=int, default=3)
ARGS = parser.parse_args()
BIN = os.path.join(ARGS.build, 'bin')
SCAN = os.path.join(ARGS.out, 'survey-%sx%s.pix' % (ARGS.side, ARGS.side))
ENV = dict(os.environ, CADHOST_REGISTRY=os.path.join(ARGS.out, 'registry.reg'))


def run_timed(argv):
    """(stdout, stderr, wall s, cpu s, peak MB) of ARGV under /usr/bin/time -v."""
    timefile = os.path.join(ARGS.out, 'time.txt')
    proc = subprocess.run(['/usr/bin/time', '-v', '-o', timefile] + argv, env=ENV, capture_output=True, text=True)
    if proc.returncode != 0:
        sys.exit('failed: %s\n%s' % (' '.join(argv), proc.stderr[-2000:]))
    text = open(timefile).read()

    def field(name):
        return re.search(re.escape(name) + r': (.*)', text).group(1).strip()
    parts = [float(p) for p in field('Elapsed (wall clock) time (h:mm:ss or m:ss)').split(':')]
    wall = sum(p * 60 ** (len(parts) - 1 - i) for i, p in enumerate(parts))
    cpu = float(field('User time (seconds)')) + float(field('System time (seconds)'))
    return proc.stdout, proc.stderr, wall, cpu, int(field('Maximum resident set size (kbytes)')) / 1024


subprocess.run([os.path.join(BIN, 'pixgen'), 'relief', '--rows', ARGS.side, '--columns', ARGS.side,
                '--encoding', 'binary', '--scalar', 'float64', '--noise', '0.001',
                '--origin', '512345.678', '5401234.567', '312.5', SCAN], check=True, stdout=subprocess.DEVNULL)

RUNS = [('plain', '3D Faces', ['--surface', '3D Faces']),
        ('--simplify ' + ARGS.tolerance, '3D Faces', ['--simplify', ARGS.tolerance, '--mesh', '3D Faces']),
        ('plain', 'Mesh', ['--surface', 'Mesh']),
        ('--simplify ' + ARGS.tolerance, 'Mesh', ['--simplify', ARGS.tolerance, '--mesh', 'Mesh'])]
samples = {i: [] for i in range(len(RUNS))}
facts = {}
for _ in range(ARGS.repeats):
    for i, (how, rep, options) in enumerate(RUNS):
        dxf = os.path.join(ARGS.out, 'run%d.dxf' % i)
        out, err, wall, cpu, peak = run_timed([os.path.join(BIN, 'morvane')] + options + ['-o', dxf, SCAN])
        samples[i].append((wall, cpu, peak))
        faces = re.findall(r'Created (\d+) 3d faces|consisting of \d+ vertices and (\d+) faces', out)
        line = re.search(r'simplified within .*', err)
        facts[i] = (os.path.getsize(dxf) / 1e6, sum(int(a or b) for a, b in faces), line.group(0) if line else '')

lines = ['%s x %s height-grid at survey coordinates, %d runs each, medians' % (ARGS.side, ARGS.side, ARGS.repeats),
         '', '| import | as | wall s | CPU s | peak MB | DXF MB | faces |', '|---|---|---|---|---|---|---|']
for i, (how, rep, _) in enumerate(RUNS):
    wall, cpu, peak = (statistics.median(s[k] for s in samples[i]) for k in range(3))
    size, faces, _ = facts[i]
    lines.append('| %s | %s | %.2f | %.2f | %.0f | %.1f | %d |' % (how, rep, wall, cpu, peak, size, faces))
for i in range(0, len(RUNS), 2):
    wall_ratio = statistics.median(s[0] for s in samples[i + 1]) / statistics.median(s[0] for s in samples[i])
    lines.append('')
    lines.append('%s: simplified / plain: wall %.2f x, drawing %.3f x' %
                 (RUNS[i][1], wall_ratio, facts[i + 1][0] / facts[i][0]))
lines += ['', 'morvane: survey: ' + facts[1][2]]
text = '\n'.join(lines) + '\n'
open(os.path.join(ARGS.out, 'simplify.md'), 'w').write(text)
print(text)
