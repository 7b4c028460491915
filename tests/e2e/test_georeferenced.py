"""End-to-end: scans at georeferenced coordinates (an easting of 512345.678,
a northing of 5401234.567), where float32 cannot tell points 1 cm apart. In
every representation each coordinate of the DXF, read back by ezdxf, is the
double the file holds, to the last digit; fitted circles and arcs are right
to 1e-12 of their size plus the few units in the last place that
coordinates of this magnitude allow."""
import math
import pathlib
import struct
import subprocess
import sys

import ezdxf
from ezdxf.math import OCS

from test_morvane import BIN, MorvaneRun

EASTING, NORTHING, HEIGHT = 512345.678, 5401234.567, 300.0
# 16 units in the last place of the largest coordinate.
LAST_DIGITS = 16 * NORTHING * sys.float_info.epsilon


def header(*lines):
    return ('PIX 1\n' + ''.join(line + '\n' for line in lines)).encode()


def read_meshes(path):
    """Vertices (as doubles) and faces of a binary meshes file."""
    data = path.read_bytes()
    end = data.index(b'end_header\n')
    lines = data[:end].decode().splitlines()
    double = 'scalar float64' in lines
    sizes = [tuple(int(v) for v in line.split()[1:]) for line in lines if line.startswith('mesh ')]
    at = end + len(b'end_header\n')
    meshes = []
    for vertices, faces in sizes:
        fmt = '<%d%s' % (3 * vertices, 'd' if double else 'f')
        values = struct.unpack_from(fmt, data, at)
        at += struct.calcsize(fmt)
        indices = struct.unpack_from('<%di' % (4 * faces), data, at)
        at += 16 * faces
        meshes.append(([tuple(values[3 * i:3 * i + 3]) for i in range(vertices)],
                       [tuple(indices[4 * i:4 * i + 4]) for i in range(faces)]))
    return meshes


class Georeferenced(MorvaneRun):
    def setUp(self):
        super().setUp()
        # A height-grid at 1 cm spacing over part of a cylinder of radius
        # 0.3 m lying along y: rows are arcs, columns straight lines.
        self.rows, self.columns = 6, 25
        self.radius = 0.3
        heights = []
        for r in range(self.rows):
            for c in range(self.columns):
                x = 0.01 * c - 0.12
                heights.append(math.sqrt(self.radius ** 2 - x * x) - self.radius + 1.0)
        self.terrain = self.dir / 'terrain.pix'
        self.terrain.write_bytes(
            header('encoding binary', 'kind height-grid', 'units m', 'rows %d' % self.rows,
                   'columns %d' % self.columns, 'scalar float64', 'origin %r %r %r' % (EASTING, NORTHING, HEIGHT),
                   'spacing 0.01 0.01', 'end_header') + struct.pack('<%dd' % len(heights), *heights))
        # The grid's points as the format defines them, in the same arithmetic.
        self.points = [(EASTING + c * 0.01, NORTHING + r * 0.01, HEIGHT + heights[r * self.columns + c])
                       for r in range(self.rows) for c in range(self.columns)]

    def pixgen(self, *args):
        target = self.dir / ('%s.pix' % args[0])
        subprocess.run([str(BIN / 'pixgen'), *args, '--origin', repr(EASTING), repr(NORTHING), repr(HEIGHT),
                        str(target)], check=True, timeout=60)
        return target

    def imported(self, scan, *options):
        result, dxf = self.morvane(scan, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.entities(dxf)

    def assert_not_degenerate(self, corners):
        self.assertEqual(len(set(corners)), len(corners), corners)

    def test_height_grid_lands_to_the_last_digit_in_every_representation(self):
        points, rows, columns = self.points, self.rows, self.columns
        at = lambda r, c: points[r * columns + c]
        # The float32 collapse this guards against.
        self.assertEqual(struct.unpack('<f', struct.pack('<f', at(0, 0)[0])),
                         struct.unpack('<f', struct.pack('<f', at(0, 1)[0])))

        [mesh] = self.imported(self.terrain, '--surface', 'Mesh')
        self.assertEqual([tuple(v) for v in mesh.vertices], points)

        faces = self.imported(self.terrain, '--surface', '3D Faces')
        self.assertEqual(len(faces), (rows - 1) * (columns - 1))
        for i, face in enumerate(faces):
            r, c = divmod(i, columns - 1)
            corners = [tuple(face.dxf.get(name)) for name in ('vtx0', 'vtx1', 'vtx2', 'vtx3')]
            self.assertEqual(corners, [at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)])
            self.assert_not_degenerate(corners)

        written = self.imported(self.terrain, '--surface', 'Polylines')
        self.assertEqual([[tuple(v.dxf.location) for v in p.vertices] for p in written[:rows]],
                         [[at(r, c) for c in range(columns)] for r in range(rows)])
        self.assertEqual([[tuple(v.dxf.location) for v in p.vertices] for p in written[rows:]],
                         [[at(r, c) for r in range(rows)] for c in range(columns)])

        lines = self.imported(self.terrain, '--surface', 'Lines')
        ends = {(tuple(e.dxf.start), tuple(e.dxf.end)) for e in lines}
        self.assertEqual(len(ends), len(lines))
        for r in range(rows):
            for c in range(columns - 1):
                self.assertIn((at(r, c), at(r, c + 1)), ends)
        for c in range(columns):
            for r in range(rows - 1):
                self.assertIn((at(r, c), at(r + 1, c)), ends)

        self.assertEqual([tuple(e.dxf.location) for e in self.imported(self.terrain, '--surface', 'Points')], points)

    def test_rows_across_the_curvature_are_exact_arcs_and_columns_exact_lines(self):
        written = self.imported(self.terrain, '--surface', 'Splines')
        self.assertEqual([e.dxftype() for e in written], ['ARC'] * self.rows + ['LINE'] * self.columns)
        size = 2 * self.radius
        tolerance = 1e-12 * size + LAST_DIGITS
        for r, arc in enumerate(written[:self.rows]):
            row = self.points[r * self.columns:(r + 1) * self.columns]
            center = OCS(arc.dxf.extrusion).to_wcs(arc.dxf.center)
            want = (EASTING + 0.12, NORTHING + r * 0.01, HEIGHT + 1.0 - self.radius)
            self.assertLessEqual(max(abs(a - b) for a, b in zip(center, want)), tolerance, (r, center))
            self.assertLessEqual(abs(arc.dxf.radius - self.radius), tolerance)
            ends = {tuple(arc.start_point), tuple(arc.end_point)}
            for end, point in zip(sorted(ends), sorted([row[0], row[-1]])):
                self.assertLessEqual(max(abs(a - b) for a, b in zip(end, point)), tolerance, (r, end, point))
        for c, line in enumerate(written[self.rows:]):
            self.assertEqual(tuple(line.dxf.start), self.points[c])
            self.assertEqual(tuple(line.dxf.end), self.points[(self.rows - 1) * self.columns + c])

    def test_float64_meshes_keep_every_vertex_in_every_representation(self):
        scan = self.pixgen('meshes', '--count', '3', '--encoding', 'binary', '--scalar', 'float64')
        meshes = read_meshes(scan)
        self.assertEqual(len(meshes), 3)

        written = self.imported(scan, '--mesh', 'Mesh')
        for entity, (vertices, faces) in zip(written, meshes):
            self.assertEqual([tuple(v) for v in entity.vertices], vertices)

        faces3d = self.imported(scan, '--mesh', '3D Faces')
        expected = [[vertices[i] for i in face] for vertices, faces in meshes for face in faces]
        got = [[tuple(f.dxf.get(n)) for n in ('vtx0', 'vtx1', 'vtx2', 'vtx3')] for f in faces3d]
        self.assertEqual(got, expected)
        for corners in got:
            self.assert_not_degenerate(corners[:3])

        every_vertex = {v for vertices, _ in meshes for v in vertices}
        points = [tuple(e.dxf.location) for e in self.imported(scan, '--mesh', 'Points')]
        self.assertEqual(set(points), every_vertex)
        self.assertEqual(len(points), len(set(points)))  # only exact repeats were merged

        for line in self.imported(scan, '--mesh', 'Lines'):
            start, end = tuple(line.dxf.start), tuple(line.dxf.end)
            self.assertIn(start, every_vertex)
            self.assertIn(end, every_vertex)
            self.assertNotEqual(start, end)

    def test_turntable_far_from_the_origin_keeps_its_shape(self):
        rows, columns = 8, 37
        scan = self.pixgen('turntable', '--rows', str(rows), '--columns', str(columns), '--noise', '0',
                           '--encoding', 'binary', '--scalar', 'float64')
        data = scan.read_bytes()
        body = data[data.index(b'end_header\n') + len(b'end_header\n'):]
        values = struct.unpack('<%dd' % (3 * rows * columns), body)
        points = [tuple(values[3 * i:3 * i + 3]) for i in range(rows * columns)]

        [mesh] = self.imported(scan, '--surface', 'Mesh')
        self.assertEqual([tuple(v) for v in mesh.vertices], points)
        for face in mesh.faces:
            self.assert_not_degenerate([tuple(mesh.vertices[i]) for i in face])

        written = self.imported(scan, '--surface', 'Splines')
        self.assertEqual([e.dxftype() for e in written[:rows]], ['CIRCLE'] * rows)
        for r, circle in enumerate(written[:rows]):
            ring = points[r * columns:(r + 1) * columns]
            want_center = (EASTING, NORTHING, ring[0][2])
            radius = math.dist(ring[0], want_center)
            tolerance = 1e-12 * 2 * radius + LAST_DIGITS
            center = OCS(circle.dxf.extrusion).to_wcs(circle.dxf.center)
            self.assertLessEqual(max(abs(a - b) for a, b in zip(center, want_center)), tolerance, (r, center))
            self.assertLessEqual(abs(circle.dxf.radius - radius), tolerance, r)


if __name__ == '__main__':
    import unittest
    unittest.main()
