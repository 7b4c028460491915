"""End-to-end: a scan file of a format recognised by its first bytes (LAS,
LAZ, E57, PLY), given where it cannot be read (morvane under a name that does
not say its format, cadhost's file prompt, pixconv), is named with what reads
it; no message quotes its bytes and nothing is written."""
import shutil
import subprocess
import unittest

from test_morvane import BIN, SAMPLES, MorvaneRun

READS_E57 = 'pixconv converts it into PIX, and morvane imports it, when its name ends in .e57'
READS_PLY = 'pixconv converts it into PIX, and morvane imports it, when its name ends in .ply'
READS_LAS = 'pixconv converts it into PIX, and morvane imports it, when its name ends in .las'
LAZ = 'LAZ (compressed LAS) files cannot be read: decompress it to LAS first, for example with laszip or PDAL'


def las(format_id):
    """A LAS 1.2 public header block with point data format FORMAT_ID and no points."""
    header = bytearray(227)
    header[0:4] = b'LASF'
    header[24:26] = bytes([1, 2])
    header[104] = format_id
    return bytes(header)


class OtherFormats(MorvaneRun):
    def cases(self):
        e57 = self.dir / 'made.e57'
        made = subprocess.run([str(BIN / 'e57gen'), str(e57), '--rows', '4', '--columns', '4'],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        (self.dir / 'site.dat').write_bytes(las(3))
        (self.dir / 'site.laz').write_bytes(las(0x80 | 3))
        shutil.copy(e57, self.dir / 'station.dat')
        shutil.copy(SAMPLES / 'pyramid-ascii.ply', self.dir / 'pyramid.txt')
        return [
            ('site.dat', 'a LAS file', READS_LAS),
            ('site.laz', 'a LAZ file', LAZ),
            ('station.dat', 'an E57 file', READS_E57),
            ('pyramid.txt', 'a PLY file', READS_PLY),
        ]

    def assertNoBytesQuoted(self, text):
        self.assertNotIn('\\x', text)
        self.assertNotIn('LASF', text)
        self.assertNotIn('ASTM', text)

    def test_each_program_names_the_format_and_writes_nothing(self):
        for name, kind, reads in self.cases():
            scan = self.dir / name
            with self.subTest(name, program='morvane'):
                result, dxf = self.morvane(scan, '--surface', 'Points', '--mesh', 'Points')
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn('%s: header line 1: this is %s, not a PIX file: %s' % (scan, kind, reads), result.stderr)
                self.assertNoBytesQuoted(result.stdout + result.stderr)
                self.assertFalse(dxf.exists())
            with self.subTest(name, program='pixconv'):
                result = subprocess.run([str(BIN / 'pixconv'), str(scan)], capture_output=True, text=True,
                                        env=self.env, timeout=120)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, 'pixconv: %s: this is %s: %s\n' % (scan, kind, reads))
                self.assertEqual(sorted(p.suffix for p in self.dir.iterdir() if p.suffix == '.pix'), [])
            with self.subTest(name, program='cadhost'):
                script = self.dir / 'import.scr'
                script.write_text('Morvane\n%s\nok\n' % scan)
                result = subprocess.run([str(BIN / 'cadhost'), '--load', str(BIN / 'Morvane.arx'), str(script)],
                                        capture_output=True, text=True, env=self.env, timeout=120)
                self.assertIn('this is %s, not a PIX file: %s' % (kind, reads), result.stdout + result.stderr)
                self.assertNoBytesQuoted(result.stdout + result.stderr)

    def test_a_file_whose_signature_says_another_format_than_its_name_is_named(self):
        fake = self.dir / 'scan.ply'
        fake.write_bytes(las(1))
        result = subprocess.run([str(BIN / 'pixconv'), str(fake)], capture_output=True, text=True, env=self.env,
                                timeout=120)
        self.assertEqual((result.returncode, result.stderr),
                         (1, 'pixconv: %s: this is a LAS file, not a PLY file: %s\n' % (fake, READS_LAS)))
        result, dxf = self.morvane(fake)
        self.assertEqual(result.returncode, 1)
        self.assertIn('this is a LAS file, not a PLY file', result.stderr)
        self.assertFalse(dxf.exists())


if __name__ == '__main__':
    unittest.main()
