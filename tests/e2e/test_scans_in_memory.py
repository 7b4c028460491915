"""End-to-end: morvane imports a PTX, an E57 and a PLY scan, with and without
--simplify, and writes no PIX file on the way: the converted or simplified
scans reach the import in memory. While morvane runs, inotify watches TMPDIR,
the scan's folder and the drawing's folder: nothing at all may be made or
written in the first two, and in the third nothing but the drawing."""
import ctypes
import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import unittest

BIN = pathlib.Path(os.environ['MORVANE_BIN'])
SAMPLES = pathlib.Path(os.environ['MORVANE_SAMPLES'])

IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO, IN_CREATE = 0x2, 0x8, 0x80, 0x100
IN_NONBLOCK = os.O_NONBLOCK


class Watch:
    """What was made or written in some folders, by name, from inotify."""

    def __init__(self, folders):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(IN_NONBLOCK)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), 'inotify_init1')
        self.folders = {}
        for folder in folders:
            wd = self.libc.inotify_add_watch(self.fd, str(folder).encode(),
                                             IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE)
            if wd < 0:
                raise OSError(ctypes.get_errno(), 'inotify_add_watch ' + str(folder))
            self.folders[wd] = pathlib.Path(folder)

    def paths(self):
        """Every path made or written since the watch began."""
        seen = set()
        data = b''
        while True:
            try:
                data += os.read(self.fd, 65536)
            except BlockingIOError:
                break
        at = 0
        while at < len(data):
            wd, _mask, _cookie, size = struct.unpack_from('iIII', data, at)
            name = data[at + 16:at + 16 + size].rstrip(b'\0').decode()
            seen.add(self.folders[wd] / name)
            at += 16 + size
        return seen

    def close(self):
        os.close(self.fd)


class ScansInMemory(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.tmp.name)
        self.temp, self.scans, self.out = root / 'tmp', root / 'scans', root / 'out'
        for folder in (self.temp, self.scans, self.out):
            folder.mkdir()
        self.env = dict(os.environ, CADHOST_REGISTRY=str(root / 'registry.reg'), TMPDIR=str(self.temp))

    def tearDown(self):
        self.tmp.cleanup()

    def e57(self):
        path = self.scans / 'site.e57'
        result = subprocess.run([str(BIN / 'e57gen'), str(path), '--scans', '2'], capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return path

    def test_no_file_is_made_on_the_way_to_the_drawing(self):
        shutil.copy(SAMPLES / 'room-corner-12x9.ptx', self.scans)
        shutil.copy(SAMPLES / 'pyramid-ascii.ply', self.scans)
        scans = [self.scans / 'room-corner-12x9.ptx', self.scans / 'pyramid-ascii.ply', self.e57()]
        for scan in scans:
            for options in ([], ['--simplify', '0.05']):
                with self.subTest(scan=scan.name, options=options):
                    dxf = self.out / (scan.name + '.dxf')
                    watch = Watch([self.temp, self.scans, self.out])
                    try:
                        result = subprocess.run([str(BIN / 'morvane'), *options, '-o', str(dxf), str(scan)],
                                                capture_output=True, text=True, env=self.env, timeout=120)
                        made = watch.paths()
                    finally:
                        watch.close()
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertTrue(dxf.exists())
                    self.assertEqual([p for p in made if p.suffix.lower() == '.pix'], [])
                    self.assertEqual([p for p in made if p.parent != self.out], [])
                    # The drawing, and the temporary file it is written to beside it.
                    self.assertEqual([p for p in made if p.name.lstrip('.').split('.tmp-')[0] != dxf.name], [])


if __name__ == '__main__':
    unittest.main()
