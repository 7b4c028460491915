"""End-to-end: morvane on the samples, checked on its command line, its boxes,
its exit status and the DXF it saves (read back with ezdxf)."""
import os
import pathlib
import subprocess
import tempfile
import unittest

import ezdxf

from pixfile import read_pix

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
SAMPLES = pathlib.Path(os.environ['MORVANE_SAMPLES'])
FIXTURES = pathlib.Path(os.environ['MORVANE_PIX_FIXTURES'])
CAPTION = 'Morvane for AutoCAD 2011 version 1.0'


class MorvaneRun(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.dir / 'registry.reg'))

    def tearDown(self):
        self.tmp.cleanup()

    def morvane(self, scan, *options, out='out.dxf'):
        target = self.dir / out
        result = subprocess.run([str(BIN / 'morvane'), *options, '-o', str(target), str(scan)],
                                capture_output=True, text=True, env=self.env, timeout=120)
        return result, target

    def entities(self, dxf):
        doc = ezdxf.readfile(str(dxf))
        auditor = doc.audit()
        self.assertEqual(len(auditor.errors), 0, [str(e.message) for e in auditor.errors])
        self.assertEqual(len(auditor.fixes), 0, [str(e.message) for e in auditor.fixes])
        return list(doc.modelspace())


class SurfaceImport(MorvaneRun):
    def test_each_representation_prints_its_counts_and_writes_them(self):
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        info = read_pix(scan)
        r, c = info['rows'], info['columns']
        head = 'The PIX file contains a surface with %d rows and %d columns\n' % (r, c)
        cases = [
            ('Mesh', 'Created polyface mesh consisting of %d vertices and %d faces\n' % (r * c, (r - 1) * (c - 1)),
             {'MESH': 1}),
            ('3D Faces', 'Created %d 3d faces\n' % ((r - 1) * (c - 1)), {'3DFACE': (r - 1) * (c - 1)}),
            ('Polylines', 'Created %d polylines\n' % (r + c), {'POLYLINE': r + c}),
            ('Lines', 'Created %d lines\n' % (r * (c - 1) + c * (r - 1)), {'LINE': r * (c - 1) + c * (r - 1)}),
            ('Points', 'Created %d points\n' % (r * c), {'POINT': r * c}),
            ('Splines', 'Created %d splines\n' % (r + c), None),
        ]
        for item, message, types in cases:
            with self.subTest(item):
                result, dxf = self.morvane(scan, '--surface', item)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, head + message)
                found = {}
                for e in self.entities(dxf):
                    found[e.dxftype()] = found.get(e.dxftype(), 0) + 1
                if types is not None:
                    self.assertEqual(found, types)
                else:
                    self.assertEqual(sum(found.values()), r + c)

    def test_points_land_at_the_grid_coordinates_in_order(self):
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        info = read_pix(scan)
        result, dxf = self.morvane(scan, '--surface', 'Points')
        self.assertEqual(result.returncode, 0, result.stderr)
        points = [tuple(e.dxf.location) for e in self.entities(dxf)]
        self.assertEqual(len(points), len(info['points']))
        for got, want in zip(points, info['points']):
            for a, b in zip(got, want):
                self.assertAlmostEqual(a, b, places=9)

    def test_turntable_rows_are_closed_polylines(self):
        scan = SAMPLES / 'vase-turntable-24x37-binary.pix'
        info = read_pix(scan)
        result, dxf = self.morvane(scan, '--surface', 'Polylines')
        self.assertEqual(result.returncode, 0, result.stderr)
        polylines = self.entities(dxf)
        rows, columns = polylines[:info['rows']], polylines[info['rows']:]
        self.assertTrue(all(p.is_closed and len(p.vertices) == info['columns'] - 1 for p in rows))
        self.assertTrue(all(not p.is_closed and len(p.vertices) == info['rows'] for p in columns))

    def test_splines_take_the_simplest_shape_that_fits(self):
        # The vase's rings are circles, its profiles free curves (rings repeat
        # their first point, so the closing column is not fitted twice).
        vase = SAMPLES / 'vase-turntable-24x37-binary.pix'
        result, dxf = self.morvane(vase, '--surface', 'Splines')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines()[-1], 'Created %d splines' % (24 + 36))
        types = [e.dxftype() for e in self.entities(dxf)]
        self.assertEqual(types, ['CIRCLE'] * 24 + ['SPLINE'] * 36)
        # Rows across a cylinder's curvature are arcs; its straight columns lines.
        cylinder = SAMPLES / 'cylinder-section-20x25-binary-float64.pix'
        result, dxf = self.morvane(cylinder, '--surface', 'Splines')
        self.assertEqual(result.returncode, 0, result.stderr)
        written = self.entities(dxf)
        self.assertEqual([e.dxftype() for e in written], ['ARC'] * 20 + ['LINE'] * 25)
        for arc in written[:20]:
            self.assertAlmostEqual(arc.dxf.radius, 25.0, delta=25.0 * 1e-5)

    def test_choices_are_remembered_for_the_next_run(self):
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        result, _ = self.morvane(scan, '--surface', '5', '--mesh', 'Lines', '--warning', 'off')
        self.assertEqual(result.returncode, 0, result.stderr)
        result, dxf = self.morvane(scan)
        self.assertTrue(result.stdout.endswith('Created 1200 points\n'), result.stdout)
        store = (self.dir / 'registry.reg').read_text(encoding='utf-8', errors='replace').replace('\x00', '')
        self.assertIn('"Mesh"=dword:00000002', store)
        self.assertIn('"Surface"=dword:00000005', store)
        self.assertIn('"Warning"=dword:00000000', store)

    def test_empty_selection_prints_only_the_summary(self):
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        result, dxf = self.morvane(scan, '--surface', 'none')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, 'The PIX file contains a surface with 30 rows and 40 columns\n')
        self.assertEqual(self.entities(dxf), [])


class MeshImport(MorvaneRun):
    def test_each_mesh_gets_its_own_line(self):
        scan = SAMPLES / 'meshes-3-ascii.pix'
        meshes = read_pix(scan)['meshes']
        head = 'The PIX file contains %d meshes\n' % len(meshes)
        result, dxf = self.morvane(scan, '--mesh', '3D Faces')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, head + ''.join('Created %d 3d faces\n' % f for _, f in meshes))
        self.assertEqual(len(self.entities(dxf)), sum(f for _, f in meshes))

        result, dxf = self.morvane(scan, '--mesh', 'Mesh')
        self.assertEqual(result.stdout, head + ''.join(
            'Created polyface mesh consisting of %d vertices and %d faces\n' % m for m in meshes))
        written = self.entities(dxf)
        self.assertEqual([len(m.vertices) for m in written], [v for v, _ in meshes])
        self.assertEqual([len(m.faces) for m in written], [f for _, f in meshes])


ONE_ROW = (b'PIX 1\nencoding ascii\nkind height-grid\nrows 1\ncolumns 5\norigin 0 0 0\nspacing 1 1\nend_header\n'
           b'0 1 2 3 4\n')
ONE_SPOT = b'PIX 1\nencoding ascii\nkind point-grid\nrows 2\ncolumns 2\nend_header\n' + b'1 2 3 ' * 4 + b'\n'
HOLES = (b'PIX 1\nencoding ascii\nkind point-grid\nrows 2\ncolumns 3\nmissing nan\nend_header\n'
         b'0 0 0 nan nan nan 2 0 0\nnan nan nan 1 1 0 nan nan nan\n')


class NothingDrawn(MorvaneRun):
    def test_a_representation_that_draws_nothing_fails_and_leaves_the_old_drawing(self):
        cases = [
            (ONE_ROW, 'Mesh', 'a grid of 1 row and 5 columns has no cell to make a face of'),
            (ONE_ROW, '3D Faces', 'a grid of 1 row and 5 columns has no cell to make a face of'),
            (HOLES, 'Mesh', 'no cell of the grid of 2 rows and 3 columns has all four corners present'),
            (ONE_SPOT, 'Splines', 'no row or column of the grid of 2 rows and 2 columns has two points present'),
        ]
        for data, surface, why in cases:
            with self.subTest(surface=surface, why=why):
                scan = self.dir / 'scan.pix'
                scan.write_bytes(data)
                dxf = self.dir / 'out.dxf'
                dxf.write_text('an earlier drawing')
                result, _ = self.morvane(scan, '--surface', surface)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn('morvane: %s: nothing was drawn: %s' % (scan, why), result.stderr)
                self.assertEqual(dxf.read_text(), 'an earlier drawing')
                # The same scan as points draws them, and succeeds.
                result, _ = self.morvane(scan, '--surface', 'Points')
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(self.entities(dxf))

    def test_in_a_batch_the_scan_that_drew_nothing_fails_and_the_others_are_saved(self):
        empty = self.dir / 'row.pix'
        empty.write_bytes(ONE_ROW)
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        result = subprocess.run([str(BIN / 'morvane'), '--surface', 'Mesh', '--out-dir', str(self.dir / 'out'),
                                 str(empty), str(scan)], capture_output=True, text=True, env=self.env, timeout=120)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn('== %s: failed\n' % empty, result.stdout)
        self.assertIn('nothing was drawn', result.stdout)
        self.assertIn('1 scan imported, 1 failed', result.stdout + result.stderr)
        self.assertEqual(sorted(p.name for p in (self.dir / 'out').iterdir()), ['relief-40x30-ascii.dxf'])


class Refusals(MorvaneRun):
    def test_every_refused_fixture_shows_a_box_and_writes_nothing(self):
        fixtures = sorted(f for f in FIXTURES.glob('*.pix')
                          if not f.name.startswith('valid-') and f.name != 'format-example.pix')
        self.assertGreater(len(fixtures), 10)
        for scan in fixtures:
            with self.subTest(scan.name):
                result, dxf = self.morvane(scan, '--surface', 'Points', '--mesh', 'Points')
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout, '')
                self.assertIn(CAPTION + ': ', result.stderr)
                if dxf.exists():
                    self.assertEqual(self.entities(dxf), [])

    def test_missing_file_is_refused(self):
        result, _ = self.morvane(self.dir / 'nowhere.pix')
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, '')
        self.assertIn(CAPTION + ': ', result.stderr)

    def test_usage_errors_exit_2(self):
        for args in ([], ['--surface'], ['--no-such-option', 'x.pix'], ['--warning', 'maybe', 'x.pix']):
            with self.subTest(args):
                result = subprocess.run([str(BIN / 'morvane'), *args], capture_output=True, text=True,
                                        env=self.env, timeout=60)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, '')


if __name__ == '__main__':
    unittest.main()
