"""Every program's file, replaced the one way: the drawing (DXF), the picture
(PNG), the settings store, pixconv's PIX and pixgen's PIX, each under the same
faults. Whatever goes wrong, the file that was there stays whole (or there is
none when there was none) and no temporary file is left beside it."""
import dataclasses
import os
import signal
import subprocess
import unittest

from faultkit import BIN, NOBODY, SAMPLES, ScratchTest, run, off_text, shell_status, stop_mid_write

VASE = SAMPLES / 'vase-turntable-24x37-binary.pix'
# Smaller than anything the writers write: a full disk for all of them.
FULL_DISK = 64


def store_text(padding):
    """A settings store of another program's key, PADDING characters long."""
    return ('Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Earlier]\r\n'
            '"Padding"="' + 'p' * padding + '"\r\n\r\n').encode()


@dataclasses.dataclass
class Writer:
    name: str
    target: str  # the file it writes, in the case's folder
    status: int  # its exit status when its file cannot be written (None: the run goes on)
    command: object  # (programs, target path, big) -> (arguments, settings store)
    earlier: object = lambda big: b'the file that was here before\n'


def morvane(programs, *args, scan='vase.pix'):
    return [programs / 'morvane', '--surface', 'Points', *args, 'in/' + scan]


WRITERS = [
    Writer('drawing', 'drawing.dxf', 1,
           lambda p, t, big: (morvane(p, '-o', t, scan='big.pix' if big else 'vase.pix'), 'out/registry.reg')),
    Writer('picture', 'picture.png', 1,
           lambda p, t, big: (morvane(p, '-o', '/dev/null', '--png', t, *(['--png-size', '4000x4000'] if big else [])),
                              'out/registry.reg')),
    Writer('settings store', 'registry.reg', None,
           lambda p, t, big: (morvane(p, '-o', '/dev/null'), t),
           lambda big: store_text(20_000_000 if big else 1000)),
    Writer('pixconv', 'cloud.pix', 1,
           lambda p, t, big: ([p / 'pixconv', '--encoding', 'ascii', '-o', t, 'in/' + ('big.off' if big else 'cloud.off')],
                              'out/registry.reg')),
    Writer('pixgen', 'relief.pix', 1,
           lambda p, t, big: ([p / 'pixgen', 'relief', *(['--rows', '1500', '--columns', '1500'] if big else []),
                               '--encoding', 'ascii', t], 'out/registry.reg')),
]


class FileWriterFaults(ScratchTest):
    def setUp(self):
        super().setUp()
        inputs = self.dir / 'in'
        inputs.mkdir()
        (inputs / 'vase.pix').write_bytes(VASE.read_bytes())
        (inputs / 'cloud.off').write_text(off_text(300))
        (self.dir / 'out').mkdir()
        self.case = self.dir / 't'

    def names(self):
        """Every name in the case's folder, hidden ones too."""
        return sorted(p.name for p in self.case.iterdir())

    def prepare(self, writer, earlier, big=False, link=None):
        """The case's folder with the writer's target: the earlier file, a
        link, or nothing; the target's path as given, and the earlier bytes."""
        if self.case.exists():
            self.case.chmod(0o755)
            for p in self.case.iterdir():
                p.unlink()
        else:
            self.case.mkdir()
        target = self.case / writer.target
        before = writer.earlier(big) if earlier else None
        if before is not None:
            target.write_bytes(before)
        if link:
            target.symlink_to(link)
        return target.relative_to(self.dir), before

    def check_untouched(self, writer, target, before, names):
        path = self.dir / target
        if before is None:
            self.assertFalse(path.exists(), 'a file took the name')
        else:
            self.assertEqual(path.read_bytes(), before, 'the earlier file changed')
        self.assertEqual(self.names(), names)

    def test_a_failed_write_keeps_the_earlier_file_and_leaves_no_temporary_file(self):
        as_root = os.geteuid() == 0
        programs = BIN
        cases = [
            # (case, earlier file, link, run as another user in a locked folder, limits)
            ('full disk', True, None, False, {'file_limit': FULL_DISK}),
            ('full disk, no earlier file', False, None, False, {'file_limit': FULL_DISK}),
            ('read-only folder', True, None, True, {}),
            ('read-only folder, no earlier file', False, None, True, {}),
            ('broken link', False, 'missing/file', False, {}),
        ]
        for case, earlier, link, locked, limits in cases:
            for writer in WRITERS:
                with self.subTest(case=case, writer=writer.name):
                    target, before = self.prepare(writer, earlier, link=link)
                    names = self.names()
                    as_user = {}
                    if locked:
                        # Root passes every permission check: root runs the
                        # writer as nobody, from programs nobody can reach.
                        if as_root:
                            if programs == BIN:
                                programs = self.reachable_programs()
                            as_user = {'user': NOBODY}
                        self.dir.chmod(0o755)
                        (self.dir / 'out').chmod(0o777)
                        self.case.chmod(0o555)
                    argv, store = writer.command(programs if locked else BIN, target, False)
                    env = dict(self.env, CADHOST_REGISTRY=str(store))
                    r = run(argv, self.dir, env, **limits, **as_user)
                    if writer.status is not None:
                        self.assertEqual(r.status, writer.status, r.err)
                    self.assertIn(str(target), r.err)
                    self.check_untouched(writer, target, before, names)
                    if link:
                        self.assertEqual(os.readlink(self.dir / target), link)

    def test_a_replaced_file_keeps_its_permissions_and_its_link(self):
        old_umask = os.umask(0o027)
        try:
            for writer in WRITERS:
                with self.subTest(writer=writer.name, target='new file'):
                    target, _ = self.prepare(writer, False)
                    argv, store = writer.command(BIN, target, False)
                    r = run(argv, self.dir, dict(self.env, CADHOST_REGISTRY=str(store)))
                    self.assertEqual(r.status, 0, r.err)
                    self.assertEqual(os.stat(self.dir / target).st_mode & 0o777, 0o640)
                    self.assertEqual(self.names(), [writer.target])
                with self.subTest(writer=writer.name, target='link to a file of mode 0604'):
                    target, before = self.prepare(writer, True)
                    real = self.case / ('real-' + writer.target)
                    os.rename(self.dir / target, real)
                    real.chmod(0o604)
                    (self.dir / target).symlink_to(real.name)
                    argv, store = writer.command(BIN, target, False)
                    r = run(argv, self.dir, dict(self.env, CADHOST_REGISTRY=str(store)))
                    self.assertEqual(r.status, 0, r.err)
                    self.assertTrue((self.dir / target).is_symlink())
                    self.assertNotEqual(real.read_bytes(), before)
                    self.assertEqual(real.stat().st_mode & 0o777, 0o604)
                    self.assertEqual(self.names(), sorted([writer.target, real.name]))
        finally:
            os.umask(old_umask)

    def test_an_interrupt_mid_write_keeps_the_earlier_file_and_leaves_no_temporary_file(self):
        made = subprocess.run([str(BIN / 'pixgen'), 'relief', '--rows', '500', '--columns', '500', '--encoding',
                               'binary', str(self.dir / 'in' / 'big.pix')], capture_output=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        (self.dir / 'in' / 'big.off').write_text(off_text(300_000))
        for writer in WRITERS:
            with self.subTest(writer=writer.name):
                for attempt in range(10):
                    target, before = self.prepare(writer, True, big=True)
                    argv, store = writer.command(BIN, target, True)
                    process = subprocess.Popen([str(a) for a in argv], cwd=self.dir,
                                               env=dict(self.env, CADHOST_REGISTRY=str(store)),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    writing = stop_mid_write(process, self.case, writer.target)
                    if writing is not None:
                        break
                    process.wait()  # the write ended before it could be caught: again
                else:
                    self.fail('never caught in the middle of the write')
                os.kill(writing, signal.SIGTERM)
                os.kill(writing, signal.SIGCONT)
                process.wait(timeout=120)
                self.assertEqual(shell_status(process.returncode), 128 + signal.SIGTERM)
                self.check_untouched(writer, target, before, [writer.target])


if __name__ == '__main__':
    unittest.main()
