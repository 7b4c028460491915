"""End-to-end: the accuracy of the saved drawing. Binary DXF (morvane --binary,
cadhost --set DXFOUTPREC=binary) must read back with ezdxf to the very
entities and numbers of the ASCII file; a lower accuracy keeps that many
decimal places, every digit before the point whole; LibreCAD must open the binary file where it is installed."""
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

import ezdxf
from ezdxf.math import Vec2, Vec3

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
SAMPLES = pathlib.Path(os.environ['MORVANE_SAMPLES'])
SENTINEL = b'AutoCAD Binary DXF\r\n\x1a\x00'

SURFACE = ['Mesh', '3D Faces', 'Splines', 'Polylines', 'Lines', 'Points']
MESHES = ['Mesh', '3D Faces', 'Lines', 'Points']
# Each sample scan with the representations its kind of data offers.
SCANS = [
    ('relief-40x30-ascii.pix', '--surface', SURFACE),
    ('cylinder-section-20x25-binary-float64.pix', '--surface', SURFACE),
    ('vase-turntable-24x37-binary.pix', '--surface', SURFACE),
    ('meshes-3-ascii.pix', '--mesh', MESHES),
]


def exact(value):
    """VALUE with every float as its exact bits (float.hex tells -0.0 from 0.0),
    so that == compares numbers bit for bit."""
    if isinstance(value, float):
        return value.hex()
    if isinstance(value, (Vec2, Vec3)):
        return tuple(float(c).hex() for c in value)
    if isinstance(value, dict):
        return {k: exact(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [exact(v) for v in value]
    return value


def describe(entity):
    """Everything ezdxf read of ENTITY: its DXF attributes and its lists."""
    out = {'type': entity.dxftype(), 'attribs': exact(entity.dxfattribs())}
    kind = entity.dxftype()
    if kind == 'MESH':
        out['vertices'] = exact(list(entity.vertices))
        out['faces'] = [list(f) for f in entity.faces]
        out['edges'] = [list(e) for e in entity.edges]
    elif kind == 'POLYLINE':
        out['vertices'] = [exact(v.dxfattribs()) for v in entity.vertices]
    elif kind == 'SPLINE':
        out['control_points'] = exact(list(entity.control_points))
        out['knots'] = exact(list(entity.knots))
        out['weights'] = exact(list(entity.weights))
        out['fit_points'] = exact(list(entity.fit_points))
    return out


class AccuracyRun(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.dir / 'registry.reg'))

    def tearDown(self):
        self.tmp.cleanup()

    def morvane(self, scan, out, *options):
        target = self.dir / out
        result = subprocess.run([str(BIN / 'morvane'), *options, '-o', str(target), str(scan)],
                                capture_output=True, text=True, env=self.env, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return target

    def read(self, dxf):
        """The drawing ezdxf reads from DXF, after an audit that finds nothing."""
        doc = ezdxf.readfile(str(dxf))
        auditor = doc.audit()
        self.assertEqual([e.message for e in auditor.errors], [], dxf.name)
        self.assertEqual([f.message for f in auditor.fixes], [], dxf.name)
        return doc


class BinaryDxf(AccuracyRun):
    def test_every_representation_of_the_samples_reads_back_as_the_ascii_file(self):
        for scan, option, representations in SCANS:
            for rep in representations:
                with self.subTest(scan=scan, representation=rep):
                    ascii_dxf = self.morvane(SAMPLES / scan, 'ascii.dxf', option, rep)
                    binary_dxf = self.morvane(SAMPLES / scan, 'binary.dxf', option, rep, '--binary')
                    self.assertEqual(binary_dxf.read_bytes()[:len(SENTINEL)], SENTINEL)
                    self.assertNotEqual(ascii_dxf.read_bytes()[:len(SENTINEL)], SENTINEL)
                    ascii_doc, binary_doc = self.read(ascii_dxf), self.read(binary_dxf)
                    self.assertEqual(binary_doc.dxfversion, 'AC1024')
                    want = [describe(e) for e in ascii_doc.modelspace()]
                    got = [describe(e) for e in binary_doc.modelspace()]
                    self.assertGreater(len(want), 0)
                    self.assertEqual(len(got), len(want))
                    for index, (g, w) in enumerate(zip(got, want)):
                        self.assertEqual(g, w, 'entity %d' % index)
                    self.assertEqual([layer.dxf.name for layer in binary_doc.layers],
                                     [layer.dxf.name for layer in ascii_doc.layers])
                    self.assertEqual(binary_doc.header['$HANDSEED'], ascii_doc.header['$HANDSEED'])
                    # The binary file is the smaller one.
                    self.assertLess(binary_dxf.stat().st_size, ascii_dxf.stat().st_size)

    @unittest.skipUnless(shutil.which('librecad'), 'LibreCAD is not installed (Debian package librecad)')
    def test_librecad_draws_the_binary_file_as_the_ascii_file(self):
        # LibreCAD's dxf2pdf answers 0 even when it cannot read a file, so the
        # PDF it makes is what tells: the same drawing gives the same pages.
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        env = dict(self.env, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=str(self.dir))
        pages = {}
        for name, options in (('ascii', []), ('binary', ['--binary'])):
            dxf = self.morvane(scan, name + '.dxf', '--surface', 'Lines', *options)
            pdf = self.dir / (name + '.pdf')
            subprocess.run(['librecad', 'dxf2pdf', '-a', '-o', str(pdf), str(dxf)], env=env,
                           capture_output=True, timeout=120)
            self.assertTrue(pdf.exists(), 'LibreCAD made no PDF of the %s file' % name)
            pages[name] = pdf.read_bytes()
        self.assertGreater(len(pages['binary']), 2000)
        self.assertEqual(strip_pdf_dates(pages['binary']), strip_pdf_dates(pages['ascii']))


def strip_pdf_dates(pdf):
    return re.sub(rb'/CreationDate \([^)]*\)|/ModDate \([^)]*\)|/ID \[[^]]*\]', b'', pdf)


def numbers(value):
    """Every number ezdxf read of an entity (describe's hex floats as floats),
    in a fixed order, with the path that leads to it."""
    if isinstance(value, str):
        try:
            return [float.fromhex(value)] if value.startswith(('0x', '-0x')) else []
        except ValueError:
            return []
    if isinstance(value, dict):
        return [n for k in sorted(value) for n in numbers(value[k])]
    if isinstance(value, (list, tuple)):
        return [n for v in value for n in numbers(v)]
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return [float(value)]
    return []


NUMBER_LINE = re.compile(rb'^-?[0-9]*\.?[0-9]*(e[-+]?[0-9]+)?$')


def real_texts(dxf):
    """The text of every real value of an ASCII DXF (group codes 10 to 59, 110
    to 149, 210 to 239, 1010 to 1059)."""
    lines = dxf.read_bytes().split(b'\n')
    texts = []
    for code, value in zip(lines[0::2], lines[1::2]):
        c = int(code)
        if 10 <= c <= 59 or 110 <= c <= 149 or 210 <= c <= 239 or 1010 <= c <= 1059:
            texts.append(value.strip())
    return texts


class LowerAccuracy(AccuracyRun):
    def test_numbers_keep_as_many_decimal_places_as_asked(self):
        # The cylinder section's points need all their digits.
        scan = SAMPLES / 'cylinder-section-20x25-binary-float64.pix'
        full = [e.dxf.location for e in self.read(self.morvane(scan, 'full.dxf', '--surface', 'Points'))
                .modelspace()]
        self.assertTrue(any(len(repr(c)) > 15 for p in full for c in p))
        for places in (0, 1, 2, 8, 15, 16):
            with self.subTest(precision=places):
                dxf = self.morvane(scan, 'p%d.dxf' % places, '--surface', 'Points', '--precision', str(places))
                got = [e.dxf.location for e in self.read(dxf).modelspace()]
                self.assertEqual(len(got), len(full))
                for g, f in zip(got, full):
                    want = tuple(f) if places == 16 else tuple(float('%.*f' % (places, c)) for c in f)
                    self.assertEqual(tuple(g), want)

    def test_a_utm_grid_keeps_every_digit_before_the_point_in_every_representation(self):
        # Easting 512345.678, northing 5401234.567: three or four significant
        # digits would move the drawing by hundreds of metres.
        scan = SAMPLES / 'vase-georeferenced-24x37-binary-float64.pix'
        for rep in SURFACE:
            full = self.read(self.morvane(scan, 'full.dxf', '--surface', rep))
            want = [describe(e) for e in full.modelspace()]
            self.assertGreater(len(want), 0)
            for places in (3, 0):
                with self.subTest(representation=rep, precision=places):
                    dxf = self.morvane(scan, 'p.dxf', '--surface', rep, '--precision', str(places))
                    for text in real_texts(dxf):
                        self.assertRegex(text, NUMBER_LINE)
                        self.assertNotIn(b'e', text)
                        if b'.' in text:
                            self.assertLessEqual(len(text.split(b'.')[1]), places, text)
                    got = [describe(e) for e in self.read(dxf).modelspace()]
                    self.assertEqual([g['type'] for g in got], [w['type'] for w in want])
                    half = 0.5 * 10.0 ** -places
                    for index, (g, w) in enumerate(zip(got, want)):
                        gn, wn = numbers(g), numbers(w)
                        self.assertEqual(len(gn), len(wn), 'entity %d' % index)
                        worst = max((abs(x - y) for x, y in zip(gn, wn)), default=0.0)
                        self.assertLessEqual(worst, half * (1 + 1e-9), 'entity %d (%s)' % (index, w['type']))

    def test_the_precision_is_checked_before_anything_is_imported(self):
        scan = SAMPLES / 'relief-40x30-ascii.pix'
        for args in (['--precision', '17'], ['--precision', '-1'], ['--precision', 'x'], ['--precision', ''],
                     ['--precision=1.5'], ['--binary', '--precision', '3'], ['--precision', '3', '--binary']):
            with self.subTest(args):
                target = self.dir / 'never.dxf'
                result = subprocess.run([str(BIN / 'morvane'), *args, '-o', str(target), str(scan)],
                                        capture_output=True, text=True, env=self.env, timeout=60)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, '')
                self.assertIn('morvane: ', result.stderr)
                self.assertFalse(target.exists())


class CadhostSetting(AccuracyRun):
    def cadhost(self, *settings):
        script = self.dir / 'save.scr'
        script.write_text('Morvane\n%s\n201=Points\nok\nDXFOUT %s\n' %
                          (SAMPLES / 'cylinder-section-20x25-binary-float64.pix', self.dir / 'out.dxf'))
        args = [str(BIN / 'cadhost'), '--load', str(BIN / 'Morvane.arx')]
        for s in settings:
            args += ['--set', s]
        return subprocess.run(args + [str(script)], capture_output=True, text=True, env=self.env, timeout=120)

    def test_dxfoutprec_chooses_the_form_of_dxfout_and_its_one_prompt_stays(self):
        for setting, binary in ((None, False), ('DXFOUTPREC=binary', True), ('dxfoutprec=B', True),
                                ('DXFOUTPREC=16', False), ('DXFOUTPREC=3', False)):
            with self.subTest(setting):
                result = self.cadhost(*([setting] if setting else []))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.count('Enter file name: '), 1)
                dxf = self.dir / 'out.dxf'
                self.assertEqual(dxf.read_bytes()[:len(SENTINEL)] == SENTINEL, binary)
                points = [e.dxf.location for e in self.read(dxf).modelspace()]
                self.assertGreater(len(points), 0)
                if setting == 'DXFOUTPREC=3':
                    for p in points:
                        self.assertEqual(tuple(p), tuple(float('%.3f' % c) for c in p))

    def test_a_value_outside_the_range_is_a_usage_error(self):
        for setting in ('DXFOUTPREC=17', 'DXFOUTPREC=-1', 'DXFOUTPREC=', 'DXFOUTPREC=binaryx'):
            with self.subTest(setting):
                result = self.cadhost(setting)
                self.assertEqual(result.returncode, 2)
                self.assertIn('DXFOUTPREC', result.stderr)
                self.assertFalse((self.dir / 'out.dxf').exists())


if __name__ == '__main__':
    unittest.main()
