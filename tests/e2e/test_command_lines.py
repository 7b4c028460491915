"""End-to-end: the command line of every program (morvane, cadhost, pixconv,
pixgen) read by the one option reader: --help, --opt value and --opt=value
alike, and usage errors as the reason, one usage line and the --help hint with
exit status 2. And pixgen's samples: its README's commands make the committed
files byte for byte."""
import os
import pathlib
import re
import shlex
import subprocess
import tempfile
import unittest

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
SAMPLES = pathlib.Path(os.environ['MORVANE_SAMPLES'])

USAGE = {
    'morvane': 'Usage: morvane [options] SCAN...',
    'cadhost': 'Usage: cadhost [--load MODULE]... [--set NAME=VALUE]... [SCRIPT]',
    'pixconv': 'Usage: pixconv INPUT [-o OUTPUT.pix] [--encoding ascii|binary] [--units UNITS]\n'
               '               [--classes LIST] [--simplify TOL [--max-faces N] [--max-edge L]\n'
               '               [--jumps cut|keep] [--jump-angle DEG]]',
    'pixgen': 'Usage: pixgen KIND [options] OUT.pix',
}

GRID = ('PIX 1\nencoding ascii\nkind height-grid\nrows 2\ncolumns 3\norigin 10 20 0\nspacing 0.5 0.25\nend_header\n'
        '0 0.1 0.2\n1 1.1 1.2\n')
OFF = 'OFF\n3 1 0\n0.1 0 0\n1 0 0\n0 1 0\n3 0 1 2\n'


class CommandLines(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.env = dict(os.environ, CADHOST_REGISTRY=str(self.dir / 'registry.reg'), CADHOST_OPEN='')
        (self.dir / 'grid.pix').write_text(GRID)
        (self.dir / 't.off').write_text(OFF)
        (self.dir / 'list.scr').write_text('ARX\n?\n')

    def tearDown(self):
        self.tmp.cleanup()

    def run_program(self, program, *args):
        return subprocess.run([str(BIN / program), *map(str, args)], capture_output=True, cwd=self.dir, env=self.env,
                              timeout=120)

    def usage_error(self, program, reason):
        return ('%s: %s\n%s\nTry \'%s --help\' for more information.\n' % (program, reason, USAGE[program], program))

    def test_help_prints_the_usage_and_exits_0(self):
        for program in USAGE:
            for option in ('--help', '-h'):
                with self.subTest(program=program, option=option):
                    result = self.run_program(program, option)
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stderr, b'')
                    self.assertTrue(result.stdout.decode().startswith(USAGE[program] + '\n'), result.stdout)
                    self.assertIn('--help', result.stdout.decode())

    def test_usage_errors_print_the_reason_one_usage_line_and_the_hint(self):
        cases = [
            ('morvane', ['--bogus', 'grid.pix'], 'unknown option --bogus'),
            ('morvane', ['grid.pix', '--surface'], '--surface needs a value'),
            ('morvane', ['--timings=1', 'grid.pix'], '--timings takes no value'),
            ('morvane', ['-o', 'grid.pix', 'grid.pix'],
             'the drawing would be written over the scan grid.pix; give another file with -o'),
            ('cadhost', ['--bogus'], 'unknown option --bogus'),
            ('cadhost', ['--load'], '--load needs a value'),
            ('cadhost', ['--set=NOEQUALS'], '--set takes NAME=VALUE, not "NOEQUALS"'),
            ('cadhost', ['missing.scr'], 'cannot open the script missing.scr: No such file or directory'),
            ('pixconv', ['--bogus', 't.off'], 'unknown option --bogus'),
            ('pixconv', ['t.off', '--encoding'], '--encoding needs a value'),
            ('pixconv', ['t.off', '--encoding=text'], '--encoding takes ascii or binary, not "text"'),
            ('pixconv', ['t.off', '-o', 't.off'],
             'the output would be written over the input t.off; give another file with -o'),
            ('pixconv', [], 'no input file given'),
            ('pixconv', ['t.off', '--classes', '2,,9'],
             '--classes takes point classes from 0 to 255 separated by commas, not "2,,9"'),
            ('morvane', ['--classes=256', 'grid.pix'],
             '--classes takes point classes from 0 to 255 separated by commas, not "256"'),
            ('pixgen', ['relief', '--bogus', 'x.pix'], 'unknown option --bogus'),
            ('pixgen', ['relief', 'x.pix', '--rows'], '--rows needs a value'),
            ('pixgen', ['relief', '--rows=0', 'x.pix'], '--rows takes a whole number from 1 to 100000, not "0"'),
            ('pixgen', ['relief', '--encoding', 'text', 'x.pix'], '--encoding takes ascii or binary, not "text"'),
            ('pixgen', ['relief', '--origin', '1', '2', 'x.pix'], '--origin takes three finite numbers X Y Z, not "x.pix"'),
            ('pixgen', ['relief', 'x.pix', '--origin=1,2'], '--origin needs three numbers X Y Z'),
            ('pixgen', ['relief'], 'expected a kind and an output file'),
            ('pixgen', ['blob', 'x.pix'], "unknown kind 'blob'"),
        ]
        for program, args, reason in cases:
            with self.subTest(program=program, args=args):
                result = self.run_program(program, *args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b'')
                self.assertEqual(result.stderr.decode(), self.usage_error(program, reason))
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ['grid.pix', 'list.scr', 't.off'])

    def test_a_value_after_an_equals_sign_is_the_same_as_the_next_argument(self):
        morvane = self.run_program('morvane', '--surface', 'Points', '--png-size=20x10', '--png', 'a.png', 'grid.pix')
        self.assertEqual((morvane.returncode, morvane.stderr), (0, b''))
        joined = self.run_program('morvane', '--surface=Points', '--png-size', '20x10', '--png=b.png', 'grid.pix')
        self.assertEqual((joined.returncode, joined.stdout), (0, morvane.stdout))
        self.assertEqual((self.dir / 'a.png').read_bytes(), (self.dir / 'b.png').read_bytes())

        module = BIN / 'Morvane.arx'
        cadhost = self.run_program('cadhost', '--load', module, '--set', '_VERNUM=E.1', 'list.scr')
        self.assertEqual(cadhost.returncode, 0, cadhost.stderr)
        joined = self.run_program('cadhost', '--load=%s' % module, '--set=_VERNUM=E.1', 'list.scr')
        self.assertEqual((joined.returncode, joined.stdout), (0, cadhost.stdout))
        self.assertIn(b'Morvane', joined.stdout)

        for args in (['-o', 'a.pix', '--encoding', 'ascii'], ['--output=b.pix', '--encoding=ascii']):
            self.assertEqual(self.run_program('pixconv', 't.off', *args).returncode, 0)
        self.assertEqual((self.dir / 'a.pix').read_bytes(), (self.dir / 'b.pix').read_bytes())
        self.assertIn(b'encoding ascii\n', (self.dir / 'a.pix').read_bytes())

        spaced = ['turntable', '--rows', '3', '--columns', '5', '--encoding', 'binary', '--scalar', 'float64',
                  '--origin', '1.5', '-2', '3e5', '--name', 'a b', 'c.pix']
        joined = ['turntable', '--rows=3', '--columns=5', '--encoding=binary', '--scalar=float64',
                  '--origin=1.5,-2,3e5', '--name=a b', 'd.pix']
        for args in (spaced, joined):
            result = self.run_program('pixgen', *args)
            self.assertEqual((result.returncode, result.stderr), (0, b''))
        self.assertEqual((self.dir / 'c.pix').read_bytes(), (self.dir / 'd.pix').read_bytes())
        self.assertIn(b'rows 3\ncolumns 5\nscalar float64\n', (self.dir / 'c.pix').read_bytes())

    def test_pixgen_exits_1_when_the_file_cannot_be_written(self):
        result = self.run_program('pixgen', 'relief', 'no/such/folder/x.pix')
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), 'pixgen: no/such/folder/x.pix: cannot create: No such file or directory\n')

    def test_pixgen_makes_the_committed_samples_byte_for_byte(self):
        readme = (SAMPLES / 'README.md').read_text()
        commands = re.findall(r'`(pixgen [^`]*)`', readme)
        self.assertEqual(len(commands), len(list(SAMPLES.glob('*.pix'))))
        for command in commands:
            args = shlex.split(command)
            with self.subTest(args[-1]):
                result = self.run_program('pixgen', *args[1:])
                self.assertEqual((result.returncode, result.stderr), (0, b''))
                self.assertEqual((self.dir / args[-1]).read_bytes(), (SAMPLES / args[-1]).read_bytes())


if __name__ == '__main__':
    unittest.main()
