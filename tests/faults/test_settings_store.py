"""The settings store survives a process killed while it writes: whenever the
writer dies, the file holds either the store before a write or after it,
whole, and the next reader reads it."""
import os
import pathlib
import random
import re
import signal
import subprocess
import time
import unittest

from faultkit import ScratchTest

WRITER = pathlib.Path(os.environ['REGISTRY_WRITER'])
HEADER = 'Windows Registry Editor Version 5.00\r\n\r\n'
KEY = '[HKEY_CURRENT_USER\\Software\\Talvarin\\Morvane fault tests]\r\n'


def record(n):
    """What the writer stores as its Nth record."""
    return '%d:%s:%d' % (n, chr(ord('a') + n % 26) * ((n * 7919) % 4000), n)


class KilledWriter(ScratchTest):
    def check_store(self, store):
        """The store file is one whole store; returns the number of its record (0: none yet)."""
        text = store.read_bytes().decode('utf-8')
        match = re.fullmatch(re.escape(HEADER + KEY) + r'"Fixed"=dword:0000002a\r\n(?:"Record"="([^"]*)"\r\n)?\r\n',
                             text)
        self.assertIsNotNone(match, 'not a whole store: %r' % text[-200:])
        if not match.group(1):
            return 0
        n = int(match.group(1).split(':')[0])
        self.assertEqual(match.group(1), record(n))
        # The store's own reader agrees, and finds nothing damaged.
        read = subprocess.run([str(WRITER), 'read'], env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertEqual(read.stderr, '')
        self.assertEqual(read.stdout, 'Fixed=42\nRecord=%s\n' % record(n))
        return n

    def test_a_writer_killed_at_any_moment_leaves_a_whole_store(self):
        store = self.dir / 'registry.reg'
        rng = random.Random(31)
        for attempt in range(25):
            with self.subTest(attempt=attempt):
                writer = subprocess.Popen([str(WRITER), 'write', '1000000'], env=self.env, stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE)
                self.assertEqual(writer.stdout.readline(), b'started\n')
                # Killed after some records are stored, at some moment of a
                # later write: counted in writes, not in time, so that a slow
                # or busy machine kills in the same part of the series.
                stored = rng.randint(2, 60)
                for line in iter(writer.stdout.readline, b''):
                    if line == b'wrote %d\n' % stored:
                        break
                time.sleep(rng.uniform(0.0, 0.005))
                writer.send_signal(signal.SIGKILL)
                writer.wait()
                writer.stdout.close()
                writer.stderr.close()
                self.assertGreaterEqual(self.check_store(store), stored)

if __name__ == '__main__':
    unittest.main()
