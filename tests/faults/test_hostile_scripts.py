"""cadhost scripts that are not what cadhost expects: unknown commands, a line
of ten megabytes, binary garbage, a module that is not there. Each fault is
reported with its line, the script goes on, and the drawing made so far is
still saved by a DXFOUT after it."""
import os
import pathlib
import random
import shutil

from faultkit import CADHOST, MODULE, SAMPLES, ScratchTest, run

OPENER = pathlib.Path(os.environ['OPENER'])
# Imports the vase's 888 points: lines 1 to 4 of each script.
IMPORT = 'Morvane\nvase.pix\n201=Points\nok\n'


class HostileScripts(ScratchTest):
    def setUp(self):
        super().setUp()
        shutil.copy(SAMPLES / 'vase-turntable-24x37-binary.pix', self.dir / 'vase.pix')

    def assert_saved_points(self, name):
        self.assertEqual((self.dir / name).read_text().count('\nPOINT\n'), 888)

    def reported_lines(self, err):
        return [line for line in err.splitlines() if line.startswith('cadhost: standard input line ')]

    def test_unknown_commands_are_reported_by_line_and_the_script_goes_on(self):
        r = self.cadhost(IMPORT + 'Frobnicate\nARX Reload\n_.NoSuchThing now\nDXFOUT kept.dxf\n')
        self.assertEqual(r.status, 1, r.err)
        self.assertEqual(self.reported_lines(r.err), [
            'cadhost: standard input line 5: unknown command "Frobnicate"',
            'cadhost: standard input line 6: ARX has no option "Reload" (give ?, Load, Unload or Commands)',
            'cadhost: standard input line 7: unknown command "_.NoSuchThing"',
        ])
        self.assert_saved_points('kept.dxf')

    def test_an_over_long_line_is_reported_short_and_skipped(self):
        script = IMPORT + 'X' * (10 << 20) + '\nDXFOUT kept.dxf\n'
        r = self.cadhost(script)
        self.assertEqual(r.status, 1, r.err)
        reported = self.reported_lines(r.err)
        self.assertEqual(len(reported), 1, r.err[:2000])
        self.assertTrue(reported[0].startswith('cadhost: standard input line 5: '), reported[0][:200])
        self.assertLess(len(r.err), 1000, 'the report repeats the line')
        self.assertLess(len(r.out), 100000, 'the transcript repeats the line')
        self.assert_saved_points('kept.dxf')

    def test_binary_garbage_is_reported_by_line_and_loses_nothing(self):
        rng = random.Random(11)
        garbage = [bytes(rng.choice(b'\x00\x01\x1b\r\t ;=*_/"\x7f\x80\xbf\xc3\xff' + bytes(range(65, 91))) for _ in
                         range(rng.randint(1, 300))) for _ in range(40)]
        garbage.append(b'\xef\xbb\xbf\xfe\xff\x00\x00')
        script = IMPORT.encode() + b'\n'.join(garbage) + b'\nDXFOUT kept.dxf\n'
        r = run([CADHOST, '--load', MODULE], self.dir, self.env, stdin=script)
        self.assertEqual(r.status, 1, r.err)
        reported = self.reported_lines(r.err)
        self.assertGreater(len(reported), 0, r.err)
        for line in reported:
            number = int(line.split()[4].rstrip(':'))
            self.assertTrue(5 <= number < 5 + len(garbage), line)
        self.assert_saved_points('kept.dxf')

    def test_a_missing_module_is_reported_and_the_script_still_runs(self):
        r = self.cadhost(IMPORT + 'ARX Load missing.arx\nDXFOUT kept.dxf\n', '--load', 'nowhere/Other.arx')
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('cadhost: --load: ', r.err)
        self.assertIn('nowhere/Other.arx', r.err)
        self.assertTrue(any(line.startswith('cadhost: standard input line 5: ') and 'missing.arx' in line
                            for line in self.reported_lines(r.err)), r.err)
        self.assert_saved_points('kept.dxf')

    def test_the_help_file_reaches_the_opener_as_one_argument_from_any_folder(self):
        folder = self.dir / '-x; $(touch pwned) \'q"`touch tick` & sp ace'
        folder.mkdir()
        for name in ('Morvane.arx', 'Morvane.chm', 'Morvane.cuix'):
            shutil.copy(MODULE.parent / name, folder / name)
        log = self.dir / 'opener.log'
        env = dict(self.env, CADHOST_OPEN=str(OPENER), OPENER_LOG=str(log), OPENER_STATUS='0')
        r = run([CADHOST, '--load', folder / 'Morvane.arx'], self.dir, env, stdin=b'MorvaneHelp\n')
        self.assertEqual(r.status, 0, r.err)
        self.assertEqual(log.read_text(), str(folder / 'Morvane.chm') + '\nend\n')
        # Nothing the folder's name says was run.
        self.assertEqual(self.files(), sorted([folder.name] + ['%s/%s' % (folder.name, name) for name in
                                                               ('Morvane.arx', 'Morvane.chm', 'Morvane.cuix')]
                                              + ['opener.log', 'vase.pix']))
