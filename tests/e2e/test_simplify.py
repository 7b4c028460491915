"""End-to-end: --simplify TOL in pixconv and morvane: a height-grid PIX and a
PLY mesh simplified into meshes, every point of the scan within TOL of what
the drawing holds, a scan that cannot be reduced cut into MESH entities of at
most --max-faces faces, a PLY cloud of points made a TIN (as 3D Faces and as
a MESH, every point within TOL vertically, the lake --max-edge leaves open),
and the options' usage errors."""
import math
import os
import pathlib
import random
import re
import subprocess
import tempfile
import unittest

import ezdxf

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
EAST, NORTH, HEIGHT = 512345.25, 5401234.5, 312.0
OUTCOME = re.compile(r'simplified within ([0-9.e-]+): (\d+) triangles to (\d+) in (\d+) meshe?s?, '
                     r'largest deviation ([0-9.e-]+)')


def height_grid(path, rows, columns, height):
    """An ASCII height-grid at survey coordinates, 0.5 m apart; HEIGHT(x, y) is
    a height or None for a missing point."""
    lines = ['PIX 1', 'encoding ascii', 'kind height-grid', 'units m', 'rows %d' % rows, 'columns %d' % columns,
             'origin %r %r %r' % (EAST, NORTH, HEIGHT), 'spacing 0.5 0.5', 'missing nan', 'end_header']
    for r in range(rows):
        values = [height(0.5 * c, 0.5 * r) for c in range(columns)]
        lines.append(' '.join('nan' if v is None else repr(v) for v in values))
    path.write_text('\n'.join(lines) + '\n')


def rolling(x, y):
    if (x - 20) ** 2 + (y - 12) ** 2 < 9:
        return None
    return 1.5 * math.sin(2 * math.pi * x / 40) + (3.0 if 5 <= x < 12 and 8 <= y < 16 else 0.0)


def mesh_faces(dxf):
    """(vertices, faces) of every MESH entity of the drawing."""
    out = []
    for e in ezdxf.readfile(str(dxf)).modelspace():
        if e.dxftype() == 'MESH':
            out.append(([tuple(v) for v in e.vertices], [tuple(f) for f in e.faces]))
    return out


def vertical_gap(point, triangles):
    """The vertical gap of POINT to the triangles whose plan holds it."""
    best = math.inf
    x, y, z = point
    for a, b, c in triangles:
        area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])
        if abs(area) < 1e-9:
            continue
        w = [((q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])) / area for p, q in ((b, c), (c, a), (a, b))]
        if min(w) > -1e-9:
            best = min(best, abs(z - (w[0] * a[2] + w[1] * b[2] + w[2] * c[2])))
    return best


def cloud_ply(path, points):
    """An ASCII PLY of POINTS (x, y, z) without faces."""
    lines = ['ply', 'format ascii 1.0', 'element vertex %d' % len(points), 'property double x', 'property double y',
             'property double z', 'end_header'] + ['%r %r %r' % p for p in points]
    path.write_text('\n'.join(lines) + '\n')


def ground_points(count, lake=0.0):
    """COUNT points at random over 40 x 40 m at survey coordinates on rolling
    ground, +-5 mm of noise; none within LAKE of the middle."""
    rng = random.Random(17)
    points = []
    while len(points) < count:
        x, y = rng.uniform(0, 40), rng.uniform(0, 40)
        if math.hypot(x - 20, y - 20) < lake:
            continue
        points.append((EAST + x, NORTH + y, HEIGHT + math.sin(x / 5) + 0.5 * math.cos(y / 4) + rng.uniform(-0.005, 0.005)))
    return points


def face_triangles(dxf):
    """The triangles of every 3DFACE and MESH of the drawing."""
    out = []
    for e in ezdxf.readfile(str(dxf)).modelspace():
        if e.dxftype() == '3DFACE':
            out.append(tuple(tuple(e.dxf.get('vtx%d' % k)) for k in range(3)))
        elif e.dxftype() == 'MESH':
            vertices = [tuple(v) for v in e.vertices]
            out += [tuple(vertices[i] for i in f[:3]) for f in e.faces]
    return out


class Simplify(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.dir / 'registry.reg'))

    def tearDown(self):
        self.tmp.cleanup()

    def run_program(self, program, *args):
        return subprocess.run([str(BIN / program)] + [str(a) for a in args], env=self.env, cwd=self.dir,
                              capture_output=True, text=True)

    def test_height_grid_in_the_drawing_within_the_tolerance(self):
        scan = self.dir / 'terrain.pix'
        height_grid(scan, 60, 80, rolling)
        run = self.run_program('morvane', scan, '--simplify', '0.02', '--mesh', 'Mesh', '-o', 'out.dxf')
        self.assertEqual(run.returncode, 0, run.stderr)
        outcome = OUTCOME.search(run.stderr)
        self.assertIsNotNone(outcome, run.stderr)
        before, after = int(outcome.group(2)), int(outcome.group(3))
        self.assertLess(after * 5, before)
        meshes = mesh_faces(self.dir / 'out.dxf')
        self.assertEqual(len(meshes), 1)
        vertices, faces = meshes[0]
        self.assertEqual(len(faces), after)
        self.assertIn('Created polyface mesh consisting of %d vertices and %d faces' % (len(vertices), after),
                      run.stdout)
        triangles = [(vertices[f[0]], vertices[f[1]], vertices[f[2]]) for f in faces]
        corners = set(vertices)
        for r in range(60):
            for c in range(80):
                h = rolling(0.5 * c, 0.5 * r)
                if h is None:
                    continue
                point = (EAST + 0.5 * c, NORTH + 0.5 * r, HEIGHT + h)
                gap = 0.0 if point in corners else vertical_gap(point, triangles)
                self.assertLessEqual(gap, 0.02, 'row %d column %d' % (r, c))

    def test_irreducible_scan_becomes_meshes_of_at_most_max_faces(self):
        rng = random.Random(5)
        scan = self.dir / 'rough.pix'
        height_grid(scan, 21, 31, lambda x, y: rng.uniform(0, 2))
        run = self.run_program('morvane', scan, '--simplify', '0.001', '--max-faces', '300', '--mesh', 'Mesh',
                               '-o', 'out.dxf')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('rough.pix: simplified within 0.001: 1200 triangles to 1200 in 4 meshes', run.stderr)
        meshes = mesh_faces(self.dir / 'out.dxf')
        self.assertEqual([len(f) for _, f in meshes], [300, 300, 300, 300])

    def test_pixconv_simplifies_a_pix_and_a_ply(self):
        pix = self.dir / 'terrain.pix'
        height_grid(pix, 30, 40, rolling)
        run = self.run_program('pixconv', pix, '--simplify', '0.05')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stdout, r'terrain-simplified\.pix: 1 mesh of \d+ vertices and \d+ faces')
        self.assertRegex(run.stderr, r'^pixconv: terrain\.pix: simplified within 0\.05: 2\d\d\d triangles to')
        self.assertIn('kind meshes', (self.dir / 'terrain-simplified.pix').read_bytes()[:200].decode('ascii', 'replace'))
        # A flat PLY square of 8 x 8 quads keeps its outline only.
        lines = ['ply', 'format ascii 1.0', 'element vertex 81', 'property double x', 'property double y',
                 'property double z', 'element face 64', 'property list uchar int vertex_indices', 'end_header']
        lines += ['%r %r 100.0' % (EAST + c, NORTH + r) for r in range(9) for c in range(9)]
        lines += ['4 %d %d %d %d' % (r * 9 + c, r * 9 + c + 1, r * 9 + c + 10, r * 9 + c + 9)
                  for r in range(8) for c in range(8)]
        (self.dir / 'square.ply').write_text('\n'.join(lines) + '\n')
        run = self.run_program('pixconv', 'square.ply', '--simplify', '0.001', '--encoding', 'ascii')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('square.ply: simplified within 0.001: 128 triangles to', run.stderr)
        self.assertRegex(run.stdout, r'square\.pix: 1 mesh of 32 vertices and \d+ faces')

    def test_cloud_becomes_a_tin_within_the_tolerance(self):
        points = ground_points(1500)
        cloud_ply(self.dir / 'cloud.ply', points)
        for mesh, entity in (('3D Faces', 'Created %d 3d faces'), ('Mesh', 'vertices and %d faces')):
            with self.subTest(mesh=mesh):
                run = self.run_program('morvane', 'cloud.ply', '--simplify', '0.05', '--mesh', mesh, '-o', 'out.dxf')
                self.assertEqual(run.returncode, 0, run.stderr)
                outcome = OUTCOME.search(run.stderr)
                self.assertIsNotNone(outcome, run.stderr)
                self.assertIn('morvane: cloud.ply: simplified within 0.05: ', run.stderr)
                self.assertNotIn('imported as Points', run.stderr)
                before, after = int(outcome.group(2)), int(outcome.group(3))
                self.assertGreater(before, 2900)
                self.assertLess(after * 5, before)
                self.assertIn(entity % after, run.stdout)
                triangles = face_triangles(self.dir / 'out.dxf')
                self.assertEqual(len(triangles), after)
                corners = {v for t in triangles for v in t}
                self.assertLessEqual(corners, set(points))
                for point in points:
                    gap = 0.0 if point in corners else vertical_gap(point, triangles)
                    self.assertLessEqual(gap, 0.05, point)
        # The same cloud as a PIX file of points alone: the same TIN.
        run = self.run_program('pixconv', 'cloud.ply', '-o', 'cloud.pix')
        self.assertEqual(run.returncode, 0, run.stderr)
        run = self.run_program('morvane', 'cloud.pix', '--simplify', '0.05', '--mesh', 'Mesh', '-o', 'pix.dxf')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('morvane: cloud.pix: simplified within 0.05: %d triangles to %d in 1 mesh' % (before, after),
                      run.stderr)
        self.assertEqual(sorted(face_triangles(self.dir / 'pix.dxf')), sorted(triangles))

    def test_a_coloured_cloud_keeps_its_colours(self):
        points = ground_points(400)
        lines = ['ply', 'format ascii 1.0', 'element vertex %d' % len(points), 'property double x',
                 'property double y', 'property double z', 'property uchar red', 'property uchar green',
                 'property uchar blue', 'end_header'] + ['%r %r %r 200 100 50' % p for p in points]
        (self.dir / 'coloured.ply').write_text('\n'.join(lines) + '\n')
        run = self.run_program('morvane', 'coloured.ply', '--simplify', '0.05', '--mesh', '3D Faces', '-o', 'out.dxf')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn('carry no colour', run.stderr)
        faces = [e for e in ezdxf.readfile(str(self.dir / 'out.dxf')).modelspace() if e.dxftype() == '3DFACE']
        self.assertTrue(faces)
        self.assertTrue(all(e.rgb == (200, 100, 50) for e in faces))

    def test_max_edge_leaves_a_lake_open(self):
        points = ground_points(2500, lake=8)
        cloud_ply(self.dir / 'lake.ply', points)
        middle = (EAST + 20, NORTH + 20, 0)
        for options, bridged in (([], True), (['--max-edge', '3'], False)):
            with self.subTest(options=options):
                run = self.run_program('morvane', 'lake.ply', '--simplify', '0.05', '--mesh', 'Mesh', '-o', 'out.dxf',
                                       *options)
                self.assertEqual(run.returncode, 0, run.stderr)
                triangles = face_triangles(self.dir / 'out.dxf')
                self.assertEqual(vertical_gap(middle, triangles) < math.inf, bridged)
                corners = {v for t in triangles for v in t}
                for point in points:
                    gap = 0.0 if point in corners else vertical_gap(point, triangles)
                    self.assertLessEqual(gap, 0.05, point)
        # On a grid it says it did not apply.
        pix = self.dir / 'terrain.pix'
        height_grid(pix, 10, 10, rolling)
        run = self.run_program('pixconv', pix, '--simplify', '0.05', '--max-edge', '3')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('pixconv: terrain.pix: --max-edge applies to clouds of points only; its grid was simplified '
                      'without it', run.stderr)

    def test_usage_errors_exit_2(self):
        pix = self.dir / 'terrain.pix'
        height_grid(pix, 3, 3, rolling)
        for program in ('pixconv', 'morvane'):
            for args, message in [(['--simplify', '0'], 'a tolerance above 0'),
                                  (['--simplify', '-1'], 'a tolerance above 0'),
                                  (['--simplify', 'nan'], 'a tolerance above 0'),
                                  (['--simplify', '1cm'], 'a tolerance above 0'),
                                  (['--simplify', '1', '--max-faces', '0'], 'from 1 to 100000000'),
                                  (['--max-faces', '10'], '--max-faces needs --simplify TOL'),
                                  (['--max-edge', '10'], '--max-edge needs --simplify TOL'),
                                  (['--simplify', '1', '--max-edge', '0'], '--max-edge takes a length above 0'),
                                  (['--jump-angle', '95'], 'an angle in degrees above 0 and below 90'),
                                  (['--jumps', 'drop'], '--jumps takes cut or keep')]:
                with self.subTest(program=program, args=args):
                    run = self.run_program(program, pix, *args)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertIn(message, run.stderr)
        # pixconv cuts only what it simplifies.
        run = self.run_program('pixconv', pix, '--jumps', 'keep')
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn('--jumps and --jump-angle need --simplify TOL', run.stderr)


if __name__ == '__main__':
    unittest.main()
