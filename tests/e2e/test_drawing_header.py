"""End-to-end: what the drawing's header says about it, read back with ezdxf.
$EXTMIN and $EXTMAX are the bounds of the geometry written, in every
representation, at georeferenced coordinates, ASCII and binary; $INSUNITS is
the units of the scan that morvane made the drawing of, and cadhost leaves an
open drawing's units as they are."""
import itertools
import math
import subprocess

import ezdxf
from ezdxf.math import OCS

from test_georeferenced import EASTING, HEIGHT, LAST_DIGITS, NORTHING, header
from test_morvane import BIN, MorvaneRun

# Angles sampled along a circle or an arc: the sampled bounds fall short of
# the true ones by at most radius * (1 - cos(pi / SAMPLES)).
SAMPLES = 20000


def arc_points(entity, start, sweep):
    ocs = OCS(entity.dxf.extrusion)
    centre = entity.dxf.center
    radius = entity.dxf.radius
    for k in range(SAMPLES + 1):
        t = math.radians(start + sweep * k / SAMPLES)
        yield ocs.to_wcs((centre.x + radius * math.cos(t), centre.y + radius * math.sin(t), centre.z))


def geometry(entity):
    """The points that bound ENTITY, and how far short of its true bounds they may fall."""
    kind = entity.dxftype()
    if kind == 'POINT':
        return [entity.dxf.location], 0.0
    if kind == 'LINE':
        return [entity.dxf.start, entity.dxf.end], 0.0
    if kind == '3DFACE':
        return [entity.dxf.get('vtx%d' % i) for i in range(4)], 0.0
    if kind == 'MESH':
        return list(entity.vertices), 0.0
    if kind == 'POLYLINE':
        return [v.dxf.location for v in entity.vertices], 0.0
    if kind == 'SPLINE':
        # A spline is bounded by its control points: its curve lies inside them.
        return list(entity.control_points), 0.0
    if kind == 'CIRCLE':
        return list(arc_points(entity, 0.0, 360.0)), entity.dxf.radius * (1 - math.cos(math.pi / SAMPLES))
    if kind == 'ARC':
        sweep = (entity.dxf.end_angle - entity.dxf.start_angle) % 360.0 or 360.0
        return (list(arc_points(entity, entity.dxf.start_angle, sweep)),
                entity.dxf.radius * (1 - math.cos(math.pi / SAMPLES)))
    raise AssertionError('unexpected entity ' + kind)


class Extents(MorvaneRun):
    def pixgen(self, *args):
        target = self.dir / ('%s.pix' % args[0])
        subprocess.run([str(BIN / 'pixgen'), *args, '--origin', repr(EASTING), repr(NORTHING), repr(HEIGHT),
                        '--encoding', 'binary', '--scalar', 'float64', '--noise', '0', str(target)],
                       check=True, timeout=60)
        return target

    def check_extents(self, scan, *options):
        result, dxf = self.morvane(scan, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        doc = ezdxf.readfile(str(dxf))
        low, high = [math.inf] * 3, [-math.inf] * 3
        slack = 0.0
        kinds = set()
        for entity in doc.modelspace():
            kinds.add(entity.dxftype())
            points, short = geometry(entity)
            slack = max(slack, short)
            for p in points:
                for i in range(3):
                    low[i] = min(low[i], p[i])
                    high[i] = max(high[i], p[i])
        extmin, extmax = doc.header['$EXTMIN'], doc.header['$EXTMAX']
        if slack == 0.0:
            # Points, corners, vertices and control points: the very doubles.
            self.assertEqual(tuple(extmin), tuple(low))
            self.assertEqual(tuple(extmax), tuple(high))
        else:
            # Circles and arcs: the true bounds lie just beyond the samples.
            for i in range(3):
                self.assertLessEqual(extmin[i], low[i] + LAST_DIGITS, i)
                self.assertGreaterEqual(extmin[i], low[i] - slack - LAST_DIGITS, i)
                self.assertGreaterEqual(extmax[i], high[i] - LAST_DIGITS, i)
                self.assertLessEqual(extmax[i], high[i] + slack + LAST_DIGITS, i)
        # The model layout's extents are the drawing's.
        model = doc.layouts.get('Model').dxf_layout
        self.assertEqual(tuple(model.dxf.extmin), tuple(extmin))
        self.assertEqual(tuple(model.dxf.extmax), tuple(extmax))
        return kinds

    def test_every_surface_representation_of_a_georeferenced_grid(self):
        cases = [
            # A vase on a turntable: its rings are circles about a vertical axis.
            ('turntable', '--rows', '12', '--columns', '37'),
            # A cylinder lying along y: its rows are arcs in upright planes.
            ('cylinder', '--rows', '6', '--columns', '25'),
            # A terrain: splines, polylines and lines of every slope.
            ('relief', '--rows', '10', '--columns', '12'),
        ]
        kinds = set()
        for case in cases:
            scan = self.pixgen(*case)
            for representation in ('Mesh', '3D Faces', 'Splines', 'Polylines', 'Lines', 'Points'):
                for binary in ((), ('--binary',)):
                    with self.subTest(case[0], representation=representation, binary=bool(binary)):
                        kinds |= self.check_extents(scan, '--surface', representation, *binary)
        # Every kind of entity the import makes was among them.
        self.assertEqual(kinds, {'MESH', '3DFACE', 'SPLINE', 'CIRCLE', 'ARC', 'LINE', 'POLYLINE', 'POINT'})

    def test_every_mesh_representation_of_georeferenced_meshes(self):
        scan = self.pixgen('meshes', '--count', '3')
        for representation in ('Mesh', '3D Faces', 'Lines', 'Points'):
            with self.subTest(representation):
                self.check_extents(scan, '--mesh', representation)

    def test_an_empty_drawing_keeps_the_extents_autocad_writes_for_none(self):
        scan = self.pixgen('meshes', '--count', '3')
        result, dxf = self.morvane(scan, '--mesh', 'none')
        self.assertEqual(result.returncode, 0, result.stderr)
        doc = ezdxf.readfile(str(dxf))
        self.assertEqual(len(doc.modelspace()), 0)
        self.assertEqual(tuple(doc.header['$EXTMIN']), (1e20, 1e20, 1e20))
        self.assertEqual(tuple(doc.header['$EXTMAX']), (-1e20, -1e20, -1e20))


def grid(*lines):
    """A small ASCII height-grid with the header LINES added."""
    return header('encoding ascii', 'kind height-grid', *lines, 'rows 2', 'columns 2', 'origin 0 0 0',
                  'spacing 1 1', 'end_header') + b'0 1\n2 3\n'


class Units(MorvaneRun):
    def insunits(self, dxf):
        return ezdxf.readfile(str(dxf)).header['$INSUNITS']

    def test_a_drawing_of_a_scan_measures_what_the_scan_measures(self):
        # A simplified scan is handed to the import in memory: its units travel with it.
        cases = [('mm', 4), ('cm', 5), ('m', 6), ('in', 1), ('ft', 2), ('us-ft', 21), (None, 4)]
        for (units, insunits), options in itertools.product(cases, ([], ['--simplify', '0.5'])):
            with self.subTest(units=units, options=options):
                scan = self.dir / 'scan.pix'
                scan.write_bytes(grid(*(['units ' + units] if units else [])))
                result, dxf = self.morvane(scan, '--surface', 'Points', '--mesh', 'Points', *options)
                self.assertEqual(result.returncode, 0, result.stderr)
                # Nothing but the simplifier's own line: no word of the units.
                self.assertNotIn('units', result.stderr)
                self.assertEqual(self.insunits(dxf), insunits)

    def test_a_converted_scan_measures_what_its_format_says_unless_units_says_otherwise(self):
        # PTX and E57 are in metres; PLY says no units: unitless (0). --units
        # names them whatever the scan says, a PIX file's units line too.
        ply = self.dir / 'scan.ply'
        ply.write_text('ply\nformat ascii 1.0\nelement vertex 3\nproperty double x\nproperty double y\n'
                       'property double z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n'
                       '0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        ptx = self.dir / 'scan.ptx'
        ptx.write_text('2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n'
                       '1 2 3 0.5\n1 2 4 0.5\n2 2 3 0.5\n2 2 4 0.5\n')
        e57 = self.dir / 'scan.e57'
        made = subprocess.run([str(BIN / 'e57gen'), str(e57), '--rows', '4', '--columns', '4'], capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        pix = self.dir / 'scan.pix'
        pix.write_bytes(grid('units m'))
        cases = [(ply, [], 0), (ply, ['--units', 'mm'], 4), (ply, ['--units', 'IN'], 1), (ptx, [], 6),
                 (e57, [], 6), (ptx, ['--simplify', '0.5'], 6), (ptx, ['--units', 'cm'], 5),
                 (pix, ['--units', 'unitless'], 0)]
        for scan, options, insunits in cases:
            with self.subTest(scan=scan.name, options=options):
                result, dxf = self.morvane(scan, '--mesh', 'Points', '--surface', 'Points', *options)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.insunits(dxf), insunits)

    def test_units_takes_only_the_units_pix_names(self):
        result, _ = self.morvane(self.dir / 'scan.pix', '--units', 'yd')
        self.assertEqual(result.returncode, 2)
        self.assertIn('--units takes mm, cm, m, in, ft, us-ft or unitless, not "yd"', result.stderr)

    def test_cadhost_leaves_the_open_drawings_units_alone(self):
        scan = self.dir / 'scan.pix'
        scan.write_bytes(grid('units m'))
        for given, expected in ((None, 0), ('5', 5)):
            with self.subTest(given):
                dxf = self.dir / 'host.dxf'
                script = self.dir / 'import.scr'
                script.write_text('Morvane\n%s\n201=Points\nok\nDXFOUT %s\n' % (scan, dxf))
                command = [str(BIN / 'cadhost'), '--load', str(BIN / 'Morvane.arx')]
                if given:
                    command += ['--set', 'INSUNITS=' + given]
                result = subprocess.run(command + [str(script)], capture_output=True, text=True, env=self.env,
                                        timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.insunits(dxf), expected)

    def test_cadhost_refuses_units_outside_0_to_24(self):
        for value in ('25', '-1', 'm', ''):
            with self.subTest(value):
                result = subprocess.run([str(BIN / 'cadhost'), '--set', 'INSUNITS=' + value],
                                        input='', capture_output=True, text=True, env=self.env, timeout=60)
                self.assertEqual(result.returncode, 2)
                self.assertIn('INSUNITS takes 0 to 24', result.stderr)


if __name__ == '__main__':
    import unittest
    unittest.main()
