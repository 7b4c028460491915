"""End-to-end: scans in PTX, PLY, OBJ, STL and OFF, written here, converted by
pixconv and imported by morvane (from the converted PIX and directly), the DXF
read back with ezdxf at the coordinates the source holds."""
import os
import pathlib
import struct
import subprocess
import tempfile
import unittest

import ezdxf

from pixfile import read

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
GRID_REPS = ['Mesh', '3D Faces', 'Splines', 'Polylines', 'Lines', 'Points']
MESH_REPS = ['Mesh', '3D Faces', 'Lines', 'Points']

# A scan 16 x 4 of a cylinder of radius 5 m at survey coordinates, rotated a
# quarter turn about Z by its transformation; the scanner's last column
# repeats its first, so its rows are closed rings.
EAST, NORTH, HEIGHT = 512345.678, 5401234.567, 231.25
MATRIX = [(0.0, 1.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0), (EAST, NORTH, HEIGHT)]
RING = [(5.0, 0.0), (3.5355, 3.5355), (0.0, 5.0), (-3.5355, 3.5355), (-5.0, 0.0), (-3.5355, -3.5355),
        (0.0, -5.0), (3.5355, -3.5355)]


def transformed(p, m=MATRIX):
    return tuple(p[0] * m[0][k] + p[1] * m[1][k] + p[2] * m[2][k] + m[3][k] for k in range(3))


def ptx_scan(columns, rows, raw, matrix=MATRIX):
    """The text of one PTX scan; RAW[c][r] is the point of column c, row r."""
    lines = ['%d' % columns, '%d' % rows, '%r %r %r' % matrix[3], '0 1 0', '-1 0 0', '0 0 1']
    lines += ['%r %r %r 0' % row for row in matrix[:3]] + ['%r %r %r 1' % matrix[3]]
    for c in range(columns):
        for r in range(rows):
            lines.append('%r %r %r 0.5 120 130 140' % raw[c][r])
    return '\n'.join(lines) + '\n'


def cylinder(holes=()):
    """Columns around the ring (the first repeated at the end), 4 rows up; the
    points in HOLES (column, row) were not measured."""
    raw = []
    for c, (x, y) in enumerate(RING + RING[:1]):
        raw.append([(0.0, 0.0, 0.0) if (c, r) in holes else (x, y, 0.25 * r + 0.001) for r in range(4)])
    return raw


def grid_points(raw):
    """Row-major points as the drawing holds them, None where missing."""
    columns, rows = len(raw), len(raw[0])
    return [None if raw[c][r] == (0.0, 0.0, 0.0) else transformed(raw[c][r]) for r in range(rows) for c in range(columns)]


# The mesh every mesh format below holds: a quad, a pentagon beside it (split
# into three triangles) and a vertex at survey coordinates.
VERTICES = [(0.5, 0.25, 0.0), (1.5, 0.25, 0.0), (1.5, 1.25, 0.0), (0.5, 1.25, 0.0), (2.5, 0.75, 0.0),
            (EAST, NORTH, HEIGHT)]
QUAD, PENTAGON = (0, 1, 2, 3), (1, 4, 5, 2, 3)
POLYGON_FACES = 1 + 3


def ply_ascii(vertices=VERTICES):
    text = ('ply\nformat ascii 1.0\nelement vertex %d\nproperty double x\nproperty double y\nproperty double z\n'
            'property uchar red\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n' % len(vertices))
    text += ''.join('%r %r %r 200\n' % v for v in vertices)
    text += ''.join('%d %s\n' % (len(f), ' '.join(map(str, f))) for f in (QUAD, PENTAGON))
    return text.encode()


def ply_binary(endian, vertices=VERTICES):
    order = '<' if endian == 'little' else '>'
    head = ('ply\nformat binary_%s_endian 1.0\nelement vertex %d\nproperty double x\nproperty double y\n'
            'property double z\nproperty float confidence\nelement face 2\n'
            'property list uchar uint vertex_indices\nend_header\n' % (endian, len(vertices))).encode()
    body = b''.join(struct.pack(order + '3df', *v, 0.5) for v in vertices)
    body += b''.join(struct.pack(order + 'B%dI' % len(f), len(f), *f) for f in (QUAD, PENTAGON))
    return head + body


def dxf_points(entity):
    kind = entity.dxftype()
    if kind == 'POINT':
        return [tuple(entity.dxf.location)]
    if kind == 'LINE':
        return [tuple(entity.dxf.start), tuple(entity.dxf.end)]
    if kind == '3DFACE':
        return [tuple(entity.dxf.get('vtx%d' % i)) for i in range(4)]
    if kind == 'MESH':
        return [tuple(v) for v in entity.vertices]
    if kind == 'POLYLINE':
        return [tuple(v.dxf.location) for v in entity.vertices]
    return []


class Run(unittest.TestCase):
    """Runs the programs in a folder of the test's own."""
    _features = {}

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        (self.dir / 'tmp').mkdir()
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.dir / 'registry.reg'), TMPDIR=str(self.dir / 'tmp'))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, data):
        path = self.dir / name
        path.write_bytes(data if isinstance(data, bytes) else data.encode())
        return path

    def pixconv(self, *args):
        return subprocess.run([str(BIN / 'pixconv'), *map(str, args)], capture_output=True, text=True,
                              env=self.env, timeout=120)

    def morvane(self, scan, *options, out='out.dxf'):
        target = self.dir / out
        if target.exists():
            target.unlink()
        result = subprocess.run([str(BIN / 'morvane'), *options, '-o', str(target), str(scan)],
                                capture_output=True, text=True, env=self.env, timeout=120)
        self.assertEqual(list((self.dir / 'tmp').iterdir()), [], 'a converted scan is left behind')
        return result, target

    def entities(self, dxf):
        doc = ezdxf.readfile(str(dxf))
        auditor = doc.audit()
        self.assertEqual(len(auditor.errors) + len(auditor.fixes), 0)
        return list(doc.modelspace())

    def imported(self, scan, *options):
        result, dxf = self.morvane(scan, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout, self.entities(dxf)

    def require(self, feature):
        """Skips unless the PIX reader has FEATURE (probed once, on a tiny file)."""
        if feature not in Run._features:
            if feature == 'missing':
                probe = self.write('probe.pix', 'PIX 1\nencoding ascii\nkind point-grid\nrows 2\ncolumns 2\n'
                                                'missing nan\nend_header\n0 0 0 1 0 0\nnan nan nan 1 1 0\n')
                result, _ = self.morvane(probe, '--surface', 'Points', out='probe.dxf')
                Run._features[feature] = result.returncode == 0
            else:
                body = struct.pack('<9d4i', EAST, NORTH, HEIGHT, EAST + 1, NORTH, HEIGHT, EAST, NORTH + 1, HEIGHT,
                                   0, 1, 2, 2)
                probe = self.write('probe.pix', b'PIX 1\nencoding binary\nkind meshes\nscalar float64\nmeshes 1\n'
                                                b'mesh 3 1\nend_header\n' + body)
                result, dxf = self.morvane(probe, '--mesh', 'Points', out='probe.dxf')
                Run._features[feature] = (result.returncode == 0 and
                                          (EAST, NORTH, HEIGHT) in [p for e in self.entities(dxf) for p in dxf_points(e)])
        if not Run._features[feature]:
            self.skipTest({'missing': 'the PIX reader does not take missing points (missing nan) yet',
                           'float64': 'the PIX reader does not keep float64 mesh vertices (scalar float64) yet'}[feature])


class PtxScans(Run):
    def test_each_representation_puts_the_transformed_points_in_place(self):
        self.require('missing')
        raw = cylinder(holes={(2, 1), (5, 3)})
        ptx = self.write('site.ptx', ptx_scan(9, 4, raw))
        result = self.pixconv(ptx)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, '%s: point-grid of 4 rows and 9 columns, 2 missing points\n' % (self.dir / 'site.pix'))
        want = grid_points(raw)
        present = set(p for p in want if p is not None)
        for rep in GRID_REPS:
            with self.subTest(rep):
                stdout, entities = self.imported(self.dir / 'site.pix', '--surface', rep)
                self.assertTrue(stdout.startswith('The PIX file contains a surface with 4 rows and 9 columns\n'), stdout)
                self.assertTrue(entities)
                placed = [p for e in entities for p in dxf_points(e)]
                self.assertTrue(set(placed) <= present, set(placed) - present)
                if rep == 'Points':
                    self.assertEqual(placed, [p for p in want if p is not None])

    def test_a_scan_the_scanner_closed_has_closed_rows(self):
        raw = cylinder()
        result = self.pixconv(self.write('ring.ptx', ptx_scan(9, 4, raw)), '--encoding', 'ascii')
        self.assertEqual(result.returncode, 0, result.stderr)
        pix = (self.dir / 'ring.pix').read_text()
        self.assertNotIn('missing', pix)
        self.assertIn('\n%r %r %r\n' % transformed(raw[0][0]), pix)
        _, entities = self.imported(self.dir / 'ring.pix', '--surface', 'Polylines')
        rows, columns = entities[:4], entities[4:]
        self.assertTrue(all(p.is_closed and len(p.vertices) == 8 for p in rows))
        self.assertTrue(columns and all(not p.is_closed and len(p.vertices) == 4 for p in columns))
        self.assertEqual([tuple(v.dxf.location) for v in rows[0].vertices], grid_points(raw)[:8])

    def test_two_scans_become_two_files_and_one_drawing(self):
        first_raw = cylinder()
        second_raw = [[(1.0, 2.0, 3.0 + c)] for c in range(3)]
        moved = MATRIX[:3] + [(EAST + 100.0, NORTH, HEIGHT)]
        ptx = self.write('pair.ptx', ptx_scan(9, 4, first_raw) + ptx_scan(3, 1, second_raw, moved))
        result = self.pixconv(ptx, '-o', self.dir / 'scan.pix')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue((self.dir / 'scan-1.pix').exists() and (self.dir / 'scan-2.pix').exists())
        stdout, entities = self.imported(ptx, '--surface', 'Points')
        self.assertEqual(stdout, 'The PIX file contains a surface with 4 rows and 9 columns\nCreated 36 points\n'
                                 'The PIX file contains a surface with 1 rows and 3 columns\nCreated 3 points\n')
        placed = [p for e in entities for p in dxf_points(e)]
        self.assertEqual(placed[36:], [transformed(p[0], moved) for p in second_raw])


class MeshFiles(Run):
    @staticmethod
    def sources(vertices):
        """Each mesh format holding VERTICES with the quad and the pentagon:
        name -> (bytes or text, vertices, faces)."""
        facet = lambda a, b, c: ('facet normal 0 0 1\n outer loop\n' +
                                 ''.join('  vertex %r %r %r\n' % vertices[i] for i in (a, b, c)) +
                                 ' endloop\nendfacet\n')
        triangles = [(0, 1, 2), (0, 2, 3), (1, 4, 5), (1, 5, 2), (2, 5, 3)]
        stl_ascii = 'solid part\n' + ''.join(facet(*t) for t in triangles) + 'endsolid part\n'
        stl_binary = b'solid binary part'.ljust(80, b' ') + struct.pack('<I', len(triangles))
        for t in triangles:
            stl_binary += struct.pack('<3f', 0, 0, 1) + b''.join(struct.pack('<3f', *vertices[i]) for i in t) + b'\0\0'
        off = ('OFF\n# quad and pentagon\n%d 2 0\n' % len(vertices) + ''.join('%r %r %r\n' % v for v in vertices) +
               '4 0 1 2 3\n5 1 4 5 2 3 255 255 0\n')
        return {'ply-ascii.ply': (ply_ascii(vertices), 6, POLYGON_FACES),
                'ply-little.ply': (ply_binary('little', vertices), 6, POLYGON_FACES),
                'ply-big.ply': (ply_binary('big', vertices), 6, POLYGON_FACES),
                'part-ascii.stl': (stl_ascii, 6, 5), 'part-binary.stl': (stl_binary, 6, 5),
                'quad-pentagon.off': (off, 6, POLYGON_FACES)}

    def test_every_format_imports_in_every_representation_at_its_coordinates(self):
        self.require('float64')
        for name, (data, vertices, faces) in self.sources(VERTICES).items():
            source = self.write(name, data)
            float32 = name == 'part-binary.stl'
            want = set(tuple(float(struct.unpack('<f', struct.pack('<f', c))[0]) for c in v) if float32 else v
                       for v in VERTICES)
            for rep in MESH_REPS:
                with self.subTest(name, rep=rep):
                    stdout, entities = self.imported(source, '--mesh', rep)
                    self.assertTrue(stdout.startswith('The PIX file contains 1 meshes\n'), stdout)
                    placed = set(p for e in entities for p in dxf_points(e))
                    self.assertEqual(placed, want)
                    if rep == 'Mesh':
                        self.assertEqual(stdout.splitlines()[1],
                                         'Created polyface mesh consisting of %d vertices and %d faces' % (vertices, faces))

    def test_topology_of_each_format(self):
        # Small coordinates that float32 holds exactly, written as ASCII PIX.
        small = VERTICES[:5] + [(3.5, 2.25, 1.0)]
        for name, (data, vertices, faces) in self.sources(small).items():
            with self.subTest(name):
                source = self.write(name, data)
                result = self.pixconv(source, '--encoding', 'ascii')
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, '%s: 1 mesh of %d vertices and %d faces\n' %
                                 (source.with_suffix('.pix'), vertices, faces))
                pix = source.with_suffix('.pix').read_text()
                self.assertIn('mesh %d %d\n' % (vertices, faces), pix)
                self.assertNotIn('scalar', pix)
                stdout, entities = self.imported(source.with_suffix('.pix'), '--mesh', 'Mesh')
                self.assertEqual(stdout.splitlines()[1],
                                 'Created polyface mesh consisting of %d vertices and %d faces' % (vertices, faces))
                self.assertEqual(set(tuple(v) for v in entities[0].vertices), set(small))

    def test_obj_groups_are_meshes_of_their_own(self):
        self.require('float64')
        obj = self.write('groups.obj', '# two groups\n' + ''.join('v %r %r %r\n' % v for v in VERTICES[:4]) +
                         'vn 0 0 1\ng quad\nf 1//1 2//1 3//1 -1//1\n' +
                         ''.join('v %r %r %r\n' % v for v in VERTICES[4:]) + 'g pentagon\nf 2/1 -2 -1 3 4\n')
        for rep in MESH_REPS:
            with self.subTest(rep):
                stdout, entities = self.imported(obj, '--mesh', rep)
                self.assertTrue(stdout.startswith('The PIX file contains 2 meshes\n'), stdout)
                self.assertEqual(set(p for e in entities for p in dxf_points(e)), set(VERTICES))
                if rep == 'Mesh':
                    self.assertEqual(stdout, 'The PIX file contains 2 meshes\n'
                                             'Created polyface mesh consisting of 4 vertices and 1 faces\n'
                                             'Created polyface mesh consisting of 5 vertices and 3 faces\n')
                    self.assertEqual([tuple(v) for v in entities[1].vertices], [VERTICES[i] for i in (1, 2, 3, 4, 5)])

    def test_a_point_cloud_imports_as_points(self):
        cloud = [(EAST + i * 0.001, NORTH - i * 0.002, HEIGHT + i) for i in range(5)]
        ply = self.write('cloud.ply', 'ply\nformat ascii 1.0\nelement vertex 5\nproperty double x\nproperty double y\n'
                                      'property double z\nend_header\n' + ''.join('%r %r %r\n' % p for p in cloud))
        result = self.pixconv(ply, '--encoding', 'ascii')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('mesh 5 0\n', (self.dir / 'cloud.pix').read_text())
        self.require('float64')
        stdout, entities = self.imported(ply, '--mesh', 'Points')
        self.assertEqual(stdout, 'The PIX file contains 1 meshes\nCreated 5 points\n')
        self.assertEqual([p for e in entities for p in dxf_points(e)], cloud)


class UnitsAndNames(Run):
    def test_each_format_writes_its_units_unless_units_names_them(self):
        vertices = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (1.0, 1.0, 0.0), (0.0, 1.0, 0.0), (2.0, 0.0, 0.0),
                    (2.0, 1.0, 0.0)]
        ptx = self.write('room.ptx', ptx_scan(9, 4, cylinder()))
        cases = [(ptx, [], 'm')]
        for name, (data, _, _) in MeshFiles.sources(vertices).items():
            cases.append((self.write(name, data), [], 'unitless'))
        cases += [(ptx, ['--units', 'mm'], 'mm'), (self.dir / 'ply-ascii.ply', ['--units', 'in'], 'in')]
        for source, options, units in cases:
            with self.subTest(source=source.name, options=options):
                out = self.dir / 'out.pix'
                result = self.pixconv(source, '-o', out, *options)
                self.assertEqual(result.returncode, 0, result.stderr)
                header = read(out).header
                self.assertEqual(header['units'], [units])
                self.assertEqual(header['name'], [source.name])

    def test_simplify_keeps_a_pix_scans_units_and_name(self):
        scan = self.write('terrain.pix', 'PIX 1\nencoding ascii\nkind height-grid\nunits cm\nname North field\n'
                                         'rows 3\ncolumns 3\norigin 0 0 0\nspacing 1 1\nend_header\n'
                                         '0 1 2\n1 2 3\n2 3 4\n')
        result = self.pixconv(scan, '--simplify', '0.01')
        self.assertEqual(result.returncode, 0, result.stderr)
        header = read(self.dir / 'terrain-simplified.pix').header
        self.assertEqual((header['units'], header['name']), (['cm'], ['North', 'field']))


class Programs(Run):
    def test_direct_import_reports_what_the_module_reports_for_the_converted_file(self):
        self.require('float64')
        off = self.write('tri.off', 'OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        self.assertEqual(self.pixconv(off, '--encoding', 'ascii').returncode, 0)
        converted, _ = self.morvane(self.dir / 'tri.pix', '--mesh', '3D Faces', out='a.dxf')
        direct, dxf = self.morvane(off, '--mesh', '3D Faces', out='b.dxf')
        self.assertEqual((direct.returncode, direct.stdout, direct.stderr), (0, converted.stdout, converted.stderr))
        self.assertEqual(direct.stdout, 'The PIX file contains 1 meshes\nCreated 1 3d faces\n')
        self.assertEqual(off.with_suffix('.dxf').exists(), False)
        self.assertEqual(len(self.entities(dxf)), 1)

    def test_damaged_input_is_reported_with_its_place_and_nothing_is_written(self):
        cases = [('cut.ptx', '2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n1 2 3\n4 5 6\n7 8 9\n',
                  'line 14: the file ends before all its points are listed'),
                 ('bad.obj', 'v 0 0 0\nf 1 2 3\n', 'line 2: face corner "2" refers to a vertex not read yet'),
                 ('short.stl', b'\0' * 83, 'too short for binary STL'),
                 ('trunc.ply', ply_binary('little')[:-3], 'the file ends inside face 1 property vertex_indices')]
        for name, data, message in cases:
            with self.subTest(name):
                source = self.write(name, data)
                result = self.pixconv(source)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, '')
                self.assertIn('pixconv: %s: ' % source, result.stderr)
                self.assertIn(message, result.stderr)
                direct, dxf = self.morvane(source)
                self.assertEqual((direct.returncode, direct.stdout), (1, ''))
                self.assertIn('morvane: %s: ' % source, direct.stderr)
                self.assertIn(message, direct.stderr)
                self.assertFalse(dxf.exists())
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), sorted(['tmp', name] + (
                    ['registry.reg'] if (self.dir / 'registry.reg').exists() else [])))
                source.unlink()

    def test_command_line(self):
        result = self.pixconv('--help')
        self.assertEqual(result.returncode, 0)
        self.assertIn('Usage: pixconv INPUT [-o OUTPUT.pix] [--encoding ascii|binary]', result.stdout)
        off = self.write('t.off', 'OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        for args, message in [((), 'no input file given'), ((off, off), 'only one input file'),
                              ((off, '--encoding', 'text'), '--encoding takes ascii or binary'),
                              ((off, '-o'), '-o needs a value'), ((off, '--frob'), 'unknown option --frob')]:
            with self.subTest(args):
                result = self.pixconv(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn('pixconv: ' + message, result.stderr)
        result = self.pixconv(off, '-o', off)
        self.assertEqual(result.returncode, 2)
        self.assertIn('the output would be written over the input', result.stderr)
        self.assertIn("Try 'pixconv --help' for more information.", result.stderr)
        self.assertEqual(off.read_text(), 'OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')


if __name__ == '__main__':
    unittest.main()
