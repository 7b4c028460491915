#!/usr/bin/python3
"""The measuring part of bench/run.sh (see there for the options): generates
the scans, runs every measurement REPEATS times round-robin (so that a change
in the machine's load touches all of them alike), and writes medians as
markdown tables to OUT/results.md and standard output."""
import argparse
import os
import platform
import re
import resource
import shutil
import statistics
import subprocess
import sys

from timed_run import timed_run
import time

HERE = os.path.dirname(os.path.abspath(__file__))

SURFACE = ['Mesh', '3D Faces', 'Splines', 'Polylines', 'Lines', 'Points']
MESHES = ['Mesh', '3D Faces', 'Lines', 'Points']
# ezdxf_baseline.py's names for the same entities.
EZDXF_REP = {'Mesh': 'mesh', '3D Faces': 'faces', 'Points': 'points', 'Lines': 'lines', 'Polylines': 'polylines'}


HOLES_PREFIX = 'holes10-relief-'


def scans(mode):
    """(name, pixgen arguments, kind) of each scan."""
    grids = [250, 500] if mode == 'quick' else [250, 500, 1000]
    out = [('relief-%dx%d' % (n, n), ['relief', '--rows', str(n), '--columns', str(n)], 'surface') for n in grids]
    # The largest relief again with 10 % of its points missing (a shadow and
    # dropouts), to set beside the complete one.
    n = grids[-1]
    out.append((HOLES_PREFIX + '%dx%d' % (n, n), ['relief', '--rows', str(n), '--columns', str(n), '--holes', '10'],
                'surface'))
    # A turntable of 720 steps: 721 points per row, the last repeating the
    # first (a closed ring), and 1000 heights.
    rows, columns = (250, 181) if mode == 'quick' else (1000, 721)
    out.append(('turntable-%dx%d' % (rows, columns), ['turntable', '--rows', str(rows), '--columns', str(columns)],
                'surface'))
    # pixgen's meshes cycle a tetrahedron, a cube and a sphere: every third
    # mesh is a sphere of about --triangles faces.
    count = 30 if mode == 'quick' else 300
    out.append(('meshes-%d' % count, ['meshes', '--count', str(count), '--triangles', '10000'], 'meshes'))
    # A grid of four times the points of the largest, in the representations
    # whose growth and memory are followed at that size.
    n = LARGE_SIDE[mode]
    out.append(('relief-%dx%d' % (n, n), ['relief', '--rows', str(n), '--columns', str(n)], 'large'))
    return out


LARGE_SIDE = {'quick': 1000, 'full': 2000}
LARGE_REPS = SURFACE


def representations(kind):
    return {'surface': SURFACE, 'meshes': MESHES, 'large': LARGE_REPS}[kind]


def run_timed(argv, env=None, cwd=None):
    """Runs ARGV under /usr/bin/time -v: (stdout, stderr, wall s, cpu s, peak MB, status)."""
    return timed_run(argv, ARGS.out, env, cwd)


def size_mb(path):
    return os.path.getsize(path) / 1e6 if os.path.exists(path) else 0.0


def entity_count(transcript):
    count = 0
    for line in transcript.splitlines():
        if line.startswith('Created polyface mesh'):
            count += 1
        else:
            m = re.match(r'Created (\d+) ', line)
            if m:
                count += int(m.group(1))
    return count


class Results:
    def __init__(self):
        self.samples = {}
        self.notes = []

    def add(self, key, **values):
        for name, value in values.items():
            self.samples.setdefault(key, {}).setdefault(name, []).append(value)

    def median(self, key, name):
        values = self.samples.get(key, {}).get(name)
        return statistics.median(values) if values else None


def morvane_job(scan, kind, rep, results, binary=False):
    bin_dir = os.path.join(ARGS.build, 'bin')
    dxf = os.path.join(ARGS.out, 'drawing.dxf')
    option = '--mesh' if kind == 'meshes' else '--surface'
    env = dict(os.environ, CADHOST_REGISTRY=os.path.join(ARGS.out, 'registry.reg'),
               XDG_CONFIG_HOME=os.path.join(ARGS.out, 'config'))
    out, err, wall, cpu, peak, status = run_timed(
        [os.path.join(bin_dir, 'morvane'), '--timings', option, rep] + (['--binary'] if binary else []) +
        ['-o', dxf, scan_path(scan)], env=env)
    if status != 0:
        sys.exit('morvane failed on %s as %s: %s' % (scan, rep, err))
    stages = dict((name, float(seconds)) for name, seconds in
                  re.findall(r'(?:timings: |, )([A-Za-z ]+?) ([0-9.]+) s', err))
    key = ('morvane-binary' if binary else 'morvane', scan, rep)
    results.add(key, wall=wall, cpu=cpu, peak=peak, dxf=size_mb(dxf), entities=entity_count(out),
                read=stages.get('Reading scan', 0.0), convert=stages.get('Converting grid', 0.0),
                create=stages.get('Creating entities', 0.0), save=stages.get('Saving drawing', 0.0),
                sync=stages.get('Syncing drawing', 0.0),
                other=stages.get('other', 0.0), total=stages.get('total', 0.0))
    if not binary:
        floor = subprocess.run([os.path.join(bin_dir, 'bench_floor'), dxf, os.path.join(ARGS.out, 'floor.out'), '1'],
                               stdout=subprocess.PIPE, text=True, check=True).stdout
        results.add(key, floor=float(floor.split()[1]))
        os.remove(os.path.join(ARGS.out, 'floor.out'))
    os.remove(dxf)


# The representations whose picture is measured against their save, and the
# picture's size: its colour and depth buffers take 8 bytes a pixel.
PICTURED = ['Mesh', 'Splines', 'Points']
PICTURE_SIZE = (1280, 960)
PICTURE_MB = PICTURE_SIZE[0] * PICTURE_SIZE[1] * 8 / 2 ** 20


def picture_job(scan, rep, results):
    """morvane --png on SCAN as REP: the picture's stage against the save of
    the same run, and the peak memory against the run without a picture."""
    bin_dir = os.path.join(ARGS.build, 'bin')
    dxf = os.path.join(ARGS.out, 'drawing.dxf')
    png = os.path.join(ARGS.out, 'picture.png')
    env = dict(os.environ, CADHOST_REGISTRY=os.path.join(ARGS.out, 'registry.reg'),
               XDG_CONFIG_HOME=os.path.join(ARGS.out, 'config'))
    out, err, wall, cpu, peak, status = run_timed(
        [os.path.join(bin_dir, 'morvane'), '--timings', '--surface', rep, '-o', dxf, '--png', png,
         '--png-size', '%dx%d' % PICTURE_SIZE, scan_path(scan)], env=env)
    if status != 0:
        sys.exit('morvane --png failed on %s as %s: %s' % (scan, rep, err))
    stages = dict((name, float(seconds)) for name, seconds in
                  re.findall(r'(?:timings: |, )([A-Za-z ]+?) ([0-9.]+) s', err))
    results.add(('picture', scan, rep), wall=wall, cpu=cpu, peak=peak, png=size_mb(png),
                picture=stages.get('Saving picture', 0.0),
                save=stages.get('Saving drawing', 0.0) + stages.get('Syncing drawing', 0.0))
    os.remove(dxf)
    os.remove(png)


BATCH_SCANS = 16
BATCH_JOBS = 2


def batch_scans(scan):
    """BATCH_SCANS copies of SCAN, each in a folder of its own under one name."""
    paths = []
    for i in range(BATCH_SCANS):
        folder = os.path.join(ARGS.out, 'batch', 'scan-%02d' % (i + 1))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, scan + '.pix')
        if not os.path.exists(path):
            shutil.copyfile(scan_path(scan), path)
        paths.append(path)
    return paths


def batch_job(scan, rep, results):
    """BATCH_SCANS scans imported by one morvane with -j BATCH_JOBS, against as
    many morvane runs one after the other."""
    morvane = os.path.join(ARGS.build, 'bin', 'morvane')
    env = dict(os.environ, CADHOST_REGISTRY=os.path.join(ARGS.out, 'registry.reg'),
               XDG_CONFIG_HOME=os.path.join(ARGS.out, 'config'))
    paths = batch_scans(scan)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    for path in paths:
        proc = subprocess.run([morvane, '--surface', rep, path], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        if proc.returncode != 0:
            sys.exit('morvane failed on %s as %s: %s' % (path, rep, proc.stderr))
    separate = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    separate_cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    out, err, wall, cpu, peak, status = run_timed(
        [morvane, '--surface', rep, '-j', str(BATCH_JOBS)] + paths, env=env)
    if status != 0:
        sys.exit('morvane -j %d failed on %s as %s: %s%s' % (BATCH_JOBS, scan, rep, out[-2000:], err))
    results.add(('batch', scan, rep), separate=separate, separate_cpu=separate_cpu, wall=wall, cpu=cpu, peak=peak)
    for path in paths:
        os.remove(path[:-4] + '.dxf')


# A whole station: a structured E57 written by e57gen --station, imported
# with --simplify (bench/station.py), in both of its representations.
STATION_SIDE = {'quick': 1000, 'full': 6000}


def station_job(results):
    sys.path.insert(0, HERE)
    import station
    side = STATION_SIDE[ARGS.mode]
    for row in station.station_rows(ARGS.build, os.path.join(ARGS.out, 'station'), side=side, repeats=1):
        results.add(('station', '%dx%d' % (side, side), row['representation']), wall=row['wall_s'], cpu=row['cpu_s'],
                    peak=row['peak_mb'], faces=row['faces'] or 0, tolerance=float(station.TOLERANCE))


# The simplified import against the plain one: bench/simplify.sh's
# height-grid at survey coordinates, "3D Faces".
SIMPLIFY_SIDE = {'quick': 500, 'full': 1000}
SIMPLIFY_TOLERANCE = '0.01'


def simplify_job(results):
    sys.path.insert(0, HERE)
    import simplify_bench
    side = SIMPLIFY_SIDE[ARGS.mode]
    folder = os.path.join(ARGS.out, 'simplify')
    os.makedirs(folder, exist_ok=True)
    scan = os.path.join(folder, 'survey-%dx%d.pix' % (side, side))
    if not os.path.exists(scan):
        simplify_bench.make_scan(os.path.join(ARGS.build, 'bin'), folder, side)
    env = dict(os.environ, CADHOST_REGISTRY=os.path.join(ARGS.out, 'registry.reg'),
               XDG_CONFIG_HOME=os.path.join(ARGS.out, 'config'))
    dxf = os.path.join(folder, 'drawing.dxf')
    for how, rep, options in simplify_bench.runs(SIMPLIFY_TOLERANCE):
        if rep != '3D Faces':
            continue
        out, err, wall, cpu, peak, status = run_timed(
            [os.path.join(ARGS.build, 'bin', 'morvane')] + options + ['-o', dxf, scan], env=env)
        if status != 0:
            sys.exit('morvane %s failed on %s: %s' % (how, scan, err))
        results.add(('simplify', '%dx%d' % (side, side), how.split()[0]), wall=wall, cpu=cpu, peak=peak)
        os.remove(dxf)


# The TIN of a ground cloud against npm's delaunator triangulating the same
# points: bench/tin.sh measures both. Until it is there the row says so.
TIN_POINTS = {'quick': 250000, 'full': 4000000}


def tin_job(results):
    script = os.path.join(HERE, 'tin.sh')
    if not os.path.exists(script):
        return
    folder = os.path.join(ARGS.out, 'tin')
    env = dict(os.environ, BUILD_DIR=ARGS.build)
    proc = subprocess.run(['bash', script, '--points', str(TIN_POINTS[ARGS.mode]), '--repeats', '1', '--out', folder],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        results.notes.append('bench/tin.sh failed: %s' % proc.stderr.strip().splitlines()[-1:])
        return
    # Its table's rows: | run | wall s | CPU s | peak MB | DXF MB | faces |
    for line in proc.stdout.splitlines():
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 4 or not re.match(r'^[0-9.]+$', cells[1]):
            continue
        who = 'delaunator' if 'delaunator' in cells[0] else cells[0]
        results.add(('tin', who), wall=float(cells[1]), cpu=float(cells[2]), peak=float(cells[3]))
    # The line after the table: delaunator's triangulation alone, timed inside node.
    alone = re.search(r'triangulation alone ([0-9.]+) s', proc.stdout)
    if alone:
        results.add(('tin', 'delaunator alone'), wall=float(alone.group(1)))


def batch_table(results, scan):
    lines = ['| representation | %d runs one after the other s | their CPU s | one run, -j %d s | its CPU s | peak MB '
             '| ratio |' % (BATCH_SCANS, BATCH_JOBS), '|---|---:|---:|---:|---:|---:|---:|']
    for rep in BATCH_REPS:
        k = ('batch', scan, rep)
        if k not in results.samples:
            continue
        m = lambda name: results.median(k, name)  # noqa: E731
        lines.append('| %s | %s | %s | %s | %s | %.0f | %s |' % (
            rep, fmt(m('separate')), fmt(m('separate_cpu')), fmt(m('wall')), fmt(m('cpu')), m('peak') or 0,
            fmt(ratio(m('wall'), m('separate')))))
    return lines


BATCH_REPS = ['Mesh', 'Splines']


def ezdxf_job(scan, rep, results):
    dxf = os.path.join(ARGS.out, 'ezdxf.dxf')
    out, err, wall, cpu, peak, status = run_timed(
        ['/usr/bin/python3', os.path.join(HERE, 'ezdxf_baseline.py'), scan_path(scan), EZDXF_REP[rep], dxf])
    if status != 0:
        results.notes.append('ezdxf failed on %s as %s: %s' % (scan, rep, err.strip().splitlines()[-1:]))
        return
    results.add(('ezdxf', scan, rep), wall=wall, cpu=cpu, peak=peak, dxf=size_mb(dxf))
    os.remove(dxf)


def cloudcompare_job(scan, results):
    ply = os.path.join(ARGS.out, scan + '-points.ply')
    dxf = os.path.join(ARGS.out, 'cloudcompare.dxf')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    out, err, wall, cpu, peak, status = run_timed(
        ['CloudCompare', '-SILENT', '-AUTO_SAVE', 'OFF', '-O', ply, '-C_EXPORT_FMT', 'DXF', '-SAVE_CLOUDS', 'FILE', dxf],
        env=env)
    if status != 0 or not os.path.exists(dxf):
        results.notes.append('CloudCompare did not write the DXF of %s (status %d)' % (scan, status))
        return
    results.add(('CloudCompare', scan, 'Points'), wall=wall, cpu=cpu, peak=peak, dxf=size_mb(dxf))
    os.remove(dxf)


def meshlab_job(scan, results, display):
    ply = os.path.join(ARGS.out, scan + '-triangles.ply')
    dxf = os.path.join(ARGS.out, 'meshlab.dxf')
    env = dict(os.environ, DISPLAY=display)
    out, err, wall, cpu, peak, status = run_timed(['meshlabserver', '-i', ply, '-o', dxf], env=env)
    if status != 0 or not os.path.exists(dxf):
        results.notes.append('meshlabserver did not write the DXF of %s (status %d): %s'
                             % (scan, status, (err or out).strip().splitlines()[-1:]))
        return
    results.add(('MeshLab', scan, '3D Faces'), wall=wall, cpu=cpu, peak=peak, dxf=size_mb(dxf))
    os.remove(dxf)


def scan_path(scan):
    return os.path.join(ARGS.out, scan + '.pix')


def start_xvfb():
    """A virtual display for meshlabserver, started once so that its start-up
    is not part of MeshLab's time."""
    if not shutil.which('Xvfb'):
        return None, None
    display = ':%d' % (90 + os.getpid() % 9)
    server = subprocess.Popen(['Xvfb', display, '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    if server.poll() is not None:
        return None, None
    return server, display


def fmt(value, digits=2):
    return '—' if value is None else ('%.*f' % (digits, value))


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def machine():
    model = 'unknown CPU'
    with open('/proc/cpuinfo') as f:
        for line in f:
            if line.startswith('model name'):
                model = line.split(':', 1)[1].strip()
                break
    load = open('/proc/loadavg').read().split()[:3]
    return '%s, %d cores (nproc), %s, load average %s' % (model, os.cpu_count() or 0, platform.platform(),
                                                           ' '.join(load))


def morvane_table(results, scan_list):
    lines = ['| scan | representation | entities | wall s | CPU s | peak MB | DXF MB | read | convert | entities s '
             '| save | sync | other | floor s | wall / floor |',
             '|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|']
    for scan, _, kind in scan_list:
        for rep in representations(kind):
            k = ('morvane', scan, rep)
            m = lambda name: results.median(k, name)  # noqa: E731
            lines.append('| %s | %s | %d | %s | %s | %.0f | %.1f | %s | %s | %s | %s | %s | %s | %s | %s |' % (
                scan, rep, m('entities') or 0, fmt(m('wall')), fmt(m('cpu')), m('peak') or 0, m('dxf') or 0,
                fmt(m('read'), 3), fmt(m('convert'), 3), fmt(m('create'), 3), fmt(m('save'), 3), fmt(m('sync'), 3),
                fmt(m('other'), 3), fmt(m('floor'), 3), fmt(ratio(m('wall'), m('floor')), 1)))
    return lines


def binary_table(results, grid):
    """ASCII and binary saves of the same drawings in the same run: the file
    and the save (formatting and writing, and the wait for the disk)."""
    lines = ['| representation | ASCII DXF MB | binary DXF MB | binary / ASCII size | ASCII save s | binary save s '
             '| ASCII / binary save | ASCII wall s | binary wall s |',
             '|---|---:|---:|---:|---:|---:|---:|---:|---:|']
    for rep in SURFACE:
        a = lambda name: results.median(('morvane', grid, rep), name)  # noqa: E731
        b = lambda name: results.median(('morvane-binary', grid, rep), name)  # noqa: E731
        if b('wall') is None:
            continue
        save_a = a('save') + (a('sync') or 0)
        save_b = b('save') + (b('sync') or 0)
        lines.append('| %s | %.1f | %.1f | %s | %s | %s | %s | %s | %s |' % (
            rep, a('dxf'), b('dxf'), fmt(ratio(b('dxf'), a('dxf'))), fmt(save_a, 3), fmt(save_b, 3),
            fmt(ratio(save_a, save_b), 1), fmt(a('wall')), fmt(b('wall'))))
    return lines


def baseline_table(results, grid):
    lines = ['| tool | writes | wall s | CPU s | peak MB | DXF MB | morvane wall s | tool / morvane |',
             '|---|---|---:|---:|---:|---:|---:|---:|']
    rows = [('ezdxf', rep, '%s' % rep) for rep in ('Mesh', 'Points', '3D Faces')] + \
        [('CloudCompare', 'Points', 'Points (cloud)'), ('MeshLab', '3D Faces', '3D Faces (triangles)')]
    for tool, rep, label in rows:
        k = (tool, grid, rep)
        if k not in results.samples:
            lines.append('| %s | %s | not measured | | | | | |' % (tool, label))
            continue
        mw = results.median(('morvane', grid, rep), 'wall')
        w = results.median(k, 'wall')
        lines.append('| %s | %s | %s | %s | %.0f | %.1f | %s | %s |' % (
            tool, label, fmt(w), fmt(results.median(k, 'cpu')), results.median(k, 'peak'), results.median(k, 'dxf'),
            fmt(mw), fmt(ratio(w, mw), 1)))
    return lines


def marginal_growth(results, grids, rep):
    """The time each further point costs from the largest grid but one to the
    largest, over what it costs from the smallest to the next: 1.0 when time
    grows linearly with the points past a fixed start-up cost."""
    if len(grids) < 3:
        return None
    points = [int(g.split('x')[1]) ** 2 for g in grids]
    walls = [results.median(('morvane', g, rep), 'wall') for g in grids]
    if None in walls:
        return None
    return ratio(ratio(walls[-1] - walls[-2], points[-1] - points[-2]), ratio(walls[1] - walls[0], points[1] - points[0]))


def picture_table(results, grid):
    lines = ['| representation | picture s | save + sync s | picture / save | peak MB with picture | '
             'peak MB without | picture buffers MB | PNG MB |',
             '|---|---:|---:|---:|---:|---:|---:|---:|']
    for rep in PICTURED:
        k = ('picture', grid, rep)
        m = lambda name: results.median(k, name)  # noqa: E731
        lines.append('| %s | %s | %s | %s | %.0f | %.0f | %.1f | %.2f |' % (
            rep, fmt(m('picture'), 3), fmt(m('save'), 3), fmt(ratio(m('picture'), m('save'))), m('peak') or 0,
            results.median(('morvane', grid, rep), 'peak') or 0, PICTURE_MB, m('png') or 0))
    return lines


def targets_table(results, grid, smallest, grids=()):
    m = lambda rep, name: results.median(('morvane', grid, rep), name)  # noqa: E731
    rows = []

    def target(what, measured, met):
        rows.append('| %s | %s | %s |' % (what, measured, '—' if met is None else ('met' if met else '**missed**')))

    r = ratio(m('Mesh', 'wall'), m('Mesh', 'floor'))
    target('Mesh within 1.5 × the floor', 'wall %s s, floor %s s: %s ×' % (fmt(m('Mesh', 'wall')),
           fmt(m('Mesh', 'floor'), 3), fmt(r)), None if r is None else r <= 1.5)
    unsynced = None if m('Mesh', 'wall') is None else m('Mesh', 'wall') - (m('Mesh', 'sync') or 0)
    r = ratio(unsynced, m('Mesh', 'floor'))
    target('(the same without the wait for the disk, which the floor does not make)',
           'wall − sync %s s: %s ×' % (fmt(unsynced), fmt(r)), None if r is None else r <= 1.5)
    r = ratio(m('Mesh', 'cpu'), m('Mesh', 'floor'))
    target('(the same in CPU time, which the load of the machine touches less)',
           'CPU %s s: %s ×' % (fmt(m('Mesh', 'cpu')), fmt(r)), None if r is None else r <= 1.5)
    target('Mesh peak memory under 300 MB', '%.0f MB' % (m('Mesh', 'peak') or 0), (m('Mesh', 'peak') or 0) < 300)
    for rep, tool, goal in (('Mesh', 'ezdxf', 5), ('Points', 'ezdxf', 30), ('Points', 'CloudCompare', 5),
                            ('3D Faces', 'ezdxf', 30), ('3D Faces', 'MeshLab', 1)):
        r = ratio(results.median((tool, grid, rep), 'wall'), m(rep, 'wall'))
        what = ('%s at least %g × faster than %s' % (rep, goal, tool)) if goal > 1 else \
            ('%s faster than %s' % (rep, tool))
        target(what, '%s ×' % fmt(r, 1), None if r is None else (r >= goal if goal > 1 else r > 1))
    target('Points peak memory under 400 MB', '%.0f MB' % (m('Points', 'peak') or 0),
           (m('Points', 'peak') or 0) < 400)
    for rep in ('Mesh', '3D Faces'):
        b = lambda name: results.median(('morvane-binary', grid, rep), name)  # noqa: E731
        r = ratio(b('dxf'), m(rep, 'dxf'))
        target('%s: binary DXF at most 60 %% of ASCII' % rep, '%s' % fmt(r), None if r is None else r <= 0.6)
        save_a = None if m(rep, 'save') is None else m(rep, 'save') + (m(rep, 'sync') or 0)
        save_b = None if b('save') is None else b('save') + (b('sync') or 0)
        r = ratio(save_a, save_b)
        target('%s: binary save at least 3 × faster than ASCII' % rep,
               'ASCII %s s, binary %s s: %s ×' % (fmt(save_a, 3), fmt(save_b, 3), fmt(r, 1)),
               None if r is None else r >= 3)
    holes = HOLES_PREFIX + grid.split('-', 1)[1]
    for rep in SURFACE:
        r = ratio(results.median(('morvane', holes, rep), 'wall'), m(rep, 'wall'))
        target('%s with 10 %% of the points missing no slower than complete' % rep,
               'wall %s s against %s s: %s ×' % (fmt(results.median(('morvane', holes, rep), 'wall')),
                                                  fmt(m(rep, 'wall')), fmt(r)), None if r is None else r <= 1.0)
    r = ratio(m('Splines', 'wall'), m('Polylines', 'wall'))
    target('Splines under 3 × Polylines', '%s ×' % fmt(r), None if r is None else r < 3)
    for rep in PICTURED:
        p = lambda name: results.median(('picture', grid, rep), name)  # noqa: E731
        r = ratio(p('picture'), p('save'))
        target('%s: the picture in under half the time of the save' % rep,
               'picture %s s, save %s s: %s' % (fmt(p('picture'), 3), fmt(p('save'), 3), fmt(r)),
               None if r is None else r < 0.5)
        extra = None if p('peak') is None or m(rep, 'peak') is None else p('peak') - m(rep, 'peak')
        target('%s: no more memory than the picture plus the drawing' % rep,
               '%s MB more than without the picture (its buffers: %.1f MB)' % (fmt(extra, 1), PICTURE_MB),
               None if extra is None else extra <= PICTURE_MB)
    for rep in SURFACE:
        # The DXF save: writing the file and waiting for the disk to hold it.
        save = None if m(rep, 'save') is None else m(rep, 'save') + (m(rep, 'sync') or 0)
        rest = None if save is None else m(rep, 'wall') - save
        r = ratio(rest, save)
        target('%s: all but the save under half of the save' % rep,
               'save %s s, the rest %s s: %s' % (fmt(save), fmt(rest), fmt(r)), None if r is None else r < 0.5)
    if smallest:
        points = (int(grid.split('x')[1]) ** 2) / (int(smallest.split('x')[1]) ** 2)
        for rep in SURFACE:
            small = results.median(('morvane', smallest, rep), 'total')
            big = m(rep, 'total')
            work_small = None if small is None else small - results.median(('morvane', smallest, rep), 'other')
            work_big = None if big is None else big - m(rep, 'other')
            g = ratio(ratio(work_big, work_small), points)
            gw = ratio(ratio(m(rep, 'wall'), results.median(('morvane', smallest, rep), 'wall')), points)
            target('%s grows linearly %s → %s (within 25 %%)' % (rep, smallest, grid),
                   'work %s × linear (wall %s ×)' % (fmt(g), fmt(gw)), None if g is None else abs(g - 1) <= 0.25)
        for rep in SURFACE:
            g = marginal_growth(results, grids, rep)
            if g is not None:
                target('%s: wall time per further point, %s → %s over %s → %s (within 25 %%)'
                       % (rep, grids[-2], grids[-1], grids[0], grids[1]), '%s ×' % fmt(g), abs(g - 1) <= 0.25)
    return ['| target | measured | |', '|---|---|---|'] + rows


def goals_table(results, grid, large, batch_grid):
    """Every figure that has a goal of its own, against it: wall time and CPU
    time side by side (the CPU time is the steadier on a loaded machine)."""
    rows = ['| what | measured | wall s | CPU s | peak MB | goal | |', '|---|---|---:|---:|---:|---|---|']

    def row(what, measured, wall, cpu, peak, goal, met):
        rows.append('| %s | %s | %s | %s | %s | %s | %s |' % (
            what, measured, wall, cpu, '—' if peak is None else '%.0f' % peak, goal,
            '—' if met is None else ('met' if met else '**missed**')))

    def pair(a, b, digits=2):
        return '%s / %s' % (fmt(a, digits), fmt(b, digits))

    m = lambda scan, rep, name: results.median(('morvane', scan, rep), name)  # noqa: E731
    # A whole station, simplified, into a drawing.
    for key in sorted(k for k in results.samples if k[0] == 'station'):
        st = lambda name: results.median(key, name)  # noqa: E731
        full = key[1] == '%dx%d' % (STATION_SIDE['full'], STATION_SIDE['full'])
        row('a whole station: %s structured E57 → `morvane --simplify %s --mesh "%s"`' % (
            key[1], st('tolerance'), key[2]), '%d faces' % (st('faces') or 0), fmt(st('wall'), 1), fmt(st('cpu'), 1),
            st('peak'), 'under 15 s and 2 GB' + ('' if full else ' (at 6000x6000)'),
            (st('wall') < 15 and st('peak') * 2 ** 20 < 2e9) if full else None)
    # The simplified import against the plain one.
    for key in sorted(k for k in results.samples if k[0] == 'simplify' and k[2] == '--simplify'):
        plain = ('simplify', key[1], 'plain')
        s_ = lambda name: results.median(key, name)  # noqa: E731
        p_ = lambda name: results.median(plain, name)  # noqa: E731
        r = ratio(s_('wall'), p_('wall'))
        row('`--simplify %s` against the plain import, "3D Faces", %s height-grid' % (SIMPLIFY_TOLERANCE, key[1]),
            '%s × the time (CPU %s ×)' % (fmt(r), fmt(ratio(s_('cpu'), p_('cpu')))), pair(s_('wall'), p_('wall')),
            pair(s_('cpu'), p_('cpu')), s_('peak'), 'at most 1.3 ×', None if r is None else r <= 1.3)
    # Growth with the points, every representation.
    if grid and large:
        points = (int(large.split('x')[1]) / int(grid.split('x')[1])) ** 2
        for rep in SURFACE:
            r = ratio(m(large, rep, 'wall'), m(grid, rep, 'wall'))
            row('"%s", %s → %s (%g × the points)' % (rep, grid.split('-')[1], large.split('-')[1], points),
                '%s × the time (CPU %s ×)' % (fmt(r), fmt(ratio(m(large, rep, 'cpu'), m(grid, rep, 'cpu')))),
                pair(m(grid, rep, 'wall'), m(large, rep, 'wall')), pair(m(grid, rep, 'cpu'), m(large, rep, 'cpu')),
                m(large, rep, 'peak'), 'at most %g ×' % (1.1 * points), None if r is None else r <= 1.1 * points)
    # Many small scans in one run.
    for rep in BATCH_REPS:
        k = ('batch', batch_grid, rep)
        if k in results.samples:
            b_ = lambda name: results.median(k, name)  # noqa: E731
            r = ratio(b_('wall'), b_('separate'))
            row('%d scans of %s, one run with `-j %d` against %d runs one after the other, "%s"' % (
                BATCH_SCANS, batch_grid.split('-')[1], BATCH_JOBS, BATCH_SCANS, rep),
                '%s × the time (CPU %s ×)' % (fmt(r), fmt(ratio(b_('cpu'), b_('separate_cpu')))),
                pair(b_('wall'), b_('separate')), pair(b_('cpu'), b_('separate_cpu')), b_('peak'), 'at most 0.6 ×',
                None if r is None else r <= 0.6)
    # The picture against the save.
    if grid:
        for rep in PICTURED:
            p = lambda name: results.median(('picture', grid, rep), name)  # noqa: E731
            r = ratio(p('picture'), p('save'))
            row('`--png` picture against the DXF save, "%s", %s' % (rep, grid.split('-')[1]),
                'picture %s s, save %s s: %s' % (fmt(p('picture'), 3), fmt(p('save'), 3), fmt(r)), fmt(p('wall')),
                fmt(p('cpu')), p('peak'), 'at most 0.5 ×', None if r is None else r <= 0.5)
    # A TIN of a ground cloud against delaunator (bench/tin.sh).
    # Goal: the whole run (LAS read, TIN, DXF written) no slower than
    # delaunator's bare triangulation of the same points, and under 2 GB.
    tin = sorted(k for k in results.samples if k[0] == 'tin' and not k[1].startswith('delaunator'))
    if not tin:
        row('TIN: %d ground points → TIN within 0.05 → DXF, against npm delaunator\'s triangulation'
            % TIN_POINTS[ARGS.mode], 'not measured (bench/tin.sh is missing or failed)', '—', '—', None,
            'at most delaunator\'s triangulation, under 2 GB', None)
    for key in tin:
        t = lambda name: results.median(key, name)  # noqa: E731
        d = lambda name: results.median(('tin', 'delaunator'), name)  # noqa: E731
        alone = results.median(('tin', 'delaunator alone'), 'wall')
        r = ratio(t('wall'), alone)
        row('TIN: %d ground points, %s' % (TIN_POINTS[ARGS.mode], key[1]),
            'whole run against delaunator\'s triangulation alone (%s s): %s ×' % (fmt(alone), fmt(r)),
            pair(t('wall'), d('wall')), pair(t('cpu'), d('cpu')), t('peak'),
            'at most 1 ×, under 2 GB', None if r is None or t('peak') is None else r <= 1 and t('peak') < 2048)
    # Memory per point and the binary save.
    if grid and large:
        side = int(large.split('x')[1])
        for rep in ('Mesh', 'Points'):
            peak = m(large, rep, 'peak')
            per_point = None if peak is None else peak * 2 ** 20 / side ** 2
            row('peak memory per point at %s, "%s"' % (large.split('-')[1], rep), '%s bytes' % fmt(per_point, 0),
                fmt(m(large, rep, 'wall')), fmt(m(large, rep, 'cpu')), peak, 'at most 80 bytes',
                None if per_point is None else per_point <= 80)
    if grid:
        b = lambda name: results.median(('morvane-binary', grid, '3D Faces'), name)  # noqa: E731
        save_a = None if m(grid, '3D Faces', 'save') is None else m(grid, '3D Faces', 'save') + m(grid, '3D Faces', 'sync')
        save_b = None if b('save') is None else b('save') + b('sync')
        r = ratio(save_a, save_b)
        row('binary DXF save against the ASCII save, "3D Faces", %s' % grid.split('-')[1],
            'ASCII %s s, binary %s s: %s × faster' % (fmt(save_a, 3), fmt(save_b, 3), fmt(r, 1)),
            pair(m(grid, '3D Faces', 'wall'), b('wall')), pair(m(grid, '3D Faces', 'cpu'), b('cpu')), b('peak'),
            'at least 3 ×', None if r is None else r >= 3)
    return rows


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--mode', choices=['quick', 'full'], default='full')
    parser.add_argument('--repeats', type=int, default=3)
    parser.add_argument('--baseline', action='store_true')
    parser.add_argument('--batch-only', action='store_true')
    parser.add_argument('--only', action='append', default=[],
                        help='measure only this scan (relief-1000x1000, turntable-1000x721, ...); repeatable')
    ARGS = parser.parse_args()
    os.makedirs(ARGS.out, exist_ok=True)
    started = machine()
    scan_list = [scan for scan in scans(ARGS.mode) if not ARGS.only or scan[0] in ARGS.only]
    if ARGS.batch_only:
        scan_list = scans(ARGS.mode)[:1]
    pixgen = os.path.join(ARGS.build, 'bin', 'pixgen')
    for name, args, _ in scan_list:
        subprocess.run([pixgen] + args + ['--encoding', 'binary', scan_path(name)], check=True)
    grids = [name for name, _, kind in scan_list if name.startswith('relief') and kind == 'surface']
    large = next((name for name, _, kind in scan_list if kind == 'large'), None)
    # The largest height-grid is pictured (and is the baselines' scan); none
    # when only other scans are measured.
    grid = grids[-1] if grids else None

    jobs = []
    if not ARGS.batch_only:
        for name, _, kind in scan_list:
            for rep in representations(kind):
                jobs.append(lambda results, n=name, k=kind, r=rep: morvane_job(n, k, r, results))
        # Binary DXF of the largest grid in every representation, beside its ASCII save.
        for rep in SURFACE if grid else []:
            jobs.append(lambda results, r=rep: morvane_job(grid, 'surface', r, results, binary=True))
        for rep in PICTURED if grid else []:
            jobs.append(lambda results, r=rep: picture_job(grid, r, results))
        if not ARGS.only or 'station' in ARGS.only:
            jobs.append(station_job)
        if not ARGS.only or 'simplify' in ARGS.only:
            jobs.append(simplify_job)
        if not ARGS.only or 'tin' in ARGS.only:
            jobs.append(tin_job)
    # Many small scans at once: the smallest grid, unless only some scans are measured.
    batch = ARGS.batch_only or not ARGS.only
    if batch:
        for rep in BATCH_REPS:
            jobs.append(lambda results, r=rep: batch_job(grids[0], r, results))
    server = display = None
    results = Results()
    if ARGS.baseline:
        for rep in ('Mesh', 'Points', '3D Faces'):
            jobs.append(lambda results, r=rep: ezdxf_job(grid, r, results))
        if shutil.which('CloudCompare'):
            subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'pix_to_ply.py'), scan_path(grid), 'points',
                            os.path.join(ARGS.out, grid + '-points.ply')], check=True)
            jobs.append(lambda results: cloudcompare_job(grid, results))
        else:
            results.notes.append('CloudCompare is not installed: its baseline is left out')
        server, display = start_xvfb()
        if shutil.which('meshlabserver') and display:
            subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'pix_to_ply.py'), scan_path(grid), 'triangles',
                            os.path.join(ARGS.out, grid + '-triangles.ply')], check=True)
            jobs.append(lambda results: meshlab_job(grid, results, display))
        else:
            results.notes.append('meshlabserver or Xvfb is not installed: the MeshLab baseline is left out')
    try:
        for repeat in range(ARGS.repeats):
            for i, job in enumerate(jobs):
                print('round %d/%d, job %d/%d' % (repeat + 1, ARGS.repeats, i + 1, len(jobs)), file=sys.stderr)
                job(results)
    finally:
        if server:
            server.terminate()
    finished = machine()

    text = ['# Morvane benchmark (%s mode, medians of %d runs)' % (ARGS.mode, ARGS.repeats), '',
            'Machine at the start: %s  ' % started, 'at the end: %s  ' % finished,
            'Date: %s' % time.strftime('%Y-%m-%d %H:%M %Z'), '',
            '## morvane', '',
            'read, convert, entities s, save, sync and other are morvane --timings stages (Reading scan, Converting '
            'grid, Creating entities, Saving drawing, Syncing drawing, other); floor s is bench_floor on the same DXF.',
            '']
    if not ARGS.batch_only:
        text += morvane_table(results, scan_list)
    if not ARGS.batch_only and grid:
        text += ['', '## Binary DXF on %s' % grid, '',
                 'save is the Saving drawing and Syncing drawing stages together (morvane --binary against the ASCII '
                 'save of the same drawing).', ''] + binary_table(results, grid)
        text += ['', '## Pictures of %s (%dx%d)' % ((grid,) + PICTURE_SIZE), '',
                 'picture s is the Saving picture stage of morvane --png (drawing, encoding, writing and syncing the '
                 'PNG); save + sync is the DXF save of the same run; peak without is the run without --png.', '']
        text += picture_table(results, grid)
    if batch:
        text += ['', '## %d scans of %s at once' % (BATCH_SCANS, grids[0]), '',
                 'morvane SCAN, once per scan, one after the other, against one morvane -j %d over all of them '
                 '(ratio: the second time over the first).' % BATCH_JOBS, ''] + batch_table(results, grids[0])
    if ARGS.baseline:
        text += ['', '## Baselines on %s' % grid, ''] + baseline_table(results, grid)
    if not ARGS.batch_only and grid:
        text += ['', '## Targets on %s' % grid, ''] + targets_table(results, grid, grids[0] if len(grids) > 1 else None,
                                                                  grids)
    if not ARGS.batch_only:
        text += ['', '## Goals', '',
                 'Each figure against its goal, from the runs above: wall and CPU time (/usr/bin/time; "a / b" '
                 'gives both sides of a ratio, in the order the row names them), peak resident memory, the save '
                 'stages.', '']
        text += goals_table(results, grid, large, grids[0] if grids else None)
    if results.notes:
        text += [''] + ['- %s' % n for n in sorted(set(results.notes))]
    report = '\n'.join(text) + '\n'
    with open(os.path.join(ARGS.out, 'results.md'), 'w') as f:
        f.write(report)
    print(report)


if __name__ == '__main__':
    main()
