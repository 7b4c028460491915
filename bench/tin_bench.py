#!/usr/bin/python3
"""The measuring part of bench/tin.sh (see there)."""
import argparse
import os
import re
import statistics
import sys

from timed_run import timed_run

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tin_cloud  # noqa: E402

parser = argparse.ArgumentParser()
for name in ('build', 'out', 'points', 'tolerance'):
    parser.add_argument('--' + name, required=True)
parser.add_argument('--max-edge')
parser.add_argument('--repeats', type=int, default=3)
ARGS = parser.parse_args()
BIN = os.path.join(ARGS.build, 'bin')
CLOUD = os.path.join(ARGS.out, 'ground-%s.%s' % (ARGS.points, tin_cloud.FORMAT))
ENV = dict(os.environ, CADHOST_REGISTRY=os.path.join(ARGS.out, 'registry.reg'))


def run_timed(argv, env=ENV):
    """(stdout, stderr, wall s, cpu s, peak MB) of ARGV under /usr/bin/time -v;
    a run that fails ends the benchmark."""
    stdout, stderr, wall, cpu, peak, status = timed_run(argv, ARGS.out, env)
    if status != 0:
        sys.exit('failed: %s\n%s' % (' '.join(argv), stderr[-2000:]))
    return stdout, stderr, wall, cpu, peak


if not os.path.exists(CLOUD):
    print('writing %s' % CLOUD, file=sys.stderr)
    tin_cloud.WRITERS[tin_cloud.FORMAT](CLOUD, tin_cloud.points(int(ARGS.points), 2000, 0.005, 7))

RUNS = [('morvane --simplify %s, 3D Faces' % ARGS.tolerance, ['--simplify', ARGS.tolerance, '--mesh', '3D Faces']),
        ('morvane --simplify %s, Mesh' % ARGS.tolerance, ['--simplify', ARGS.tolerance, '--mesh', 'Mesh'])]
if ARGS.max_edge:
    RUNS.append(('morvane --simplify %s --max-edge %s, Mesh' % (ARGS.tolerance, ARGS.max_edge),
                 ['--simplify', ARGS.tolerance, '--max-edge', ARGS.max_edge, '--mesh', 'Mesh']))
NODE = os.path.join(ARGS.out, 'node')
HAVE_NODE = os.path.exists(os.path.join(NODE, 'node_modules', 'delaunator'))
samples = {i: [] for i in range(len(RUNS) + 1)}
facts = {}
for _ in range(ARGS.repeats):
    for i, (_, options) in enumerate(RUNS):
        dxf = os.path.join(ARGS.out, 'run%d.dxf' % i)
        out, err, wall, cpu, peak = run_timed([os.path.join(BIN, 'morvane')] + options + ['-o', dxf, CLOUD])
        samples[i].append((wall, cpu, peak))
        line = re.search(r'simplified within .*', err)
        faces = re.search(r'simplified within \S+: (\d+) triangles to (\d+)', err)
        facts[i] = (os.path.getsize(dxf) / 1e6, faces.group(2) if faces else '?', line.group(0) if line else err)
    if HAVE_NODE:
        env = dict(os.environ, NODE_PATH=os.path.join(NODE, 'node_modules'))
        out, err, wall, cpu, peak = run_timed(['node', '--max-old-space-size=8000',
                                               os.path.join(HERE, 'tin_delaunator.js'), CLOUD], env)
        samples[len(RUNS)].append((wall, cpu, peak))
        found = re.search(r'triangles (\d+) seconds ([0-9.]+)', out)
        facts[len(RUNS)] = ('', found.group(1), 'triangulation alone %s s' % found.group(2))

lines = ['%s points at random over 2 x 2 km (UTM), %d runs each, medians' % (ARGS.points, ARGS.repeats), '',
         '| run | wall s | CPU s | peak MB | DXF MB | faces |', '|---|---|---|---|---|---|']
names = [name for name, _ in RUNS] + (['node delaunator (read the cloud, triangulate)'] if HAVE_NODE else [])
for i, name in enumerate(names):
    wall, cpu, peak = (statistics.median(s[k] for s in samples[i]) for k in range(3))
    size, faces, _ = facts[i]
    lines.append('| %s | %.2f | %.2f | %.0f | %s | %s |' %
                 (name, wall, cpu, peak, '%.1f' % size if size != '' else '', faces))
lines += [''] + ['%s: %s' % (names[i], facts[i][2]) for i in range(len(names))]
text = '\n'.join(lines) + '\n'
open(os.path.join(ARGS.out, 'tin.md'), 'w').write(text)
print(text)
