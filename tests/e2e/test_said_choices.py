"""End-to-end: what morvane's choices leave out is said. A scan converted from
points alone (PLY, OBJ or OFF vertices without faces) comes in as points
whatever --mesh says, with a note, and the stored mesh choice stays as it was;
a stored `none` that leaves a scan's data out is said with the option that
changes it; --timings counts the conversion as a stage of its own and the
whole run in its total."""
import collections
import os
import pathlib
import random
import re
import subprocess
import tempfile
import unittest

import ezdxf

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
SAMPLES = pathlib.Path(os.environ['MORVANE_SAMPLES'])
EAST, NORTH = 512345.678, 5401234.567


def cloud_points(count=500, seed=3):
    rng = random.Random(seed)
    return [(EAST + rng.uniform(0, 20), NORTH + rng.uniform(0, 20), 300 + rng.uniform(0, 5)) for _ in range(count)]


def ply_cloud(points):
    """As scan software exports a cloud: doubles, colours, no faces."""
    head = ('ply\nformat ascii 1.0\nelement vertex %d\nproperty double x\nproperty double y\nproperty double z\n'
            'property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n' % len(points))
    return head + ''.join('%r %r %r 200 180 90\n' % p for p in points)


def obj_cloud(points):
    return ''.join('v %r %r %r\n' % p for p in points)


def off_cloud(points):
    return 'OFF\n%d 0 0\n' % len(points) + ''.join('%r %r %r\n' % p for p in points)


class Run(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.store = self.dir / 'registry.reg'
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.store))

    def tearDown(self):
        self.tmp.cleanup()

    def morvane(self, *args):
        return subprocess.run([str(BIN / 'morvane'), *map(str, args)], capture_output=True, text=True,
                              env=self.env, timeout=120)

    def kinds(self, dxf):
        doc = ezdxf.readfile(str(dxf))
        self.assertEqual(len(doc.audit().errors), 0)
        return collections.Counter(e.dxftype() for e in doc.modelspace()), list(doc.modelspace())

    def stored(self):
        """The stored choices, by name, as the store's text holds them."""
        if not self.store.exists():
            return {}
        return dict(re.findall(r'"(\w+)"=dword:([0-9a-f]{8})', self.store.read_text()))


class PointClouds(Run):
    def test_a_cloud_comes_in_as_points_whatever_the_mesh_choice(self):
        points = cloud_points()
        for name, text in (('cloud.ply', ply_cloud(points)), ('cloud.obj', obj_cloud(points)),
                           ('cloud.off', off_cloud(points))):
            scan = self.dir / name
            scan.write_text(text)
            for mesh in ('Mesh', '3D Faces', 'Lines', 'Points', 'none'):
                with self.subTest(scan=name, mesh=mesh):
                    dxf = self.dir / 'cloud.dxf'
                    result = self.morvane('--mesh', mesh, '-o', dxf, scan)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stdout, 'The PIX file contains 1 meshes\nCreated 500 points\n')
                    self.assertEqual(result.stderr, '%s holds points only: imported as Points\n' % scan)
                    counts, entities = self.kinds(dxf)
                    self.assertEqual(counts, {'POINT': 500})
                    self.assertEqual(sorted(tuple(e.dxf.location) for e in entities), sorted(points))

    def test_the_stored_mesh_choice_is_not_changed(self):
        scan = self.dir / 'cloud.ply'
        scan.write_text(ply_cloud(cloud_points(20)))
        # A fresh store keeps no mesh choice, and still keeps none after a cloud.
        result = self.morvane('--surface', 'Lines', '-o', self.dir / 'a.dxf', scan)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.stored(), {'Surface': '00000004', 'Warning': '00000001'})
        # A stored choice stays what it was, whatever --mesh says for the cloud.
        mesh = self.dir / 'tri.off'
        mesh.write_text('OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        self.assertEqual(self.morvane('--mesh', '3D Faces', '-o', self.dir / 'b.dxf', mesh).returncode, 0)
        self.assertEqual(self.stored()['Mesh'], '00000001')
        result = self.morvane('--mesh', 'Lines', '-o', self.dir / 'c.dxf', scan)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.stored()['Mesh'], '00000001')
        # And the next mesh is drawn as the stored choice says.
        result = self.morvane('-o', self.dir / 'd.dxf', mesh)
        self.assertEqual(result.stdout, 'The PIX file contains 1 meshes\nCreated 1 3d faces\n')

    def test_meshes_with_faces_and_pix_files_keep_the_mesh_choice(self):
        mesh = self.dir / 'tri.off'
        mesh.write_text('OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        result = self.morvane('--mesh', 'Lines', '-o', self.dir / 'tri.dxf', mesh)
        self.assertEqual((result.returncode, result.stderr), (0, ''))
        self.assertEqual(self.kinds(self.dir / 'tri.dxf')[0], {'LINE': 3})
        # A PIX file of vertices without faces, given directly, is imported as
        # asked: as Mesh it shows nothing, which is said, and nothing is saved.
        pix = self.dir / 'cloud.pix'
        pix.write_text('PIX 1\nencoding ascii\nkind meshes\nmeshes 1\nmesh 3 0\nend_header\n0 0 0\n1 0 0\n0 1 0\n')
        result = self.morvane('--mesh', 'Mesh', '-o', self.dir / 'pix.dxf', pix)
        self.assertEqual((result.returncode, result.stderr),
                         (1, 'morvane: %s: nothing was drawn: its mesh has no faces (choose --mesh Points); '
                             'no drawing was written\n' % pix))
        self.assertEqual(result.stdout, 'The PIX file contains 1 meshes\n'
                                        'Created polyface mesh consisting of 3 vertices and 0 faces\n')
        self.assertFalse((self.dir / 'pix.dxf').exists())

    def test_every_scan_of_a_batch_is_treated_alike(self):
        cloud = self.dir / 'cloud.ply'
        cloud.write_text(ply_cloud(cloud_points(30)))
        mesh = self.dir / 'tri.off'
        mesh.write_text('OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        result = self.morvane('--mesh', 'Lines', '--out-dir', self.dir / 'out', cloud, mesh)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn('== %s: imported into %s\n%s holds points only: imported as Points\n' %
                      (cloud, self.dir / 'out' / 'cloud.dxf', cloud), result.stdout)
        self.assertEqual(self.kinds(self.dir / 'out' / 'cloud.dxf')[0], {'POINT': 30})
        self.assertEqual(self.kinds(self.dir / 'out' / 'tri.dxf')[0], {'LINE': 3})
        self.assertEqual(self.stored()['Mesh'], '00000002')


class StoredNone(Run):
    def test_data_a_stored_none_leaves_out_is_said(self):
        grid = SAMPLES / 'relief-40x30-ascii.pix'
        meshes = SAMPLES / 'meshes-3-ascii.pix'
        cases = [
            # (options, scan, standard error)
            (['--surface', 'none'], grid, '%s: the surface grid is not imported: --surface none leaves it out\n'),
            ([], grid, '%s: the surface grid is not imported: the stored surface choice is none '
                       '(choose one with --surface)\n'),
            ([], meshes, ''),  # the meshes' choice is not none
            (['--mesh', 'none'], meshes, '%s: the meshes are not imported: --mesh none leaves them out\n'),
            ([], meshes, '%s: the meshes are not imported: the stored mesh choice is none (choose one with --mesh)\n'),
            ([], grid, '%s: the surface grid is not imported: the stored surface choice is none '
                       '(choose one with --surface)\n'),
            (['--surface', 'Points', '--mesh', 'Points'], grid, ''),
            ([], grid, ''),
            ([], meshes, ''),
        ]
        for index, (options, scan, message) in enumerate(cases):
            with self.subTest(index=index, options=options, scan=scan.name):
                dxf = self.dir / 'out.dxf'
                result = self.morvane(*options, '-o', dxf, scan)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, message % scan if message else '')
                counts, _ = self.kinds(dxf)
                self.assertEqual(sum(counts.values()) == 0, bool(message))

    def test_a_fresh_store_imports_grids_as_splines_and_meshes_as_meshes(self):
        result = self.morvane('-o', self.dir / 'grid.dxf', SAMPLES / 'relief-40x30-ascii.pix')
        self.assertEqual((result.returncode, result.stderr), (0, ''))
        self.assertIn('Created 70 splines', result.stdout)
        self.assertEqual(self.stored(), {'Mesh': '00000000', 'Surface': '00000002', 'Warning': '00000001'})


class Timings(Run):
    STAGE = re.compile(r'([A-Za-z ]+) ([0-9]+\.[0-9]{3}) s')

    def timings(self, result):
        lines = [line for line in result.stderr.splitlines() if line.startswith('morvane: timings: ')]
        self.assertEqual(len(lines), 1, result.stderr)
        return [(name.strip(), float(seconds))
                for name, seconds in self.STAGE.findall(lines[0][len('morvane: timings: '):])]

    def test_the_conversion_is_a_stage_and_the_total_holds_every_stage(self):
        ply = self.dir / 'cloud.ply'
        ply.write_text(ply_cloud(cloud_points(2000)))
        stl = self.dir / 'tri.stl'
        stl.write_text('solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n'
                       'endloop\nendfacet\nendsolid t\n')
        for scan, converted in ((ply, True), (stl, True), (SAMPLES / 'relief-40x30-ascii.pix', False)):
            with self.subTest(scan.name):
                result = self.morvane('--timings', '--mesh', 'Mesh', '-o', self.dir / 'out.dxf', scan)
                self.assertEqual(result.returncode, 0, result.stderr)
                stages = self.timings(result)
                names = [name for name, _ in stages]
                self.assertEqual(names[-2:], ['other', 'total'])
                self.assertEqual('Converting scan' in names, converted)
                if converted:
                    self.assertLess(names.index('Converting scan'), names.index('Reading scan'))
                # Each figure is rounded to a thousandth of a second.
                self.assertGreaterEqual(stages[-1][1] + 0.0005 * len(stages), sum(s for _, s in stages[:-1]))

    def test_a_scan_that_cannot_be_converted_still_gets_its_timings(self):
        bad = self.dir / 'bad.obj'
        bad.write_text('v 0 0 0\nf 1 2 3\n')
        result = self.morvane('--timings', '-o', self.dir / 'out.dxf', bad)
        self.assertEqual(result.returncode, 1)
        names = [name for name, _ in self.timings(result)]
        self.assertEqual(names, ['Converting scan', 'other', 'total'])


if __name__ == '__main__':
    unittest.main()
