"""End-to-end: scans with missing points through every surface representation.
Each small grid is written as a PIX file with `missing nan`, imported by
morvane, and its DXF read back with ezdxf: no entity touches a missing point,
nothing present is lost, and the counts on the command line are those of the
DXF."""
import collections
import math
import unittest

import ezdxf

from pixfile import read_pix
from test_morvane import MorvaneRun, SAMPLES

# Ring of a turntable row: six corners with coordinates that float32 holds
# exactly, so that mesh vertices compare equal to the grid's points.
RING = [(2, 0), (1, 2), (-1, 2), (-2, 0), (-1, -2), (1, -2)]


def open_grid(rows, columns, missing=()):
    """Point (r, c) at (c, 10 r, r c / 2); None where missing."""
    return [[None if (r, c) in missing else (float(c), 10.0 * r, r * c / 2) for c in range(columns)]
            for r in range(rows)]


def ring_grid(rows, missing=()):
    """Closed rows: RING at height r, its first point repeated as column 6."""
    grid = []
    for r in range(rows):
        row = [(x * (1 + r / 4), y * (1 + r / 4), float(r)) for x, y in RING]
        row.append(row[0])
        grid.append([None if (r, c) in missing else p for c, p in enumerate(row)])
    return grid


# name, grid, runs of the rows and the columns (polylines and curves)
CASES = [
    ('missing corner', open_grid(3, 4, {(0, 0)}), 3 + 4),
    ('missing row', open_grid(4, 3, {(1, 0), (1, 1), (1, 2)}), 3 + 3),
    ('checkerboard', [[p if (r + c) % 2 == 0 else None for c, p in enumerate(row)]
                      for r, row in enumerate(open_grid(4, 4))], 0),
    ('all missing', [[None] * 3 for _ in range(2)], 0),
    ('ring with a gap', ring_grid(3, {(1, 3)}), 3 + 5),
    ('ring with a gap on the seam', ring_grid(3, {(1, 0), (1, 6)}), 3 + 5),
]


def write_grid(path, grid):
    lines = ['PIX 1', 'encoding ascii', 'kind point-grid', 'rows %d' % len(grid), 'columns %d' % len(grid[0]),
             'missing nan', 'end_header']
    for row in grid:
        lines.append(' '.join('nan nan nan' if p is None else '%r %r %r' % p for p in row))
    path.write_text('\n'.join(lines) + '\n')


def closed(row):
    return len(row) > 1 and row[0] is not None and row[0] == row[-1]


def neighbour_pairs(grid, lines):
    """Pairs of neighbouring present points along the rows, then the columns.
    The last column is left out where column 0 holds its pairs: for polylines
    when it repeats column 0 point for point, for lines segment by segment
    between two closed rows."""
    rows, columns = len(grid), len(grid[0])
    pairs = [(row[c], row[c + 1]) for row in grid for c in range(columns - 1)
             if row[c] is not None and row[c + 1] is not None]
    repeats = columns > 1 and all(row[0] == row[-1] for row in grid)
    for c in range(columns):
        for r in range(rows - 1):
            a, b = grid[r][c], grid[r + 1][c]
            if a is None or b is None:
                continue
            if c == columns - 1 and columns > 1:
                if (lines and closed(grid[r]) and closed(grid[r + 1])) or (not lines and repeats):
                    continue
            pairs.append((a, b))
    return sorted(pairs)


def cell_faces(grid):
    """(present corners in turning order, their (r, c)) of each cell with three or four."""
    faces = []
    for r in range(len(grid) - 1):
        for c in range(len(grid[0]) - 1):
            corners = [(r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c)]
            present = [k for k in corners if grid[k[0]][k[1]] is not None]
            if len(present) >= 3:
                faces.append(([grid[k[0]][k[1]] for k in present], present))
    return faces


def present_points(grid):
    return sorted(p for row in grid for p in row if p is not None)


def as_tuple(v):
    return (v[0], v[1], v[2])


class HolesRun(MorvaneRun):
    def import_grid(self, name, grid, surface):
        scan = self.dir / (name.replace(' ', '-') + '.pix')
        write_grid(scan, grid)
        (self.dir / 'out.dxf').unlink(missing_ok=True)
        result, dxf = self.morvane(scan, '--surface', surface)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], 'The PIX file contains a surface with %d rows and %d columns'
                         % (len(grid), len(grid[0])))
        self.assertEqual(len(lines), 2, result.stdout)
        # A grid whose holes leave nothing to draw as asked fails, and no
        # drawing is saved; one that is saved holds something.
        if result.returncode == 1:
            self.assertIn('%s: nothing was drawn: ' % scan, result.stderr)
            self.assertFalse(dxf.exists())
            return lines[1], []
        self.assertEqual(result.returncode, 0, result.stderr)
        entities = self.entities(dxf)
        self.assertTrue(entities)
        return lines[1], entities

    def assert_all_present(self, points, grid, tolerance=0.0):
        """Each point is a present point of the grid (within TOLERANCE, for
        the ends of fitted curves)."""
        present = present_points(grid)
        for p in points:
            nearest = min(max(abs(a - b) for a, b in zip(as_tuple(p), q)) for q in present)
            self.assertLessEqual(nearest, tolerance, as_tuple(p))



class HolesThroughEveryRepresentation(HolesRun):
    def test_mesh(self):
        for name, grid, _ in CASES:
            with self.subTest(name):
                created, entities = self.import_grid(name, grid, 'Mesh')
                faces = cell_faces(grid)
                used = {k for _, corners in faces for k in corners}
                self.assertEqual(created, 'Created polyface mesh consisting of %d vertices and %d faces'
                                 % (len(used), len(faces)))
                if not faces:
                    self.assertEqual(entities, [])
                    continue
                self.assertEqual([e.dxftype() for e in entities], ['MESH'])
                mesh = entities[0]
                vertices = [as_tuple(v) for v in mesh.vertices]
                self.assertEqual(len(vertices), len(used))
                self.assertEqual(sorted({i for f in mesh.faces for i in f}), list(range(len(vertices))))
                self.assertEqual(sorted([vertices[i] for i in f] for f in mesh.faces),
                                 sorted(points for points, _ in faces))

    def test_3d_faces(self):
        for name, grid, _ in CASES:
            with self.subTest(name):
                created, entities = self.import_grid(name, grid, '3D Faces')
                faces = cell_faces(grid)
                self.assertEqual(created, 'Created %d 3d faces' % len(faces))
                self.assertEqual({e.dxftype() for e in entities} - {'3DFACE'}, set())
                got = sorted([as_tuple(e.dxf.get(k)) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3')] for e in entities)
                want = sorted(points + [points[2]] * (4 - len(points)) for points, _ in faces)
                self.assertEqual(got, want)

    def test_polylines(self):
        for name, grid, runs in CASES:
            with self.subTest(name):
                created, entities = self.import_grid(name, grid, 'Polylines')
                self.assertEqual(created, 'Created %d polylines' % runs)
                self.assertEqual(len(entities), runs)
                pairs = []
                for polyline in entities:
                    self.assertEqual(polyline.dxftype(), 'POLYLINE')
                    points = [as_tuple(v.dxf.location) for v in polyline.vertices]
                    self.assertGreaterEqual(len(points), 2)
                    self.assert_all_present(points, grid)
                    if polyline.is_closed:
                        points.append(points[0])
                    pairs += list(zip(points, points[1:]))
                self.assertEqual(sorted(pairs), neighbour_pairs(grid, lines=False))

    def test_lines(self):
        for name, grid, _ in CASES:
            with self.subTest(name):
                created, entities = self.import_grid(name, grid, 'Lines')
                want = neighbour_pairs(grid, lines=True)
                self.assertEqual(created, 'Created %d lines' % len(want))
                self.assertEqual(sorted((as_tuple(e.dxf.start), as_tuple(e.dxf.end)) for e in entities), want)

    def test_points(self):
        for name, grid, _ in CASES:
            with self.subTest(name):
                created, entities = self.import_grid(name, grid, 'Points')
                want = present_points(grid)
                self.assertEqual(created, 'Created %d points' % len(want))
                self.assertEqual(sorted(as_tuple(e.dxf.location) for e in entities), want)

    def test_splines(self):
        for name, grid, runs in CASES:
            with self.subTest(name):
                created, entities = self.import_grid(name, grid, 'Splines')
                self.assertEqual(created, 'Created %d splines' % runs)
                self.assertEqual(len(entities), runs)
                for e in entities:
                    kind = e.dxftype()
                    if kind == 'LINE':
                        self.assert_all_present([e.dxf.start, e.dxf.end], grid, 1e-9)
                    elif kind == 'POLYLINE':
                        self.assert_all_present([v.dxf.location for v in e.vertices], grid, 1e-9)
                    elif kind == 'SPLINE' and not e.closed:
                        # An open interpolating curve starts and ends on its run's ends.
                        self.assert_all_present([e.control_points[0], e.control_points[-1]], grid, 1e-9)
                    else:
                        self.assertIn(kind, ('SPLINE', 'ARC', 'CIRCLE'))


def turntable(missing, ring=12, radius=40.0):
    """Two rings of RING points about (500000, 5400000) at heights 0 and 7, the
    first point of each repeated as the last column; None where missing."""
    grid = []
    for r in range(2):
        row = [(500000.0 + radius * math.cos(2 * math.pi * c / ring), 5400000.0 + radius * math.sin(2 * math.pi * c / ring),
                7.0 * r) for c in range(ring)]
        row.append(row[0])
        grid.append([None if (r, c) in missing else p for c, p in enumerate(row)])
    return grid


class FittedShapesWithHoles(HolesRun):
    def test_rings_are_circles_and_arcs_as_in_a_complete_grid(self):
        # name, missing points, kinds of entity; columns of two present points are lines
        cases = [
            ('complete', set(), {'CIRCLE': 2, 'LINE': 12}),
            ('first ring misses two points', {(0, 3), (0, 4)}, {'ARC': 1, 'CIRCLE': 1, 'LINE': 10}),
            ('first ring misses its seam point', {(0, 0), (0, 12)}, {'ARC': 1, 'CIRCLE': 1, 'LINE': 11}),
            ('first ring misses its closing column and the point after the seam', {(0, 12), (0, 1)},
             {'ARC': 1, 'CIRCLE': 1, 'LINE': 11}),
        ]
        for name, missing, kinds in cases:
            with self.subTest(name):
                created, entities = self.import_grid(name, turntable(missing), 'Splines')
                self.assertEqual(created, 'Created %d splines' % len(entities))
                self.assertEqual(collections.Counter(e.dxftype() for e in entities), kinds)
                for e in entities:
                    if e.dxftype() in ('CIRCLE', 'ARC'):
                        self.assertAlmostEqual(e.dxf.radius, 40.0, delta=1e-6)
                        # The centre is stored in the entity's own coordinates.
                        centre = ezdxf.math.OCS(e.dxf.extrusion).to_wcs(e.dxf.center)
                        self.assertAlmostEqual(centre.x, 500000.0, delta=1e-6)
                        self.assertAlmostEqual(centre.y, 5400000.0, delta=1e-6)
                    if e.dxftype() == 'ARC':
                        sweep = (e.dxf.end_angle - e.dxf.start_angle) % 360
                        self.assertAlmostEqual(sweep, 270.0 if name == 'first ring misses two points' else 300.0,
                                               delta=1e-6)


class GeoreferencedHoles(HolesRun):
    def test_mesh_and_faces_keep_every_digit(self):
        # Points 1 mm apart at an easting and northing that float32 cannot
        # hold: the mesh of a grid with holes keeps them as the file has them.
        east, north = 512345.678, 5401234.567
        grid = [[None if (r, c) in {(0, 0), (1, 2)} else (east + 0.001 * c, north + 0.001 * r, 300.0 + 0.0005 * r * c)
                 for c in range(4)] for r in range(3)]
        faces = cell_faces(grid)
        created, entities = self.import_grid('georeferenced', grid, 'Mesh')
        self.assertEqual(created, 'Created polyface mesh consisting of %d vertices and %d faces'
                         % (len({k for _, corners in faces for k in corners}), len(faces)))
        mesh = entities[0]
        vertices = [as_tuple(v) for v in mesh.vertices]
        self.assertEqual(sorted([vertices[i] for i in f] for f in mesh.faces), sorted(points for points, _ in faces))
        created, entities = self.import_grid('georeferenced', grid, '3D Faces')
        got = sorted([as_tuple(e.dxf.get(k)) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3')] for e in entities)
        self.assertEqual(got, sorted(points + [points[2]] * (4 - len(points)) for points, _ in faces))


class KeywordAlone(MorvaneRun):
    def test_missing_nan_without_holes_changes_nothing(self):
        # The vase's closed rings and the relief, with and without the keyword:
        # the same command line and the same drawing, byte for byte.
        for sample in ('relief-40x30-ascii.pix', 'vase-turntable-24x37-binary.pix'):
            data = (SAMPLES / sample).read_bytes()
            marked = self.dir / ('marked-' + sample)
            marked.write_bytes(data.replace(b'end_header\n', b'missing nan\nend_header\n', 1))
            for surface in ('Mesh', '3D Faces', 'Splines', 'Polylines', 'Lines', 'Points'):
                with self.subTest(sample=sample, surface=surface):
                    plain, plain_dxf = self.morvane(SAMPLES / sample, '--surface', surface, out='plain.dxf')
                    mark, mark_dxf = self.morvane(marked, '--surface', surface, out='marked.dxf')
                    self.assertEqual(plain.returncode, 0, plain.stderr)
                    self.assertEqual(mark.stdout, plain.stdout)
                    self.assertEqual(mark_dxf.read_bytes(), plain_dxf.read_bytes())


class HolesSample(MorvaneRun):
    def test_sample_counts_match_the_drawing(self):
        scan = SAMPLES / 'relief-holes-40x30-ascii.pix'
        info = read_pix(scan)
        present = [p for p in info['points'] if p[2] == p[2]]
        self.assertLess(len(present), len(info['points']))
        for surface, kind in (('Mesh', 'MESH'), ('3D Faces', '3DFACE'), ('Polylines', 'POLYLINE'),
                              ('Lines', 'LINE'), ('Points', 'POINT'), ('Splines', None)):
            with self.subTest(surface):
                result, dxf = self.morvane(scan, '--surface', surface)
                self.assertEqual(result.returncode, 0, result.stderr)
                created = result.stdout.splitlines()[-1]
                entities = self.entities(dxf)
                if kind == 'MESH':
                    self.assertEqual([e.dxftype() for e in entities], ['MESH'])
                    self.assertEqual(created, 'Created polyface mesh consisting of %d vertices and %d faces'
                                     % (len(entities[0].vertices), len(entities[0].faces)))
                    continue
                self.assertEqual(int(created.split()[1]), len(entities), created)
                if kind:
                    self.assertEqual({e.dxftype() for e in entities}, {kind})
                if kind == 'POINT':
                    self.assertEqual(len(entities), len(present))


if __name__ == '__main__':
    unittest.main()
