"""Saving the drawing when things go wrong: the disk fills up, the folder is
missing or locked, the target is a device or a pipe, the process is killed
half way, or the target is the scan itself. A save either puts the whole
drawing under the target's name or leaves what was there untouched."""
import os
import pathlib
import random
import shutil
import signal
import stat
import subprocess
import threading
import time
import unittest

from faultkit import BIN, CAPTION, MORVANE, NOBODY, SAMPLES, ScratchTest, run

VASE = SAMPLES / 'vase-turntable-24x37-binary.pix'
OLD = 'the drawing that was here before\n'
# The vase's points as DXF take far more than this.
SMALL_DISK = 16 * 1024


class MorvaneSaveFaults(ScratchTest):
    def setUp(self):
        super().setUp()
        self.scan = self.dir / 'vase.pix'
        shutil.copy(VASE, self.scan)

    def import_vase(self, target, **limits):
        return self.morvane('--surface', 'Points', '-o', target, 'vase.pix', **limits)

    def test_a_full_disk_fails_the_save_and_keeps_the_old_file(self):
        for existing in (True, False):
            with self.subTest(existing=existing):
                target = self.dir / 'drawing.dxf'
                if existing:
                    target.write_text(OLD)
                else:
                    target.unlink(missing_ok=True)
                r = self.import_vase('drawing.dxf', file_limit=SMALL_DISK)
                self.assertEqual(r.status, 1, r.err)
                self.assertIn('Created 888 points', r.out)
                self.assertIn('morvane: cannot save the drawing to "drawing.dxf": File too large', r.err)
                if existing:
                    self.assertEqual(target.read_text(), OLD)
                self.assertEqual(self.files(), ['drawing.dxf', 'vase.pix'] if existing else ['vase.pix'])

    def test_a_missing_folder_fails_the_save_with_the_reason(self):
        r = self.import_vase('no/such/folder/drawing.dxf')
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('"no/such/folder/drawing.dxf": No such file or directory', r.err)
        self.assertEqual(self.files(), ['vase.pix'])

    def test_a_folder_where_a_file_should_be_fails_the_save(self):
        self.write('plain', 'a file, not a folder')
        r = self.import_vase('plain/drawing.dxf')
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('"plain/drawing.dxf": Not a directory', r.err)
        self.assertEqual((self.dir / 'plain').read_text(), 'a file, not a folder')

    def test_a_folder_that_cannot_be_written_keeps_the_old_file(self):
        # Root passes every permission check, so root runs morvane as nobody,
        # from a copy of the programs that nobody can reach wherever the
        # build tree lies.
        as_root = os.geteuid() == 0
        morvane = self.reachable_programs() / 'morvane' if as_root else MORVANE
        locked = self.dir / 'locked'
        locked.mkdir()
        (locked / 'drawing.dxf').write_text(OLD)
        store = self.dir / 'store'
        store.mkdir()
        store.chmod(0o777)
        self.env['CADHOST_REGISTRY'] = str(store / 'registry.reg')
        self.dir.chmod(0o755)
        self.scan.chmod(0o644)
        locked.chmod(0o555)
        r = run([morvane, '--surface', 'Points', '-o', 'locked/drawing.dxf', 'vase.pix'], self.dir, self.env,
                user=NOBODY if as_root else None)
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('"locked/drawing.dxf": Permission denied', r.err)
        self.assertEqual((locked / 'drawing.dxf').read_text(), OLD)
        self.assertEqual(sorted(p.name for p in locked.iterdir()), ['drawing.dxf'])

    def test_devices_and_open_files_are_written_in_place(self):
        r = self.import_vase('/dev/null')
        self.assertEqual(r.status, 0, r.err)
        self.assertTrue(stat.S_ISCHR(os.stat('/dev/null').st_mode))
        # Standard output is a file here (a pipe follows below): the drawing
        # goes after the transcript, and no name is replaced. (A link of our
        # own to /dev/stdout, so that a fault cannot replace the system's.)
        (self.dir / 'stdout.dxf').symlink_to('/dev/stdout')
        for target in ('stdout.dxf', '/proc/self/fd/1'):
            with self.subTest(target=target):
                r = self.import_vase(target)
                self.assertEqual(r.status, 0, r.err)
                self.assertIn('Created 888 points\n  0\nSECTION\n', r.out)
                self.assertTrue(r.out.endswith('  0\nEOF\n'))
        self.assertTrue((self.dir / 'stdout.dxf').is_symlink())
        r = self.import_vase('/dev/full')
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('"/dev/full": No space left on device', r.err)
        self.assertTrue(stat.S_ISCHR(os.stat('/dev/full').st_mode))
        self.assertEqual(self.files(), ['stdout.dxf', 'vase.pix'])

    def test_a_pipe_is_written_in_place(self):
        fifo = self.dir / 'pipe.dxf'
        os.mkfifo(fifo)
        received = []
        reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()))
        reader.start()
        r = self.import_vase('pipe.dxf')
        reader.join(timeout=120)
        self.assertEqual(r.status, 0, r.err)
        self.assertTrue(received[0].endswith(b'  0\nEOF\n'))
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        self.assertEqual(self.files(), ['pipe.dxf', 'vase.pix'])

        # Through standard output when that is a pipe.
        result = subprocess.run([str(MORVANE), '--surface', 'Points', '-o', '/dev/stdout', 'vase.pix'], cwd=self.dir,
                                env=self.env, capture_output=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b'Created 888 points\n  0\nSECTION\n', result.stdout)
        self.assertTrue(result.stdout.endswith(b'  0\nEOF\n'))
        self.assertTrue(os.path.islink('/dev/stdout'))

    def test_the_scan_is_never_written_over_by_any_path(self):
        os.link(self.scan, self.dir / 'hard-link.dxf')
        (self.dir / 'folder-link').symlink_to(self.dir)
        shutil.copy(VASE, self.dir / 'named.dxf')
        original = VASE.read_bytes()
        cases = [
            ('-o', 'hard-link.dxf', 'vase.pix'),
            ('-o', 'folder-link/vase.pix', 'vase.pix'),
            ('-o', './/vase.pix', 'vase.pix'),
            ('-o', '/proc/self/cwd/vase.pix', 'vase.pix'),
            ('-o', 'vase.pix', str(self.dir / 'folder-link' / 'vase.pix')),
            ('named.dxf',),  # the default output: beside the scan, as .dxf
        ]
        for args in cases:
            with self.subTest(args=args):
                r = self.morvane('--surface', 'Points', *args)
                self.assertEqual(r.status, 2, r.err)
                self.assertIn('would be written over the scan', r.err)
                self.assertEqual(r.out, '')
        self.assertEqual(self.scan.read_bytes(), original)
        self.assertEqual((self.dir / 'named.dxf').read_bytes(), original)

    def test_a_save_killed_half_way_leaves_the_old_or_the_new_file(self):
        # A scan big enough that its drawing takes a while to write.
        big = self.dir / 'big.pix'
        made = subprocess.run([str(MORVANE.parent / 'pixgen'), 'relief', '--rows', '300', '--columns', '300',
                               '--encoding', 'binary', str(big)], capture_output=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        target = self.dir / 'drawing.dxf'
        r = self.morvane('--surface', 'Points', '-o', 'drawing.dxf', 'big.pix')
        self.assertEqual(r.status, 0, r.err)
        complete = target.read_bytes()
        rng = random.Random(8)
        for attempt in range(6):
            with self.subTest(attempt=attempt):
                target.write_text(OLD)
                process = subprocess.Popen([str(MORVANE), '--surface', 'Points', '-o', 'drawing.dxf', 'big.pix'],
                                           cwd=self.dir, env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
                # Wait for the temporary file, then kill at some point of the write.
                deadline = time.monotonic() + 120
                while not any(p.name.startswith('.drawing.dxf.tmp') for p in self.dir.iterdir()):
                    if process.poll() is not None or time.monotonic() > deadline:
                        break
                    time.sleep(0.001)
                time.sleep(rng.uniform(0, 0.05))
                process.send_signal(signal.SIGKILL)
                process.wait()
                now = target.read_bytes()
                self.assertIn(now, (OLD.encode(), complete), 'a partial file took the name (%d bytes)' % len(now))
                for leftover in self.dir.glob('.drawing.dxf.tmp*'):
                    leftover.unlink()


class CadhostSaveFaults(ScratchTest):
    def setUp(self):
        super().setUp()
        shutil.copy(VASE, self.dir / 'vase.pix')

    IMPORT = 'Morvane\nvase.pix\n201=Points\nok\n'

    def test_a_failed_dxfout_is_reported_with_its_line_and_the_drawing_survives(self):
        script = self.IMPORT + 'DXFOUT no/such/folder/a.dxf\nDXFOUT plain.dxf/b.dxf\nDXFOUT kept.dxf\nQUIT\n'
        self.write('plain.dxf', OLD)
        r = self.cadhost(script)
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('cadhost: standard input line 5: cannot save the drawing to "no/such/folder/a.dxf": '
                      'No such file or directory', r.err)
        self.assertIn('cadhost: standard input line 6: cannot save the drawing to "plain.dxf/b.dxf": '
                      'Not a directory', r.err)
        kept = (self.dir / 'kept.dxf').read_text()
        self.assertEqual(kept.count('\nPOINT\n'), 888)
        self.assertEqual((self.dir / 'plain.dxf').read_text(), OLD)

    def test_a_full_disk_fails_dxfout_and_keeps_the_old_file(self):
        self.write('drawing.dxf', OLD)
        r = self.cadhost(self.IMPORT + 'DXFOUT drawing.dxf\n', file_limit=SMALL_DISK)
        self.assertEqual(r.status, 1, r.err)
        self.assertIn('cadhost: standard input line 5: cannot save the drawing to "drawing.dxf": File too large',
                      r.err)
        self.assertEqual((self.dir / 'drawing.dxf').read_text(), OLD)
        self.assertEqual(self.files(), ['drawing.dxf', 'vase.pix'])


if __name__ == '__main__':
    unittest.main()
