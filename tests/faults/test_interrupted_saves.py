"""Ctrl-C, SIGTERM or a hang-up while morvane saves: the run ends by the signal
(a shell sees 128 + its number) and leaves nothing behind: no temporary
drawing, no converted scan, no batch import's files; the drawing that was
there before stays whole."""
import os
import signal
import subprocess
import time
import unittest

from faultkit import BIN, MORVANE, ScratchTest, off_text, shell_status, stop_mid_write

OLD = b'the drawing that was here before\n'


def wait_pending(pid, sig, timeout=60):
    """Waits until SIG is pending for the (stopped) process PID: it was sent on."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(f'/proc/{pid}/status') as f:
            fields = dict(line.split(':', 1) for line in f if ':' in line)
        if (int(fields['ShdPnd'], 16) | int(fields['SigPnd'], 16)) & (1 << (sig - 1)):
            return
        time.sleep(0.01)
    raise AssertionError(f'signal {sig} never reached process {pid}')


class InterruptedSaves(ScratchTest):
    def setUp(self):
        super().setUp()
        # The run's own folders (converted scans, the batch's settings) go here.
        self.tmp_dir = self.dir / 'tmp'
        self.tmp_dir.mkdir()
        self.env.update(TMPDIR=str(self.tmp_dir), XDG_RUNTIME_DIR=str(self.tmp_dir))
        made = subprocess.run([str(BIN / 'pixgen'), 'relief', '--rows', '500', '--columns', '500', '--encoding',
                               'binary', str(self.dir / 'big.pix')], capture_output=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)

    def interrupt(self, argv, drawing, send, **popen):
        """Runs ARGV until its import writes DRAWING's temporary file, stops the
        writer there and interrupts it with SEND(process, writer); the run's
        exit status as a shell sees it."""
        for attempt in range(10):
            (self.dir / drawing).write_bytes(OLD)
            process = subprocess.Popen([str(a) for a in argv], cwd=self.dir, env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **popen)
            writer = stop_mid_write(process, self.dir, drawing)
            if writer is not None:
                send(process, writer)
                os.kill(writer, signal.SIGCONT)
                process.wait(timeout=120)
                return shell_status(process.returncode)
            process.wait()
        self.fail('the save was never caught under way')

    def test_a_single_import_interrupted_while_saving_leaves_only_the_earlier_drawing(self):
        (self.dir / 'big.off').write_text(off_text(300_000))
        cases = [
            (signal.SIGINT, 'big.off', ['--mesh', 'Mesh']),  # converted to PIX first
            (signal.SIGTERM, 'big.pix', ['--surface', 'Points']),
            (signal.SIGHUP, 'big.pix', ['--surface', 'Points']),
        ]
        for sig, scan, options in cases:
            with self.subTest(signal=sig.name, scan=scan):
                status = self.interrupt([MORVANE, *options, '-o', 'drawing.dxf', scan], 'drawing.dxf',
                                        lambda process, writer: os.kill(writer, sig))
                self.assertEqual(status, 128 + sig)
                self.assertEqual((self.dir / 'drawing.dxf').read_bytes(), OLD)
                self.assertEqual(self.files(), ['big.off', 'big.pix', 'drawing.dxf', 'tmp'])

    def test_a_batch_interrupted_while_saving_leaves_only_the_earlier_drawings(self):
        os.link(self.dir / 'big.pix', self.dir / 'second.pix')
        (self.dir / 'second.dxf').write_bytes(OLD)

        def to_the_run(process, writer):
            # The run sends it on to its import, which is stopped until it has.
            os.kill(process.pid, signal.SIGTERM)
            wait_pending(writer, signal.SIGTERM)

        def from_the_terminal(process, writer):
            # Ctrl-C reaches every process of the terminal's group.
            os.killpg(process.pid, signal.SIGINT)

        for sig, send in ((signal.SIGTERM, to_the_run), (signal.SIGINT, from_the_terminal)):
            with self.subTest(signal=sig.name):
                status = self.interrupt([MORVANE, '--jobs', '1', '--surface', 'Points', 'big.pix', 'second.pix'],
                                        'big.dxf', send, start_new_session=True)
                self.assertEqual(status, 128 + sig)
                self.assertEqual((self.dir / 'big.dxf').read_bytes(), OLD)
                self.assertEqual((self.dir / 'second.dxf').read_bytes(), OLD)
                self.assertEqual(self.files(), ['big.dxf', 'big.pix', 'second.dxf', 'second.pix', 'tmp'])


if __name__ == '__main__':
    unittest.main()
