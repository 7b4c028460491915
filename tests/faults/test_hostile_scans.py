"""Scans made to hurt the reader: claims far beyond what the file holds, huge
headers and numbers, nothing at all. Each is refused with the reader's own
words (what is wrong, and where), nothing is imported or saved, morvane exits
with 1, and the memory it takes follows the file's size, never the claim."""
import os
import struct

from faultkit import CAPTION, ScratchTest

MILLION = 1000000
DIGITS = '9' * 10000  # far beyond a double, or any whole number


def header(*lines):
    return 'PIX 1\n' + ''.join(line + '\n' for line in lines) + 'end_header\n'


def grid(rows='2', columns='2', origin='0 0 0', encoding='ascii'):
    return header('encoding ' + encoding, 'kind height-grid', 'rows ' + rows, 'columns ' + columns,
                  'origin ' + origin, 'spacing 1 1')


# name, file content, what the refusal says (after "FILE: ")
CASES = [
    ('zero-length.pix', b'', 'file is empty'),
    ('million-comment-lines.pix',
     'PIX 1\nencoding ascii\nkind meshes\nmeshes 0\n' + 'comment a line of the header\n' * MILLION,
     "header line %d: the file ends without 'end_header'" % (MILLION + 4)),
    ('million-and-one-mesh-lines.pix',
     'PIX 1\nencoding ascii\nkind meshes\nmeshes 1000000\n' + 'mesh 0 0\n' * (MILLION + 1) + 'end_header\n',
     "header line %d: more than 1000000 'mesh' lines" % (MILLION + 5)),
    ('grid-claim-ascii-1k.pix', grid('100000', '100000') + '0 ' * 450,
     'byte offset 101 (line 9): body truncated: the header declares 10000000000 values, which take at least '
     '19999999999 bytes, the file holds 900'),
    ('grid-claim-binary-1k.pix',
     grid('100000', '100000', encoding='binary').encode() + struct.pack('<250f', *range(250)),
     'byte offset 102: body truncated: the header declares 40000000000 bytes of body, the file holds 1000'),
    ('mesh-claim-2-31-vertices.pix',
     header('encoding binary', 'kind meshes', 'meshes 1', 'mesh 2147483648 1').encode() + bytes(64),
     "header line 5: 'mesh' value '2147483648' is out of range (0 to 2147483647)"),
    ('mesh-claim-2-31-minus-1-vertices.pix',
     header('encoding binary', 'kind meshes', 'meshes 1', 'mesh 2147483647 1').encode() + bytes(64),
     'byte offset 72: body truncated: the header declares 25769803780 bytes of body, the file holds 64'),
    ('origin-10000-digits.pix', grid(origin='0 %s 0' % DIGITS) + '1 2 3 4\n',
     "header line 6: 'origin' value '%s...' overflows a double" % DIGITS[:40]),
    ('rows-10000-digits.pix', grid(rows=DIGITS) + '1 2 3 4\n',
     "header line 4: 'rows' value '%s...' is out of range (1 to 100000)" % DIGITS[:40]),
    ('height-10000-digits.pix', grid() + '1 2\n3 ' + DIGITS + '\n',
     "line 10, body value 4: '%s...' overflows a double" % DIGITS[:40]),
    ('face-index-10000-digits.pix',
     header('encoding ascii', 'kind meshes', 'meshes 1', 'mesh 3 1') + '0 0 0\n1 0 0\n0 1 0\n0 1 ' + DIGITS + ' 2\n',
     "line 10, body value 12: '%s...' is out of range" % DIGITS[:40]),
    ('header-line-of-a-megabyte.pix', 'PIX 1\ncomment ' + 'x' * (1 << 20) + '\n',
     'header line 2: line is longer than 65536 bytes'),
]


class HostileScans(ScratchTest):
    def setUp(self):
        super().setUp()
        # Under AddressSanitizer freed memory is held back (256 MB by default)
        # and counts as resident: keep little, so what is measured is what the
        # reader holds, not what it has let go.
        self.env['ASAN_OPTIONS'] = (os.environ.get('ASAN_OPTIONS', '') + ':quarantine_size_mb=16').lstrip(':')

    def test_each_is_refused_clearly_with_memory_that_follows_the_file(self):
        # What morvane takes for a refusal of an empty file: the module, the host, the runtime.
        baseline = self.refuse('baseline.pix', b'', 'file is empty').peak_kb
        for name, content, says in CASES:
            with self.subTest(name):
                data = content.encode() if isinstance(content, str) else content
                r = self.refuse(name, data, says)
                # Generous: the file is read whole, and a few copies of what it
                # says may exist at once; a reader that believed a claim would
                # need gigabytes.
                bound_kb = baseline + 4 * len(data) // 1024 + 32 * 1024
                self.assertLess(r.peak_kb, bound_kb, 'peak memory %d KiB for a file of %d bytes'
                                % (r.peak_kb, len(data)))

    def refuse(self, name, data, says):
        scan = self.write(name, data)
        r = self.morvane('--surface', 'Points', '--mesh', 'Points', '-o', 'drawing.dxf', name)
        self.assertEqual(r.status, 1, r.err)
        self.assertEqual(r.out, '', 'nothing is imported')
        self.assertEqual(r.err, '%s: %s: %s\n' % (CAPTION, scan, says))
        self.assertFalse((self.dir / 'drawing.dxf').exists())
        scan.unlink()
        return r
