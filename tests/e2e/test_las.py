"""End-to-end: LAS files, published ones and ones written by the tests' own
writer (lasfile.py), converted by pixconv and imported by morvane, compared
with the points the writer's independent reader decodes: every coordinate
exactly, colours (8-bit values kept, 16-bit ones rounded), intensities and
classes; the units the coordinate system names, down to the drawing's
$INSUNITS; --classes; damaged headers and LAZ files refused, nothing written."""
import os
import pathlib
import re
import subprocess
import unittest

import ezdxf

import lasfile
from lasfile import Point
from pixfile import read
from test_pixconv import BIN, Run

SHARED = pathlib.Path(os.environ.get('MORVANE_SHARED_LAS', '/nonexistent'))

LAZ = 'LAZ (compressed LAS) files cannot be read: decompress it to LAS first, for example with laszip or PDAL'
UTM_FOOT = ('PROJCS["NAD83 / Texas Central (ftUS)",GEOGCS["NAD83",DATUM["North_American_Datum_1983",'
            'SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],'
            'PROJECTION["Lambert_Conformal_Conic_2SP"],PARAMETER["false_easting",2296583.333],%s,'
            'AXIS["X",EAST],AXIS["Y",NORTH],AUTHORITY["EPSG","2277"]]')


def sample_points(count=7, big_colours=True):
    """Points with every field varied: negative and large stored values,
    classes 0 to 31 spread, colours above 255 where BIG_COLOURS."""
    points = []
    for i in range(count):
        raw = (2000000000 - 123457 * i, -1999999999 + 7 * i * i, 1000 * i - 3)
        rgb = (i * 9000 + 1, 65535 - i * 5000, 256 + i) if big_colours else (i * 30, 255 - i, 7)
        points.append(Point(raw, intensity=i * 9000 + 5, classification=(2, 9, 2, 31, 6, 2, 0)[i % 7], rgb=rgb,
                            returns=(1 + i % 3, 3)))
    return points


class LasRun(Run):
    def convert(self, path, *options):
        """pixconv's PIX of PATH, read back (after exit status 0)."""
        result = self.pixconv(path, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return read(path.with_suffix('.pix')), result

    def assertReadExactly(self, path, keep=None):
        """PATH converted gives the reference reader's points (those of the
        classes KEEP, where given), colours and intensities, in order."""
        ref = lasfile.Read(path.read_bytes())
        pix, _ = self.convert(path, *(['--classes', ','.join(map(str, keep))] if keep else []))
        kept = [i for i, c in enumerate(ref.classification) if keep is None or c in keep]
        self.assertEqual(pix.kind, 'meshes')
        self.assertEqual(pix.header['scalar'], ['float64'])
        vertices, faces = pix.meshes[0]
        self.assertEqual(faces, [])
        self.assertEqual(vertices, [ref.xyz[i] for i in kept])
        if any(any(c) for c in ref.rgb):
            rgb8 = ref.rgb8()
            self.assertEqual(pix.rgb, [rgb8[i] for i in kept])
        else:
            self.assertEqual(pix.rgb, [])
        if any(ref.intensity):
            self.assertEqual(pix.intensity, [float(ref.intensity[i]) for i in kept])
            self.assertEqual(pix.header['intensity-limits'],
                             ['%d' % min(pix.intensity), '%d' % max(pix.intensity)])
        return ref, pix

    def assertDrawn(self, path, *options):
        """morvane draws PATH's points as POINTs at full precision, each in
        the true colour of a point of the file at its place."""
        ref = lasfile.Read(path.read_bytes())
        result, dxf = self.morvane(path, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('%s holds points only: imported as Points' % path, result.stderr)
        doc = ezdxf.readfile(str(dxf))
        entities = list(doc.modelspace())
        self.assertTrue(all(e.dxftype() == 'POINT' for e in entities))
        colours = {}
        for xyz, rgb in zip(ref.xyz, ref.rgb8() if ref.rgb else [None] * len(ref.xyz)):
            colours.setdefault(xyz, set()).add(rgb)
        drawn = [tuple(e.dxf.location) for e in entities]
        # The import draws a mesh's vertices at distinct places once each, and
        # says how many it drew at a place already drawn.
        self.assertEqual(sorted(drawn), sorted(colours))
        repeated = len(ref.xyz) - len(colours)
        said = re.findall(r': (\d+) points? lies? at the place of another', result.stderr)
        self.assertEqual([int(n) for n in said], [repeated] if repeated else [], result.stderr)
        for entity, xyz in zip(entities, drawn):
            self.assertIn(entity.rgb, colours[xyz])
        return doc, result


@unittest.skipUnless(SHARED.is_dir(), 'the published LAS samples (MORVANE_SHARED_LAS) are not present')
class PublishedFiles(LasRun):
    def copy(self, name):
        return self.write(name, (SHARED / name).read_bytes())

    def test_every_point_colour_and_intensity_is_read_exactly(self):
        for name in ('sample_c.las', '1.2-with-color.las'):
            with self.subTest(name):
                ref, pix = self.assertReadExactly(self.copy(name))
                self.assertEqual(len(pix.meshes[0][0]), len(ref.xyz))
                self.assertEqual(pix.header['units'], ['unitless'])

    def test_eight_bit_colours_are_told_from_sixteen_bit_ones(self):
        _, result = self.convert(self.copy('1.2-with-color.las'))
        self.assertIn('its colours never exceed 255: read as 8-bit values', result.stderr)
        pix, result = self.convert(self.copy('sample_c.las'))
        self.assertNotIn('8-bit', result.stderr)
        self.assertGreater(max(max(c) for c in pix.rgb), 200)

    def test_classes_keep_their_points(self):
        for name, keep in (('sample_c.las', [2]), ('sample_c.las', [5, 6, 31]), ('1.2-with-color.las', [1])):
            with self.subTest(name, keep=keep):
                path = self.copy(name)
                ref, pix = self.assertReadExactly(path, keep)
                left = sum(c not in keep for c in ref.classification)
                result = self.pixconv(path, '--classes', ','.join(map(str, keep)))
                self.assertIn('%s: kept %d points of class' % (path, len(ref.xyz) - left), result.stderr)
                self.assertIn('left out %d of other classes' % left, result.stderr)

    def test_morvane_draws_the_points_in_their_colours(self):
        for name in ('sample_c.las', '1.2-with-color.las'):
            with self.subTest(name):
                doc, result = self.assertDrawn(self.copy(name))
                self.assertEqual(doc.header['$INSUNITS'], 0)
                self.assertIn('the file names no coordinate system: its units are unknown', result.stderr)


class WrittenFiles(LasRun):
    def test_every_point_format_is_read_exactly(self):
        for fmt in range(11):
            version = (1, 4) if fmt >= 6 else (1, 3) if fmt >= 4 else (1, 2)
            for extra in (0, 5):
                with self.subTest(format=fmt, extra=extra):
                    path = self.write('f%d.las' % fmt, lasfile.write(
                        sample_points(), fmt=fmt, version=version, scale=(0.001, 0.0025, 1e-7),
                        offset=(500000.5, -4000000.25, 12.125), extra=extra))
                    self.assertReadExactly(path)

    def test_formats_6_and_7_are_drawn_at_full_precision(self):
        for fmt in (6, 7):
            with self.subTest(format=fmt):
                path = self.write('f%d.las' % fmt, lasfile.write(
                    sample_points(), fmt=fmt, version=(1, 4), scale=(0.0001, 0.0001, 0.001),
                    offset=(300000.3, 5000000.7, -20)))
                self.assertDrawn(path)

    def test_points_at_one_place_are_drawn_once_and_said(self):
        # Two returns at the place of the first point and one at the second's.
        points = sample_points()
        points += [Point(points[0].raw, rgb=points[0].rgb), Point(points[0].raw), Point(points[1].raw)]
        _, result = self.assertDrawn(self.write('returns.las', lasfile.write(points, fmt=3)))
        self.assertIn('3 points lie at the place of another', result.stderr)

    def test_older_versions_are_read(self):
        for minor in (0, 1, 2, 3):
            with self.subTest(version=minor):
                self.assertReadExactly(self.write('v.las', lasfile.write(sample_points(), fmt=1,
                                                                         version=(1, minor))))

    def test_colours_are_bytes_unless_a_value_exceeds_255(self):
        small = sample_points(big_colours=False)
        _, pix = self.assertReadExactly(self.write('small.las', lasfile.write(small, fmt=7, version=(1, 4))))
        self.assertEqual(pix.rgb, [p.rgb for p in small])
        # One value of 256 makes every colour of the file 16-bit.
        small[3].rgb = (256, 0, 65535)
        _, pix = self.assertReadExactly(self.write('big.las', lasfile.write(small, fmt=7, version=(1, 4))))
        self.assertEqual(pix.rgb[3], (1, 0, 255))
        self.assertEqual(pix.rgb[0], (0, 1, 0))

    def test_intensities_or_colours_all_0_are_none_recorded(self):
        points = [Point((i, i, i), classification=2) for i in range(3)]
        pix, result = self.convert(self.write('dim.las', lasfile.write(points, fmt=3)))
        self.assertEqual((pix.intensity, pix.rgb), ([], []))
        self.assertIn('every intensity is 0: the file records none, and none is kept', result.stderr)
        self.assertIn('every colour is 0: the file records none, and none is kept', result.stderr)
        # One value other than 0 keeps them all.
        points[1].intensity, points[2].rgb = 1, (0, 0, 1)
        pix, result = self.convert(self.write('lit.las', lasfile.write(points, fmt=3)))
        self.assertEqual((pix.intensity, pix.rgb), ([0.0, 1.0, 0.0], [(0, 0, 0), (0, 0, 0), (0, 0, 1)]))
        self.assertNotIn('every', result.stderr)


class Units(LasRun):
    def test_the_coordinate_systems_unit_reaches_the_drawing(self):
        geo = lasfile.geokeys
        cases = [
            ('geokeys metre', [geo((1024, 1), (3072, 32633), (3076, 9001))], [], 'm', 6, None),
            ('geokeys foot', [geo((3076, 9002))], [], 'ft', 2, None),
            ('geokeys US survey foot', [geo((1024, 1), (3076, 9003))], [], 'us-ft', 21, None),
            ('WKT metre', [lasfile.wkt(UTM_FOOT % 'UNIT["metre",1,AUTHORITY["EPSG","9001"]]')], [], 'm', 6, None),
            ('WKT foot', [lasfile.wkt(UTM_FOOT % 'UNIT["foot",0.3048]')], [], 'ft', 2, None),
            ('WKT US survey foot in an EVLR', [],
             [lasfile.wkt(UTM_FOOT % 'UNIT["US survey foot",0.304800609601219]', extended=True)], 'us-ft', 21, None),
            ('compound: the projected system\'s unit, not the vertical one\'s',
             [lasfile.wkt('COMPD_CS["c",%s,VERT_CS["NAVD88",VERT_DATUM["d",2005],UNIT["metre",1]]]'
                          % (UTM_FOOT % 'UNIT["US survey foot",0.3048006096012192]'))], [], 'us-ft', 21, None),
            ('geographic', [geo((1024, 2), (2048, 4326))], [], 'unitless', 0,
             'the coordinates are geographic (degrees), not lengths: read as unitless'),
            ('a projected system without its unit', [geo((3072, 2277))], [], 'unitless', 0,
             'the projected coordinate system EPSG:2277 is named without its linear unit'),
            ('another unit', [geo((3076, 9036))], [], 'unitless', 0,
             'the coordinate system\'s linear unit (EPSG 9036) is not metre, foot or US survey foot'),
            ('none', [], [], 'unitless', 0, 'the file names no coordinate system: its units are unknown'),
        ]
        for what, vlrs, evlrs, units, insunits, note in cases:
            with self.subTest(what):
                path = self.write('units.las', lasfile.write(sample_points(3), fmt=6, version=(1, 4), vlrs=vlrs,
                                                             evlrs=evlrs))
                pix, result = self.convert(path)
                self.assertEqual(pix.header['units'], [units])
                if note:
                    self.assertIn('pixconv: %s: %s' % (path, note), result.stderr)
                else:
                    self.assertNotIn('unit', result.stderr)
                result, dxf = self.morvane(path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(ezdxf.readfile(str(dxf)).header['$INSUNITS'], insunits)


class Classes(LasRun):
    def test_kept_and_left_out_are_counted(self):
        points = sample_points(7)  # classes 2, 9, 2, 31, 6, 2, 0
        path = self.write('c.las', lasfile.write(points, fmt=3))
        for keep, note in (('2', 'kept 3 points of class 2, left out 4 of other classes'),
                           ('9,0', 'kept 2 points of classes 0 and 9, left out 5 of other classes'),
                           ('31,6,2', 'kept 5 points of classes 2, 6 and 31, left out 2 of other classes')):
            with self.subTest(keep):
                self.assertReadExactly(path, [int(c) for c in keep.split(',')])
                result = self.pixconv(path, '--classes', keep)
                self.assertIn('pixconv: %s: %s\n' % (path, note), result.stderr)
                result, dxf = self.morvane(path, '--classes', keep)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn('morvane: %s: %s\n' % (path, note), result.stderr)

    def test_formats_6_to_10_read_the_whole_class_byte(self):
        points = [Point((i, 0, 0), classification=c) for i, c in enumerate((2, 34, 200, 2))]
        path = self.write('wide.las', lasfile.write(points, fmt=6, version=(1, 4)))
        self.assertReadExactly(path, [200])
        self.assertReadExactly(path, [2])

    def test_a_ply_cloud_with_classes_is_filtered(self):
        ply = self.write('c.ply', 'ply\nformat ascii 1.0\nelement vertex 4\nproperty double x\nproperty double y\n'
                                  'property double z\nproperty uchar classification\nend_header\n'
                                  '0 0 0 2\n1 0 0 6\n2 0 0 2\n3 0.5 0.25 9\n')
        pix, result = self.convert(ply, '--classes', '2,9')
        self.assertEqual(pix.meshes[0][0], [(0, 0, 0), (2, 0, 0), (3, 0.5, 0.25)])
        self.assertIn('kept 3 points of classes 2 and 9, left out 1 of other classes', result.stderr)

    def test_an_input_without_classes_is_refused(self):
        ply = self.write('p.ply', 'ply\nformat ascii 1.0\nelement vertex 1\nproperty double x\nproperty double y\n'
                                  'property double z\nend_header\n0 0 0\n')
        off = self.write('t.off', 'OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n')
        pix = self.write('g.pix', 'PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 2\norigin 0 0 0\n'
                                  'spacing 1 1\nend_header\n0 1\n2 3\n')
        none = self.write('n.las', lasfile.write(sample_points(3), fmt=0))
        cases = [(ply, 'its vertices have no classification (or class) property'),
                 (off, 'OFF files record no point classes'), (pix, 'PIX files record no point classes')]
        for path, why in cases:
            # pixconv converts no PIX file (but simplifies one: below).
            for program in ('pixconv', 'morvane') if path != pix else ('morvane',):
                with self.subTest(path.name, program=program):
                    if program == 'pixconv':
                        result = self.pixconv(path, '--classes', '2')
                        written = path.with_suffix('.pix') if path.suffix != '.pix' else None
                    else:
                        result, written = self.morvane(path, '--classes', '2')
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn('%s: %s: --classes cannot choose among its points' % (path, why), result.stderr)
                    if written:
                        self.assertFalse(written.exists())
        result = self.pixconv(none, '--classes', '5')
        self.assertEqual(result.returncode, 1)
        self.assertIn('%s: no point is of class 5 (all 3 are of other classes): nothing to read' % none,
                      result.stderr)
        self.assertFalse(none.with_suffix('.pix').exists())

    def test_the_simplifier_is_handed_the_kept_points(self):
        # A PIX file carries no classes: --classes with --simplify is refused
        # for it as for any input without classes.
        pix = self.write('g.pix', 'PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 2\norigin 0 0 0\n'
                                  'spacing 1 1\nend_header\n0 1\n2 3\n')
        result = self.pixconv(pix, '--simplify', '0.1', '--classes', '2')
        self.assertEqual(result.returncode, 1)
        self.assertIn('PIX files record no point classes', result.stderr)
        # A class none of whose points is there is refused before anything is simplified.
        path = self.write('c.las', lasfile.write(sample_points(7), fmt=3))
        result = self.pixconv(path, '--simplify', '0.1', '--classes', '7')
        self.assertEqual(result.returncode, 1)
        self.assertIn('no point is of class 7', result.stderr)
        self.assertEqual([p.name for p in self.dir.glob('*.pix')], ['g.pix'])
        # The simplified scan is made of the kept points alone.
        ref = lasfile.Read(path.read_bytes())
        result = self.pixconv(path, '--simplify', '0.1', '--classes', '2,6', '-o', self.dir / 's.pix')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('kept 4 points of classes 2 and 6, left out 3 of other classes', result.stderr)
        simplified = read(self.dir / 's.pix')
        vertices = [v for mesh, _ in simplified.meshes for v in mesh]
        self.assertTrue(vertices)
        kept = {xyz for xyz, c in zip(ref.xyz, ref.classification) if c in (2, 6)}
        self.assertLessEqual(set(vertices), kept)


class Refused(LasRun):
    def test_a_damaged_header_is_refused_naming_the_field(self):
        points = sample_points(3)
        good = dict(fmt=6, version=(1, 4), points=points)

        def las(fields=None, **changes):
            args = dict(good, **changes)
            return lasfile.write(args.pop('points'), fields=fields, **args)

        size = len(las())
        cases = [
            ('point data offset beyond the file', las({'point_offset': size + 10}),
             'LAS header: point data offset %d lies beyond the file\'s %d bytes' % (size + 10, size)),
            ('point data offset inside the header', las({'point_offset': 300}),
             'LAS header: point data offset 300 lies inside the header of 375 bytes'),
            ('unknown point format', las(format_byte=11), 'LAS header: point format 11 is unknown'),
            ('record too short', las({'record_length': 29}),
             'LAS header: point record length 29 is shorter than point format 6\'s 30 bytes'),
            ('header smaller than its version\'s', las({'header_size': 227}),
             'LAS header: header size 227 is smaller than version 1.4\'s 375 bytes'),
            ('unknown version', las()[:24] + bytes([1, 5]) + las()[26:],
             'LAS header: version 1.5 is not one this reader knows'),
            ('VLR past the point data', las({'vlr_count': 1}),
             'LAS header: VLR 1 of 1 at offset 375 runs past the point data offset 375'),
            ('VLR data past the point data',
             las({'point_offset': 375 + 60}, vlrs=[lasfile.vlr('x', 1, b'\0' * 10)]),
             'LAS header: VLR 1 of 1 at offset 375, of 10 bytes, runs past the point data offset 435'),
            ('EVLR beyond the file', las({'evlr_offset': size + 1, 'evlr_count': 1}),
             'LAS header: start of the first EVLR %d lies beyond the file\'s %d bytes' % (size + 1, size)),
            ('EVLR inside the points', las({'evlr_offset': 380, 'evlr_count': 1}),
             'LAS header: start of the first EVLR 380 lies inside the point data'),
            ('points past the end', las({'count': 4}),
             'LAS header: 4 points of 30 bytes from offset 375 run past the end of the file\'s %d bytes' % size),
            ('counts disagree', las({'legacy_count': 2}),
             'LAS header: legacy point count 2 disagrees with the point count 3'),
            ('scale 0', las({'scale': (0.01, 0, 0.01)}), 'LAS header: Y scale 0 is not a finite number other than 0'),
            ('scale not a number', las({'scale': (float('nan'), 1, 1)}),
             'LAS header: X scale nan is not a finite number other than 0'),
            ('offset infinite', las({'offset': (0, 0, float('inf'))}),
             'LAS header: Z offset inf is not a finite number'),
            ('scale too large', las({'scale': (1, 1e300, 1)}),
             'LAS header: Y scale 1.0000000000000001e+300 and offset 0 put coordinates beyond the range'),
            ('cut short', las()[:200], 'LAS header: the file\'s 200 bytes cannot hold a header'),
            ('no points', las(points=[]), 'holds no points'),
        ]
        for what, data, error in cases:
            with self.subTest(what):
                path = self.write('bad.las', data)
                result = self.pixconv(path)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn('pixconv: %s: %s' % (path, error), result.stderr)
                self.assertFalse(path.with_suffix('.pix').exists())
        result, dxf = self.morvane(self.write('bad.las', las({'point_offset': size + 10})))
        self.assertEqual(result.returncode, 1)
        self.assertIn('point data offset %d lies beyond' % (size + 10), result.stderr)
        self.assertFalse(dxf.exists())

    def test_laz_is_refused_with_how_to_decompress_it(self):
        laszip = lasfile.vlr('laszip encoded', 22204, b'\0' * 34)
        cases = [('compressed.las', lasfile.write(sample_points(2), fmt=3, format_byte=0x83, vlrs=[laszip]),
                  'this is a LAZ file, not a LAS file: ' + LAZ),
                 ('marked.las', lasfile.write(sample_points(2), fmt=3, vlrs=[laszip]), LAZ),
                 ('cloud.laz', lasfile.write(sample_points(2), fmt=3, format_byte=0x83, vlrs=[laszip]),
                  'this is a LAZ file: ' + LAZ)]
        for name, data, error in cases:
            with self.subTest(name):
                path = self.write(name, data)
                result = self.pixconv(path)
                self.assertEqual((result.returncode, result.stderr), (1, 'pixconv: %s: %s\n' % (path, error)))
                self.assertFalse(path.with_suffix('.pix').exists())
                result, dxf = self.morvane(path)
                self.assertEqual(result.returncode, 1)
                self.assertIn(LAZ, result.stderr)
                self.assertFalse(dxf.exists())


if __name__ == '__main__':
    unittest.main()
